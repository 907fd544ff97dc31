#include "savrix_dialogs.h"

#include "conflict_dialog.h"

#include <QApplication>

namespace savrix {
namespace {

DialogResponder &responder() {
  static DialogResponder installed;
  return installed;
}

// "\r" ends the lines of the messages in the log; on screen it is "\n".
QString screenText(QString text) {
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

void setDialogResponder(DialogResponder newResponder) {
  responder() = std::move(newResponder);
}

void showMessage(const QString &text) {
  if (responder()) {
    responder()({DialogRequest::Kind::Message, text, QMessageBox::Ok, 0});
    return;
  }
  QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(),
                  screenText(text), QMessageBox::Ok);
  box.exec();
}

QMessageBox::StandardButton askQuestion(const QString &text, QMessageBox::StandardButtons buttons) {
  if (responder())
    return static_cast<QMessageBox::StandardButton>(
        responder()({DialogRequest::Kind::Question, text, buttons, 0}).value);
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), screenText(text),
                  buttons);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

DialogAnswer askConflict(const QString &text, int answerMask) {
  if (responder()) return responder()({DialogRequest::Kind::Conflict, text, {}, answerMask});
  TConfirmReplaceForm dialog(text, answerMask);
  dialog.exec();
  return {dialog.answer(), dialog.rememberAnswer()};
}

} // namespace savrix
