/*
 * Opens a written file's folder through an injectable URL opener, falling back to a message that
 * names the folder. Also reports an exported file on the status line and in a box whose second
 * button opens its folder.
 */
#include "folder_opener.h"

#include "message_boxes.h"
#include "status_log.h"

#include <kel_common/log.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace desk {

bool openContainingFolder(QWidget *parent, const QString &path, const UrlOpener &openUrl) {
  const QString folder = QFileInfo(path).absolutePath();
  const QUrl url = QUrl::fromLocalFile(folder);
  // A given openUrl replaces QDesktopServices, so tests can simulate a desktop with no file
  // manager.
  const bool opened = openUrl ? openUrl(url) : QDesktopServices::openUrl(url);
  if (opened) return true;
  KEL_Log_Info("no file manager opened %s", folder.toUtf8().constData());
  showMessage(parent, QStringLiteral("无法打开文件夹：这台电脑上没有可以打开它的文件管理器。\n"
                                     "文件夹位置：\n") +
                          QDir::toNativeSeparators(folder));
  return false;
}

void announceWrittenFile(QWidget *parent, const QString &what, const QString &path,
                         const std::function<void(const QString &)> &showInFolder) {
  // The path is made absolute and uses the platform's separators, so the librarian can find it by
  // hand.
  const QString where = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
  app_status_log(what + QStringLiteral("已导出到：") + where, false, 0);
  const QMessageBox::StandardButton answer =
      askQuestion(parent, QStringLiteral("导出完成"), what + QStringLiteral("已导出到：\n") + where,
                  QMessageBox::Ok | QMessageBox::Open,
                  {{QMessageBox::Ok, QStringLiteral("确定")},
                   {QMessageBox::Open, QStringLiteral("打开文件夹")}},
                  QMessageBox::Ok);
  // With no showInFolder, the "打开文件夹" button does nothing.
  if (answer == QMessageBox::Open && showInFolder) showInFolder(path);
}

} // namespace desk
