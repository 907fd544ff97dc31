#include "package_problems.h"

#include "arcline/arcline.h"
#include "arcline/package_check.h"

#include "kel_common/log.h"

namespace savrix {
namespace {

int checkPackage(const QString &path) {
  return arcline_check_package(reinterpret_cast<const char16_t *>(path.utf16()));
}

// The engine's error text, logged for the maintainer.
void logEngineError(const char *what, const QString &path) {
  const char *text = getLastErrorText();
  KEL_Log_Error("%s:%s (%d %s)", what, path.toUtf8().constData(), getLastErrorCode(),
                text != nullptr ? text : "");
}

} // namespace

QString packageProblemText(int packageCheck) {
  switch (packageCheck) {
  case ARCLINE_PACKAGE_UNOPENED:
    return QStringLiteral("无法打开这个文件，请确认文件存在并且有权限读取。");
  case ARCLINE_PACKAGE_EMPTY:
    return QStringLiteral("这是一个空文件（0 字节），不是备份文件，请选择其他备份文件。");
  case ARCLINE_PACKAGE_FOREIGN:
    return QStringLiteral("这个文件不是备份文件，请选择本程序导出的备份文件（*.mdt）。");
  case ARCLINE_PACKAGE_CUT_SHORT:
    return QStringLiteral(
        "备份文件不完整（文件被截断），可能复制或下载没有完成，请重新复制完整的备份文件。");
  default:
    return QStringLiteral("备份文件已损坏，无法解开，请选择其他备份文件。");
  }
}

QString unreadablePackageReason(const QString &path) {
  logEngineError("extract summary failed", path);
  return packageProblemText(checkPackage(path));
}

QString failedImportReason(int result, const QString &path, const QString &errorQuestion) {
  logEngineError("restore failed", path);
  // The user went on past components that failed: the engine names them.
  if (result == ARCLINE_RESTORE_PARTLY) {
    const char *text = getLastErrorText();
    return QString::fromUtf8(text != nullptr ? text : "");
  }
  const int packageCheck = checkPackage(path);
  if (packageCheck != ARCLINE_PACKAGE_SOUND) return packageProblemText(packageCheck);
  // The user stopped at the engine's question about one data file.
  if (result == ARCLINE_RESTORE_STOPPED && !errorQuestion.isEmpty()) return errorQuestion;
  // A sound header and manifest but no working folder for the restore.
  if (result == ARCLINE_RESTORE_BAD_ARGUMENTS)
    return QStringLiteral("无法建立恢复用的临时文件夹，请检查磁盘空间和临时文件夹的权限。");
  return packageProblemText(ARCLINE_PACKAGE_DAMAGED);
}

} // namespace savrix
