/*
 * Turns the log's \r line ends into \n and hands each text to the desk's box and dialog helpers
 * with no parent window, returning what the user answered.
 */
#include "savrix_dialogs.h"

#include "conflict_dialog.h"
#include "dialog_runner.h"
#include "message_boxes.h"

namespace savrix {
namespace {

QString screenText(QString text) {
  return text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

void showMessage(const QString &text) {
  desk::showMessage(nullptr, screenText(text));
}

QMessageBox::StandardButton askQuestion(const QString &text, QMessageBox::StandardButtons buttons) {
  return desk::askQuestion(nullptr, desk::messageCaption(), screenText(text), buttons);
}

ConflictAnswer askConflict(const QString &text, int answerMask) {
  TConfirmReplaceForm dialog(text, answerMask);
  desk::runDialog(dialog);
  // Both answers are read from the dialog after runDialog returns, while it still exists.
  return {dialog.answer(), dialog.rememberAnswer()};
}

} // namespace savrix
