/*
 * Builds Qt's non-native file dialog from a FileDialogRequest, labels it in Chinese, sizes its
 * detail columns, and runs it through runDialog so that a responder can answer it. The result is
 * the first selected path, or an empty string.
 */
#include "file_dialogs.h"

#include "dialog_runner.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace desk {

QString chooseFile(QWidget *parent, const FileDialogRequest &request) {
  QFileDialog dialog(parent, request.caption);
  // Without this the desktop's dialog would be used, and the locale and label texts set below
  // would not reach it.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
  dialog.setNameFilter(request.filter);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::Accept,
                      request.save ? QStringLiteral("保存") : QStringLiteral("打开"));
  if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
  // A folder only sets the starting directory; any other path, existing or not, is preselected as
  // the file, which proposes that name when saving.
  if (!request.startPath.isEmpty()) {
    if (QFileInfo(request.startPath).isDir())
      dialog.setDirectory(request.startPath);
    else
      dialog.selectFile(request.startPath);
  }
  // Wide enough for the name, size, type and date columns, which show whole.
  dialog.resize(820, 520);
  // When no detail view is found, Qt's default column sizing stays. Column 0, the name, stretches
  // to fill the width, and the others fit their contents.
  if (auto *details = dialog.findChild<QTreeView *>()) {
    QHeaderView *header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
  // A cancel and an accepted dialog with nothing selected both give an empty string.
  if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

} // namespace desk
