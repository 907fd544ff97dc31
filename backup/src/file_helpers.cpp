/*
 * Gives the engine its low-level file work: loops that read or write an exact byte count on a
 * descriptor, a descriptor wrapper that owns and closes it, and a file written under a hidden
 * temporary name beside its target and renamed over it on commit. It also clears such temporaries
 * left behind by earlier runs, removes folders recursively, converts between UTF-8 and UTF-16 and
 * sets a printf-style error. TemporarySibling builds on hiddenSiblingStem and UniqueFd.
 * removeStaleTemporaries matches the names made from the same stem.
 */
#include "file_helpers.h"

#include "kel_common/log.h"
#include "kel_common/strings_wide.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace arcline {

// Retries short reads and EINTR until count bytes have arrived. End of file before that (read
// returns 0), or any other error, gives false and leaves the buffer partly filled.
bool readFully(int fd, void *buffer, std::size_t count) {
  auto *bytes = static_cast<char *>(buffer);
  while (count > 0) {
    const ssize_t got = ::read(fd, bytes, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// Same loop for writes. A zero-byte write counts as failure, so the loop cannot spin forever.
bool writeFully(int fd, const void *buffer, std::size_t count) {
  const auto *bytes = static_cast<const char *>(buffer);
  while (count > 0) {
    const ssize_t put = ::write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

UniqueFd::~UniqueFd() {
  close();
}

// fd_ is cleared whatever close returned, so neither a later call nor the destructor closes the
// number again. An empty wrapper reports success.
bool UniqueFd::close() {
  if (fd_ < 0) return true;
  const int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}

// Example: "/data/pkg.bak" gives "/data/.pkg.bak", and a bare "pkg.bak" gives ".pkg.bak".
std::string hiddenSiblingStem(const std::string &target) {
  const std::filesystem::path path(target);
  // Built by appending: GCC 12 at -O3 misreads "." + string as an
  // overlapping copy (-Wrestrict).
  std::string hiddenName = ".";
  hiddenName += path.filename().string();
  return (path.parent_path() / hiddenName).string();
}

// If mkostemp fails, fd_ and path_ both stay empty: created() is then false and the destructor has
// nothing to unlink.
TemporarySibling::TemporarySibling(const std::string &target) : target_(target) {
  const std::string pattern = hiddenSiblingStem(target) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp makes the file with mode 0600: a package is only scrambled, so
  // nobody but its owner may read it.
  fd_ = UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
  if (fd_) path_ = name.data();
}

TemporarySibling::~TemporarySibling() {
  if (!committed_ && !path_.empty()) ::unlink(path_.c_str());
}

// The file is synced before the rename so the new name never points at data still in cache, and
// closing here catches write errors that are only reported late. The folder is synced after the
// rename so the new entry itself lasts; a failure there is ignored because the package is already
// in place. committed_ is set once the rename is done so the destructor leaves that name alone.
bool TemporarySibling::commit() {
  if (!fd_ || ::fsync(fd_.get()) != 0 || !fd_.close()) return false;
  if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  const std::string folder = std::filesystem::path(target_).parent_path().string();
  UniqueFd directory(
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory) ::fsync(directory.get());
  return true;
}

// Example: stem "/data/.pkg.bak" gives the prefix ".pkg.bak.", which matches ".pkg.bak.a1B2c3" but
// not ".pkg.bak.tmp". If the folder cannot be opened, the loop simply runs zero times. lstat keeps
// links from being followed, and the owner check spares other users' files.
void removeStaleTemporaries(const std::string &stem) {
  const std::filesystem::path stemPath(stem);
  const std::string prefix = stemPath.filename().string() + ".";
  const std::filesystem::path folder =
      stemPath.has_parent_path() ? stemPath.parent_path() : std::filesystem::path(".");
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }))
      continue;
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_uid != ::getuid())
      continue;
    if (::unlink(entry.path().c_str()) == 0)
      KEL_Log_Info("removed the stale temporary file %s", entry.path().c_str());
  }
}

void removeTree(const std::string &path) {
  if (path.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(path, error);
  if (error) KEL_Log_Error("remove %s failed: %s", path.c_str(), error.message().c_str());
}

// A null text gives an empty string.
std::string toUtf8(const char16_t *text) {
  if (text == nullptr) return {};
  TWideString wide(text);
  return wide.utf8().p();
}

std::string toUtf8(const std::u16string &text) {
  return toUtf8(text.c_str());
}

// An empty buffer after conversion gives an empty string.
std::u16string toUtf16(const std::string &text) {
  TWideString wide;
  wide.FromUTF8(text.c_str());
  return wide.GetBuffer() != nullptr ? std::u16string(wide.GetBuffer()) : std::u16string();
}

// Text longer than 2047 bytes is cut off by vsnprintf, and the result is always terminated.
void setLastErrorFormatted(int code, const char *format, ...) {
  char text[2048];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  setLastError(code, text);
}

} // namespace arcline
