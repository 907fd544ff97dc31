#include "platform/settings_file.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"
#include "platform/file_descriptor.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kel::platform::detail {
namespace {

// Far beyond what the settings of this system fill; a larger file is not ours.
constexpr off_t kLargestStore = 16 * 1024 * 1024;

enum class ReadStatus { Read, Missing, Failed };

ReadStatus readWholeFile(const std::string &path, std::string &content) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!file.valid()) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) return ReadStatus::Failed;
  if (!S_ISREG(info.st_mode) || info.st_size > kLargestStore) {
    errno = S_ISREG(info.st_mode) ? EFBIG : EINVAL;
    return ReadStatus::Failed;
  }
  content.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = ::read(file.get(), content.data() + done, content.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadStatus::Failed;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  content.resize(done);
  return ReadStatus::Read;
}

bool writeAll(int fd, const std::string &content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t put = ::write(fd, content.data() + done, content.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Replaces path with content: a temporary file beside it is written and
// flushed, then renamed over it, so that no reader ever sees half a store.
bool replaceFile(const std::string &folder, const std::string &path, const std::string &content) {
  const std::string temporary = path + ".tmp";
  ::unlink(temporary.c_str()); // a leftover of a writer that died
  {
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.valid() || !writeAll(file.get(), content) || ::fsync(file.get()) != 0) {
      KEL_Log_Error("settings store: cannot write %s: %s", temporary.c_str(), std::strerror(errno));
      ::unlink(temporary.c_str());
      return false;
    }
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    KEL_Log_Error("settings store: cannot replace %s: %s", path.c_str(), std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
  return true;
}

// Reads and parses the store. A damaged file leaves root empty and damaged set.
bool loadInto(const std::string &path, SettingsNode &root, bool &damaged) {
  damaged = false;
  std::string content;
  switch (readWholeFile(path, content)) {
  case ReadStatus::Missing:
    return true;
  case ReadStatus::Failed:
    KEL_Log_Error("settings store: cannot read %s: %s", path.c_str(), std::strerror(errno));
    return false;
  case ReadStatus::Read:
    break;
  }
  const ParseOutcome outcome = parseSettings(content, root);
  if (!outcome.ok) {
    KEL_Log_Error("settings store: %s is damaged at line %d (%s); read as empty", path.c_str(),
                  outcome.line, outcome.reason.c_str());
    root = SettingsNode();
    damaged = true;
  }
  return true;
}

} // namespace

SettingsFile::SettingsFile(std::string folder)
    : folder_(std::move(folder)), dataPath_(folder_ + "/current_user.reg") {}

SettingsNode SettingsFile::load() const {
  SettingsNode root;
  bool damaged = false;
  if (!folder_.empty()) loadInto(dataPath_, root, damaged);
  return root;
}

bool SettingsFile::update(const std::function<SettingsChange(SettingsNode &)> &change) const {
  if (folder_.empty() || !makePrivateFolders(folder_)) {
    KEL_Log_Error("settings store: no folder for %s", dataPath_.c_str());
    return false;
  }
  const std::string lockPath = folder_ + "/current_user.lock";
  FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  int locked = -1;
  while (lock.valid() && (locked = ::flock(lock.get(), LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (locked != 0) {
    KEL_Log_Error("settings store: cannot lock %s: %s", lockPath.c_str(), std::strerror(errno));
    return false;
  }
  // The lock stays held until `lock` closes, past the rename below.
  SettingsNode root;
  bool damaged = false;
  if (!loadInto(dataPath_, root, damaged)) return false;
  const SettingsChange outcome = change(root);
  if (outcome != SettingsChange::Made) return outcome == SettingsChange::None;
  if (damaged) {
    // Keep the damaged file for the user to rescue before it is replaced.
    const std::string kept = dataPath_ + ".damaged";
    if (::rename(dataPath_.c_str(), kept.c_str()) == 0)
      KEL_Log_Error("settings store: damaged store kept as %s", kept.c_str());
  }
  return replaceFile(folder_, dataPath_, serializeSettings(root));
}

} // namespace kel::platform::detail
