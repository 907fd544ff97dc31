#include "database_move.h"

#include "failure_reasons.h"
#include "text_format.h"

#include <kel_common/log.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace desk {
namespace {

// Closes a descriptor when the scope ends.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

private:
  int fd_;
};

bool writeAll(int fd, const char *data, ssize_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size_t(size));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

// Copies every byte of source into target; errno tells why when false.
bool copyContent(int source, int target) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (!writeAll(target, buffer, got)) return false;
  }
}

void syncFolder(const QByteArray &folder) {
  FileDescriptor fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

} // namespace

bool sameFile(const QString &first, const QString &second) {
  struct stat a {};
  struct stat b {};
  // stat follows symbolic links, so a link and its target compare equal.
  if (::stat(QFile::encodeName(first).constData(), &a) != 0 ||
      ::stat(QFile::encodeName(second).constData(), &b) != 0)
    return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool copyFileDurably(const QString &from, const QString &to, QString *errorText) {
  const auto fail = [&](int error) {
    *errorText = formatText("无法复制文件“%s”\r原因：%s", DESK_UTF8(to),
                            DESK_UTF8(systemFailureReason(error)));
    return false;
  };
  FileDescriptor source(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return fail(errno);

  const QByteArray target = QFile::encodeName(to);
  const QByteArray folder = QFile::encodeName(QFileInfo(to).absolutePath());
  QByteArray temporary = target + ".XXXXXX";
  FileDescriptor copy(::mkostemp(temporary.data(), O_CLOEXEC));
  if (copy.get() < 0) return fail(errno);
  ::fchmod(copy.get(), 0600);

  if (!copyContent(source.get(), copy.get()) || ::fsync(copy.get()) != 0) {
    const int error = errno;
    ::unlink(temporary.constData());
    return fail(error);
  }
  if (::close(copy.release()) != 0 || ::rename(temporary.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(temporary.constData());
    return fail(error);
  }
  syncFolder(folder);
  return true;
}

bool moveDatabase(DatabaseSwitch &database, const QString &oldPath, const QString &passPhrase,
                  const QString &newPath, QString *errorText, bool overwrite) {
  KEL_Log_Info("moveDatabase");
  const QByteArray oldName = QFile::encodeName(oldPath);
  const QByteArray newName = QFile::encodeName(newPath);
  const bool newExists = QFileInfo::exists(newPath);

  if (sameFile(oldPath, newPath)) {
    *errorText = formatText("新位置“%s”就是当前的数据库文件", DESK_UTF8(newPath));
    return false;
  }

  // The target folder is checked before anything is closed or copied.
  const qint64 bytesNeeded = newExists && !overwrite ? 0 : QFileInfo(oldPath).size();
  const QString folderProblem = targetFolderProblem(QFileInfo(newPath).absolutePath(), bytesNeeded);
  if (!folderProblem.isEmpty()) {
    *errorText = formatText("无法把数据库文件移到“%s”\r原因：%s", DESK_UTF8(newPath),
                            DESK_UTF8(folderProblem));
    return false;
  }

  if (newExists && !overwrite) {
    // Use the file that is already there, but only when it is a library
    // database that the stored pass phrase opens; otherwise keep the old one.
    if (QFileInfo(newPath).size() == 0) {
      *errorText = formatText("文件“%s”不是数据库文件", DESK_UTF8(newPath));
      return false;
    }
    database.closeDatabase();
    if (!database.openDatabase(newPath, passPhrase, errorText)) {
      database.reopenConfiguredDatabase();
      return false;
    }
    KEL_Log_Info("moveDatabase():use existing file:%s", newName.constData());
    return true;
  }

  database.closeDatabase();
  // The last connection to close copies the write-ahead log into the file and
  // removes it. A log still there holds changes of another program (the
  // backup manager) that the file alone lacks: a copy would lose them.
  if (QFileInfo(oldPath + QStringLiteral("-wal")).size() > 0) {
    database.reopenConfiguredDatabase();
    *errorText =
        formatText("无法把数据库文件移到“%s”\r原因：数据库文件正被另一个程序（例如备份恢复程序）"
                   "使用，请等它结束后再试",
                   DESK_UTF8(newPath));
    return false;
  }
  if (!copyFileDurably(oldPath, newPath, errorText)) {
    database.reopenConfiguredDatabase();
    return false;
  }
  QString openError;
  if (!database.openDatabase(newPath, passPhrase, &openError)) {
    // The copy is of no use; the old file stays the database.
    ::unlink(newName.constData());
    database.reopenConfiguredDatabase();
    *errorText = formatText("新位置的数据库文件“%s”无法打开\r原因：%s", DESK_UTF8(newPath),
                            DESK_UTF8(openError));
    return false;
  }
  if (::unlink(oldName.constData()) == 0)
    KEL_Log_Info("moveDatabase():delete file:%s", oldName.constData());
  else
    KEL_Log_Error("moveDatabase() delete file failed:%s", oldName.constData());
  return true;
}

} // namespace desk
