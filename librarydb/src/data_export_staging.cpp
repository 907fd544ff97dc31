#include "data_export_staging.h"

#include "data_file_paths.h"
#include "kel_common/log.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string made(std::string pattern, bool folder) {
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (folder) return ::mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return {};
  ::close(fd);
  return name.data();
}

void removeAll(const std::string &path) {
  if (path.empty()) return;
  std::error_code error;
  fs::remove_all(path, error);
  if (error) KEL_Log_Error("remove %s failed: %s", path.c_str(), error.message().c_str());
}

bool writeSynced(const std::string &path, const std::string &bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool written = true;
  while (written && done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    written = put > 0;
    if (written) done += static_cast<std::size_t>(put);
  }
  written = written && ::fsync(fd) == 0;
  return ::close(fd) == 0 && written;
}

// Syncs what was written below folder (one call for the whole disk rather
// than one per picture).
bool syncFolder(const std::string &folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::syncfs(fd) == 0;
  ::close(fd);
  return synced;
}

void syncParentOf(const std::string &path) {
  const std::string parent = fs::path(path).parent_path().string();
  const int fd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Puts the folder staged in the place of target in one step; staged then
// names the old target, or is empty when there was none.
bool swapIn(std::string &staged, const std::string &target) {
  if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
    return true;
  if (errno == ENOENT) {
    if (::rename(staged.c_str(), target.c_str()) != 0) return false;
    staged.clear();
    return true;
  }
  // A file system without the exchange: the old folder moves aside first.
  std::string aside = made(target + ".old-XXXXXX", true);
  if (aside.empty() || ::rmdir(aside.c_str()) != 0 || ::rename(target.c_str(), aside.c_str()) != 0)
    return false;
  if (::rename(staged.c_str(), target.c_str()) != 0) {
    ::rename(aside.c_str(), target.c_str());
    return false;
  }
  staged = aside;
  return true;
}

bool failed(const char *what, const std::string &path) {
  KEL_Log_Error("KEL_WriteFile(),failed to write %s (%s)", path.c_str(), what);
  setLastError(KEL_ERROR_CREATE_PATH, "failed to write the data file");
  return false;
}

} // namespace

tstagedexport::tstagedexport(std::string path) : path_(std::move(path)) {
  staged_ = made(companionFolderOf(path_.c_str()) + ".part-XXXXXX", true);
  if (staged_.empty()) {
    KEL_Log_Error("failed to create '%s.part-XXXXXX'", companionFolderOf(path_.c_str()).c_str());
    setLastError(KEL_ERROR_CREATE_PATH, "failed to create the companion folder");
  }
}

tstagedexport::~tstagedexport() {
  removeAll(staged_);
  if (!stagedFile_.empty()) ::unlink(stagedFile_.c_str());
}

bool tstagedexport::commit(const std::string &bytes) {
  const fs::path target(path_);
  // Built by appending: GCC 12 at -O3 misreads "." + string as an
  // overlapping copy (-Wrestrict).
  std::string stagedName = ".";
  stagedName += target.filename().string();
  stagedName += ".part-XXXXXX";
  stagedFile_ = made((target.parent_path() / stagedName).string(), false);
  if (stagedFile_.empty()) return failed("no temporary file", path_);
  if (!writeSynced(stagedFile_, bytes)) return failed("write", path_);

  // The pictures, when there are any, replace the old companion folder.
  std::error_code error;
  if (fs::is_empty(staged_, error)) {
    removeAll(staged_);
  } else {
    const std::string companion = companionFolderOf(path_.c_str());
    if (!syncFolder(staged_)) return failed("sync of the pictures", companion);
    if (!swapIn(staged_, companion)) return failed("rename of the pictures", companion);
    removeAll(staged_); // now the old companion folder, if there was one
  }
  staged_.clear();
  if (::rename(stagedFile_.c_str(), path_.c_str()) != 0) return failed("rename", path_);
  stagedFile_.clear();
  syncParentOf(path_);
  return true;
}
