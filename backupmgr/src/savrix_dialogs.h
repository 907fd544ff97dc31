// Every message box and question of the backup manager goes through these
// functions, so that tests answer them without a person at the screen: a
// test installs a responder, which sees each request and gives the answer.
// Boxes have no parent: while the engine runs the main window is disabled,
// and a box parented to it would be disabled too.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

namespace savrix {

struct DialogRequest {
  enum class Kind { Message, Question, Conflict };
  Kind kind = Kind::Message;
  QString text;
  QMessageBox::StandardButtons buttons; // Message and Question
  int answerMask = 0;                   // Conflict
};

struct DialogAnswer {
  // Message, Question: the QMessageBox::StandardButton pressed; Conflict: the
  // record answer (0 ignore, 1 replace, 2 insert, 3 cancel, 4 append remark).
  int value = 0;
  bool remember = false; // Conflict: "不再提示" ticked
};

using DialogResponder = std::function<DialogAnswer(const DialogRequest &)>;

// Replaces the real dialogs by responder (an empty function restores them).
void setDialogResponder(DialogResponder responder);

void showMessage(const QString &text);
QMessageBox::StandardButton askQuestion(const QString &text, QMessageBox::StandardButtons buttons);
DialogAnswer askConflict(const QString &text, int answerMask);

} // namespace savrix
