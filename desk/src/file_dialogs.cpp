/*
 * Every file chooser goes through chooseFile, which gives the request to a test's responder when
 * one is installed and otherwise runs a Qt file dialog.
 */
#include "file_dialogs.h"

#include <QFileDialog>

namespace desk {
namespace {

FileDialogResponder &responder() {
  static FileDialogResponder installed;
  return installed;
}

} // namespace

void setFileDialogResponder(FileDialogResponder newResponder) {
  responder() = std::move(newResponder);
}

QString chooseFile(QWidget *parent, const FileDialogRequest &request) {
  // The responder's answer is returned as it is, so an empty string means "cancel".
  if (responder()) return responder()(request);
  QFileDialog dialog(parent, request.caption, request.startPath, request.filter);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // A name typed without a suffix gets ".dat".
  if (request.save) dialog.setDefaultSuffix(QStringLiteral("dat"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

} // namespace desk
