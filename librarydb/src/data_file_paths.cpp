/*
 * Helpers for the data file's companion folder: they build the folder's path, vet file names taken
 * from a data file, read or write one file inside the folder through descriptors that refuse
 * links, and pick unique attachment file names for an export. Each descriptor sits in a tfd, so
 * every early return in readCompanionFile and writeCompanionFile closes what was opened.
 * attachmentFileName relies on isPlainFileName and on a used set that the caller keeps across
 * calls, so names stay unique within one export.
 */
#include "data_file_paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longest plain file name in bytes; isPlainFileName checks it and attachmentFileName sizes
// shortened names from it.
constexpr std::size_t kMaxFileName = 255;

// Closes a descriptor at the end of a scope.
struct tfd {
  // A failed open stores a negative value, which the destructor leaves alone.
  int fd;
  explicit tfd(int value) : fd(value) {}
  ~tfd() {
    if (fd >= 0) ::close(fd);
  }
  tfd(const tfd &) = delete;
  tfd &operator=(const tfd &) = delete;
};

// Drops a trailing partial UTF-8 sequence, so that a shortened name stays
// valid text.
void trimToCharacter(std::string &text) {
  // Walks back over continuation bytes to the last lead byte. For "é" (C3 A9) cut to C3 alone:
  // start stays 1, lead C3 needs 2, only 1 byte is present, so the text becomes empty; the full C3
  // A9 is kept.
  std::size_t end = text.size();
  std::size_t start = end;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
    --start;
  // Only continuation bytes: there is no lead byte to judge by, so the text is kept as it is.
  if (start == 0) return;
  const auto lead = static_cast<unsigned char>(text[start - 1]);
  std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (end - (start - 1) < need) text.resize(start - 1);
}

} // namespace

std::string companionFolderOf(const char *path) { return std::string(path) + ".datas"; }

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFileName || name == "." || name == "..") return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

bool readCompanionFile(const std::string &companion, const char *subFolder, std::string_view name,
                       std::size_t limit, std::vector<unsigned char> &data) {
  data.clear();
  if (!isPlainFileName(name)) return false;
  // The sub-folder and the file are opened relative to their parent's descriptor with O_NOFOLLOW,
  // so a link at either name makes the open fail.
  const tfd folder(::open(companion.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.fd < 0) return false;
  const tfd sub(::openat(folder.fd, subFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (sub.fd < 0) return false;
  // Non-blocking, so that a FIFO planted under the name cannot stall the import.
  const tfd file(::openat(sub.fd, std::string(name).c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd < 0) return false;
  struct stat info {};
  // Size and type are checked before allocating: directories, FIFOs and devices fail, and so does
  // anything larger than limit.
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<std::size_t>(info.st_size) > limit)
    return false;
  // Reads exactly the size fstat reported; a file that ends early makes read return 0, which
  // clears data and fails.
  data.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t got = ::read(file.fd, data.data() + done, data.size() - done);
    // An interrupted read is retried; any other error, or an end of file before the expected size,
    // fails.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      data.clear();
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}

bool writeCompanionFile(const std::string &folder, const std::string &name,
                        const std::vector<unsigned char> &data) {
  const std::string path = folder + "/" + name;
  // 0600 applies only when the file is created; O_TRUNC drops old content and O_NOFOLLOW refuses a
  // link at the name.
  const tfd file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.fd < 0) return false;
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t put = ::write(file.fd, data.data() + done, data.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure so the loop cannot spin; the partly written file stays
    // on disk.
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

std::string attachmentFileName(const std::string &ownerGUIDText, const std::string &attachName,
                               std::unordered_set<std::string> &used) {
  // The plain form is tried first, and insert records it only when it is plain.
  std::string name = ownerGUIDText + "-" + attachName;
  if (isPlainFileName(name) && used.insert(name).second) return name;

  std::string safe;
  for (const char c : attachName) {
    const auto byte = static_cast<unsigned char>(c);
    // Slashes, control bytes (NUL included) and DEL become '_'.
    safe += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
  }
  // Room for the owner's GUID text, "-" and a number.
  const std::size_t room = kMaxFileName - ownerGUIDText.size() - 1 - 12;
  if (safe.size() > room) {
    safe.resize(room);
    trimToCharacter(safe);
  }
  const std::string base = ownerGUIDText + "-" + safe;
  name = base;
  // A repeated name gets a serial: a second "a.png" of the same owner becomes "<guid>-a.png~1", a
  // third "~2".
  for (int serial = 1; !isPlainFileName(name) || !used.insert(name).second; ++serial)
    name = base + "~" + std::to_string(serial);
  return name;
}
