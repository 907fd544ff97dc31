/*
 * Keeps the settings store as a data file, a backup copy, a lock file and a notice file in one
 * folder. Readers parse without locking; damage found that way is mended under the writer lock by
 * restoring the backup or keeping what parsed, saving the damaged file under a new name, rewriting
 * data and backup and appending a notice. Writers take the lock, load and mend likewise, apply a
 * change, and replace the data file and then the backup through a flushed temporary file and a
 * rename.
 */
#include "platform/settings_file.h"

#include "kel_common/log.h"
#include "kel_common/platform/special_folders.h"
#include "platform/file_descriptor.h"
#include "platform/settings_notice.h"

#include <cerrno>
#include <cstring>
#include <ctime>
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
    // errno is set so callers logging strerror tell an oversized file (EFBIG) from one that is not
    // a regular file (EINVAL).
    errno = S_ISREG(info.st_mode) ? EFBIG : EINVAL;
    return ReadStatus::Failed;
  }
  content.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t got = ::read(file.get(), content.data() + done, content.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ReadStatus::Failed;
    // A file that shrank after fstat ends the loop early; the resize below keeps only the bytes
    // read.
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
    // O_EXCL makes the open fail rather than reuse a file that appeared since the unlink above.
    FileDescriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    // fsync comes before the rename, so the new name never points at content still unwritten.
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
  // Flushing the folder makes the rename itself durable; a failure here is ignored, since the data
  // is already in place.
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) ::fsync(directory.get());
  return true;
}

// The writer lock of a store folder, held while the object lives.
class WriterLock {
public:
  explicit WriterLock(const std::string &folder) {
    const std::string path = folder + "/current_user.lock";
    file_ = FileDescriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // Stays -1 when the open failed, so held_ comes out false and errno is the open's.
    int locked = -1;
    // Unlike the instance lock this waits: without LOCK_NB flock blocks until the holder closes
    // its descriptor; only EINTR restarts it.
    while (file_.valid() && (locked = ::flock(file_.get(), LOCK_EX)) != 0 && errno == EINTR) {
    }
    held_ = locked == 0;
    if (!held_)
      KEL_Log_Error("settings store: cannot lock %s: %s", path.c_str(), std::strerror(errno));
  }
  bool held() const { return held_; }

private:
  FileDescriptor file_; // closing it drops the lock
  bool held_ = false;
};

std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Writes content to a new file at path; fails when path exists.
bool writeNewFile(const std::string &path, const std::string &content) {
  FileDescriptor file(
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  // With O_EXCL an existing path fails here with EEXIST, which keepDamagedCopy reads to try the
  // next name.
  if (!file.valid()) return false;
  // On a failed write or flush the partly written file is removed, so no half copy is left under
  // the name.
  if (writeAll(file.get(), content) && ::fsync(file.get()) == 0) return true;
  ::unlink(path.c_str());
  return false;
}

} // namespace

SettingsFile::SettingsFile(std::string folder)
    : folder_(std::move(folder)), dataPath_(folder_ + "/current_user.reg") {}

SettingsNode SettingsFile::load() const {
  SettingsNode root;
  if (folder_.empty()) return root;
  std::string content;
  switch (readWholeFile(dataPath_, content)) {
  case ReadStatus::Missing:
    return root;
  case ReadStatus::Failed:
    KEL_Log_Error("settings store: cannot read %s: %s", dataPath_.c_str(), std::strerror(errno));
    return root;
  case ReadStatus::Read:
    break;
  }
  // The first parse runs without the lock, so a sound store costs no locking.
  const ParseOutcome outcome = parseSettings(content, root);
  if (outcome.ok) return root;
  // Damage is mended under the lock, where no writer can be half-way; when
  // the lock cannot be had, the mended store is used without writing it.
  const WriterLock lock(folder_);
  // With the lock the file is read again, as a writer may have replaced it since; if that read
  // fails, the empty tree is returned.
  if (lock.held()) {
    SettingsNode mended;
    loadLocked(mended);
    return mended;
  }
  // Without the lock the mended tree is used but no copy, file or notice is written.
  repair(outcome, root, false);
  return root;
}

bool SettingsFile::loadLocked(SettingsNode &root) const {
  std::string content;
  switch (readWholeFile(dataPath_, content)) {
  case ReadStatus::Missing:
    return true;
  case ReadStatus::Failed:
    KEL_Log_Error("settings store: cannot read %s: %s", dataPath_.c_str(), std::strerror(errno));
    return false;
  case ReadStatus::Read:
    break;
  }
  const ParseOutcome outcome = parseSettings(content, root);
  if (!outcome.ok) repair(outcome, root, true);
  return true;
}

void SettingsFile::repair(const ParseOutcome &outcome, SettingsNode &root, bool persist) const {
  SettingsRepair made;
  made.line = outcome.line;
  made.reason = outcome.reason;
  made.skippedRecords = static_cast<int>(outcome.skipped.size());
  for (const SkippedRecord &record : outcome.skipped)
    KEL_Log_Error("settings store: %s line %d left out (%s)", dataPath_.c_str(), record.line,
                  record.reason.c_str());
  SettingsNode fromBackup;
  // Only a structurally broken file (not intact) is replaced by a backup, and only by one that
  // parses intact.
  if (!outcome.intact && readBackup(fromBackup)) {
    root = std::move(fromBackup);
    made.kind = SettingsRepair::Kind::RestoredFromBackup;
    KEL_Log_Error("settings store: %s is damaged at line %d (%s); restored from %s",
                  dataPath_.c_str(), outcome.line, outcome.reason.c_str(), backupPath().c_str());
  } else {
    // Otherwise root keeps what parsed: RecordsSkipped when the file was intact with records left
    // out, Salvaged when it was broken and no backup served.
    made.kind =
        outcome.intact ? SettingsRepair::Kind::RecordsSkipped : SettingsRepair::Kind::Salvaged;
    if (!outcome.intact)
      KEL_Log_Error("settings store: %s is damaged at line %d (%s) and has no usable backup; "
                    "what could be read is kept",
                    dataPath_.c_str(), outcome.line, outcome.reason.c_str());
  }
  if (!persist) return;
  made.keptCopy = keepDamagedCopy();
  if (!made.keptCopy.empty())
    KEL_Log_Error("settings store: damaged store kept as %s", made.keptCopy.c_str());
  // Rewritten at once, so that the damage is met (and told) only once.
  const std::string mended = serializeSettings(root);
  // The backup is refreshed only after the data file was replaced, so both then hold the mended
  // tree.
  if (replaceFile(folder_, dataPath_, mended)) replaceFile(folder_, backupPath(), mended);
  // The notice lets a later takeRepairs call report this repair.
  if (!appendSettingsNotice(folder_ + "/current_user.notice", made))
    KEL_Log_Error("settings store: cannot note the repair of %s", dataPath_.c_str());
}

std::string SettingsFile::keepDamagedCopy() const {
  const std::string stem = dataPath_ + ".damaged-" + timeStamp();
  std::string content;
  const bool readable = readWholeFile(dataPath_, content) == ReadStatus::Read;
  // Names go stem, stem-2, stem-3 and so on; after attempt 999 it gives up.
  for (int attempt = 1; attempt < 1000; ++attempt) {
    const std::string name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    // A new name for every damage: a kept copy is never overwritten.
    if (::link(dataPath_.c_str(), name.c_str()) == 0) return name;
    if (errno == EEXIST) continue;
    // Where linking fails for another reason, the content read above is written as a new file.
    if (readable && writeNewFile(name, content)) return name;
    // A write that failed for a reason other than a taken name ends the search.
    if (errno != EEXIST) break;
  }
  KEL_Log_Error("settings store: cannot keep the damaged %s: %s", dataPath_.c_str(),
                std::strerror(errno));
  return {};
}

bool SettingsFile::readBackup(SettingsNode &root) const {
  std::string content;
  if (readWholeFile(backupPath(), content) != ReadStatus::Read) return false;
  SettingsNode candidate;
  const ParseOutcome outcome = parseSettings(content, candidate);
  // Skipped records do not disqualify a backup; only a file that is not intact does.
  if (!outcome.intact) {
    KEL_Log_Error("settings store: backup %s is damaged too at line %d (%s)", backupPath().c_str(),
                  outcome.line, outcome.reason.c_str());
    return false;
  }
  root = std::move(candidate);
  return true;
}

bool SettingsFile::update(const std::function<SettingsChange(SettingsNode &)> &change) const {
  if (folder_.empty() || !makePrivateFolders(folder_)) {
    KEL_Log_Error("settings store: no folder for %s", dataPath_.c_str());
    return false;
  }
  const WriterLock lock(folder_);
  if (!lock.held()) return false;
  // The lock stays held until `lock` ends, past the renames below.
  SettingsNode root;
  // loadLocked may itself mend and rewrite a damaged store before change sees it.
  if (!loadLocked(root)) return false;
  const SettingsChange outcome = change(root);
  // None reports success with nothing written; Refused reports failure.
  if (outcome != SettingsChange::Made) return outcome == SettingsChange::None;
  const std::string content = serializeSettings(root);
  if (!replaceFile(folder_, dataPath_, content)) return false;
  // The backup follows the data file; failing to refresh it loses nothing
  // that the data file does not hold.
  if (!replaceFile(folder_, backupPath(), content))
    KEL_Log_Error("settings store: backup %s not refreshed", backupPath().c_str());
  return true;
}

std::vector<SettingsRepair> SettingsFile::takeRepairs() const {
  if (folder_.empty()) return {};
  const std::string noticePath = folder_ + "/current_user.notice";
  // Checking for the notice first spares the lock when there is nothing to take.
  if (::access(noticePath.c_str(), F_OK) != 0) return {};
  const WriterLock lock(folder_);
  // The lock keeps a repair from being appended while the file is read and removed.
  if (!lock.held()) return {};
  return takeSettingsNotices(noticePath);
}

int SettingsFile::readProblem() const {
  if (folder_.empty()) return 0;
  std::string content;
  // errno of the failed read, e.g. EINVAL when a folder stands at the data path; a missing file
  // reads as 0.
  return readWholeFile(dataPath_, content) == ReadStatus::Failed ? errno : 0;
}

} // namespace kel::platform::detail
