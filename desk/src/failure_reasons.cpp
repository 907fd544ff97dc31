#include "failure_reasons.h"

#include "text_format.h"

#include <kel_common/platform/process_start.h>

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace desk {
namespace {

const QString kNotFound = QStringLiteral("找不到文件");
const QString kNoPermission = QStringLiteral("没有权限");
const QString kNotLibraryDatabase = QStringLiteral("不是图书馆的数据库文件，或者密码不对");
const QString kDiskFull = QStringLiteral("磁盘已满");
const QString kReadOnly = QStringLiteral("只读");
const QString kInUseElsewhere =
    QStringLiteral("文件正被另一个程序（例如备份恢复程序）使用，请等它结束后再试");

QByteArray nativeName(const QString &path) {
  return QFile::encodeName(path);
}

// errno of access(path, mode); 0 when access is granted. A read-only file
// system is told apart from missing rights.
int accessProblem(const QString &path, int mode) {
  return ::access(nativeName(path).constData(), mode) == 0 ? 0 : errno;
}

bool folderIsOnReadOnlyFileSystem(const QString &folder) {
  struct statvfs info {};
  return ::statvfs(nativeName(folder).constData(), &info) == 0 && (info.f_flag & ST_RDONLY);
}

// Bytes free for this user in the folder; -1 when unknown.
qint64 freeBytes(const QString &folder) {
  struct statvfs info {};
  if (::statvfs(nativeName(folder).constData(), &info) != 0) return -1;
  return qint64(info.f_bavail) * qint64(info.f_frsize);
}

} // namespace

QString systemFailureReason(int error) {
  switch (error) {
  case ENOENT:
    return kNotFound;
  case EACCES:
  case EPERM:
    return kNoPermission;
  case ENOSPC:
  case EDQUOT:
    return kDiskFull;
  case EROFS:
    return QStringLiteral("只读的磁盘");
  case ENOTDIR:
    return QStringLiteral("路径中有一部分不是文件夹");
  case EISDIR:
    return QStringLiteral("这是一个文件夹，不是文件");
  case EINVAL:
    return QStringLiteral("不是普通的文件");
  case EIO:
    return QStringLiteral("磁盘读写错误");
  default:
    return formatText("系统错误（%s）", kel::platform::systemErrorText(error).c_str());
  }
}

QString databaseFailureReason(const QString &path, const QString &engineText) {
  const QFileInfo file(path);
  if (!file.exists()) return kNotFound;
  if (file.isDir()) return systemFailureReason(EISDIR);
  if (const int error = accessProblem(path, R_OK)) return systemFailureReason(error);
  const QString text = engineText.toLower();
  if (text.contains(QLatin1String("not a database")) || text.contains(QLatin1String("encrypted")) ||
      text.contains(QLatin1String("is empty")) || file.size() == 0)
    return kNotLibraryDatabase;
  if (text.contains(QLatin1String("full"))) return kDiskFull;
  if (text.contains(QLatin1String("locked")) || text.contains(QLatin1String("busy")))
    return kInUseElsewhere;
  if (text.contains(QLatin1String("readonly")) || text.contains(QLatin1String("read-only")))
    return kReadOnly;
  const QString writeProblem = databaseWriteProblem(path);
  if (!writeProblem.isEmpty()) return writeProblem;
  // A readable file the engine gave up on, for no reason it named: it is
  // not a database this desk can open.
  return kNotLibraryDatabase;
}

QString databaseWriteProblem(const QString &path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (folderIsOnReadOnlyFileSystem(folder))
    return formatText("文件夹“%s”是只读的", DESK_UTF8(folder));
  // The engine writes its journal (or its write-ahead log and the log's
  // index) beside the file, so the folder must take new files as well.
  if (accessProblem(folder, W_OK | X_OK) != 0)
    return formatText("文件夹“%s”是只读的", DESK_UTF8(folder));
  if (QFileInfo::exists(path) && accessProblem(path, W_OK) != 0)
    return formatText("文件“%s”是只读的", DESK_UTF8(path));
  if (freeBytes(folder) == 0) return kDiskFull;
  return {};
}

QString targetFolderProblem(const QString &folder, qint64 bytesNeeded) {
  const QFileInfo info(folder);
  if (!info.exists()) return formatText("文件夹“%s”不存在", DESK_UTF8(folder));
  if (!info.isDir()) return formatText("“%s”不是文件夹", DESK_UTF8(folder));
  if (folderIsOnReadOnlyFileSystem(folder) || accessProblem(folder, W_OK | X_OK) != 0)
    return formatText("文件夹“%s”是只读的", DESK_UTF8(folder));
  const qint64 available = freeBytes(folder);
  if (available >= 0 && available < bytesNeeded)
    return formatText("磁盘已满：文件夹“%s”所在的磁盘只剩 %lld 字节，需要 %lld 字节",
                      DESK_UTF8(folder), static_cast<long long>(available),
                      static_cast<long long>(bytesNeeded));
  return {};
}

} // namespace desk
