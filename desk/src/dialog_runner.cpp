/*
 * Runs every modal dialog through runDialog, so a responder installed by setDialogResponder can
 * answer in place of the real dialog. The file and colour choosers built here are Qt's own, with
 * Chinese labels.
 */
#include "dialog_runner.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QLocale>

namespace desk {
namespace {

// A function-local static is built on first use, so the responder exists before any caller reaches
// it. An empty responder means the real dialog runs.
DialogResponder &responder() {
  static DialogResponder installed;
  return installed;
}

// Qt's own dialog under the Chinese locale: the platform's dialog would speak
// the desktop's language (English dates, sizes and "Folder").
void prepareFileDialog(QFileDialog &dialog, const QString &filter) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The Accept button's label depends on the mode, so askSaveFileName and askOpenFileName set it
  // themselves.
  dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
  dialog.setNameFilter(filter);
  dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
  dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
  dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
  dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
}

} // namespace

void setDialogResponder(DialogResponder newResponder) {
  responder() = std::move(newResponder);
}

int runDialog(QDialog &dialog) {
  // The responder gets the fully prepared dialog, and its return value is taken as the dialog's
  // result, so QDialog::Accepted means the dialog was accepted.
  if (responder()) return responder()(dialog);
  return dialog.exec();
}

QString askSaveFileName(QWidget *parent, const QString &caption, const QString &proposedPath,
                        const QString &filter) {
  QFileDialog dialog(parent, caption);
  prepareFileDialog(dialog, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("保存"));
  // The proposed path fills the name box and picks the folder the dialog starts in.
  dialog.selectFile(proposedPath);
  // Cancelling, or accepting with no file selected, yields an empty string, which callers treat as
  // "cancel".
  if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QString askOpenFileName(QWidget *parent, const QString &caption, const QString &filter) {
  QFileDialog dialog(parent, caption);
  prepareFileDialog(dialog, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
  if (runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

QColor askColor(QWidget *parent, const QColor &initial) {
  QColorDialog dialog(initial, parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
  // Cancelling returns a default QColor, which is invalid, so callers can tell it apart from a
  // chosen colour.
  if (runDialog(dialog) != QDialog::Accepted) return {};
  return dialog.selectedColor();
}

} // namespace desk
