// The backup manager's messages and questions, on the window layer it shares
// with the desk: every box and the record conflict dialog run through the
// dialog runner (dialog_runner.h, message_boxes.h), so that tests answer them
// as they answer the desk's. Boxes have no parent: while the engine runs the
// main window is disabled, and a box parented to it would be disabled too.
#pragma once

#include <QMessageBox>
#include <QString>

namespace savrix {

// The record conflict dialog's answer.
struct ConflictAnswer {
  // 0 ignore, 1 replace, 2 insert, 3 cancel, 4 append remark.
  int value = 0;
  bool remember = false; // "不再提示" ticked
};

// texts end their lines with "\r", as the log writes them; on screen the
// lines end with "\n".
void showMessage(const QString &text);
QMessageBox::StandardButton askQuestion(const QString &text, QMessageBox::StandardButtons buttons);
ConflictAnswer askConflict(const QString &text, int answerMask);

} // namespace savrix
