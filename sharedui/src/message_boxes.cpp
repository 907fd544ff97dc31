/*
 * Builds every message box from a MessageBoxRequest. The request goes either to an installed
 * responder, which answers from it alone without a box being made, or to a real QMessageBox run
 * through runDialog. The caption is kept in a process-wide static; when it is empty,
 * messageCaption falls back to the application's display name.
 */
#include "message_boxes.h"

#include "dialog_runner.h"

#include <QAbstractButton>
#include <QApplication>

namespace desk {
namespace {

MessageBoxResponder &responder() {
  static MessageBoxResponder installed;
  return installed;
}

QString &installedCaption() {
  static QString caption;
  return caption;
}

QMessageBox::StandardButton run(QWidget *parent, const MessageBoxRequest &request,
                                QMessageBox::Icon icon) {
  // With a responder, the parent and icon go unused, and the answer is returned as given.
  if (responder()) return responder()(request);
  QMessageBox box(icon, request.caption, request.text, request.buttons, parent);
  for (auto named = request.buttonTexts.begin(); named != request.buttonTexts.end(); ++named)
    if (QAbstractButton *button = box.button(named.key())) button->setText(named.value());
  if (request.defaultButton != QMessageBox::NoButton) box.setDefaultButton(request.defaultButton);
  const int answer = runDialog(box);
  // The int from runDialog is cast back, so a dialog responder answering a message box must return
  // a StandardButton value.
  return static_cast<QMessageBox::StandardButton>(answer);
}

} // namespace

void setMessageBoxResponder(MessageBoxResponder newResponder) {
  responder() = std::move(newResponder);
}

void setMessageCaption(const QString &caption) {
  // Setting an empty caption restores the fallback, since emptiness is what selects the display
  // name.
  installedCaption() = caption;
}

QString messageCaption() {
  return installedCaption().isEmpty() ? QApplication::applicationDisplayName() : installedCaption();
}

void showMessage(QWidget *parent, const QString &text) {
  // Only Ok is offered, and the answer is discarded.
  run(parent, {messageCaption(), text, QMessageBox::Ok}, QMessageBox::Information);
}

QMessageBox::StandardButton
askQuestion(QWidget *parent, const QString &caption, const QString &text,
            QMessageBox::StandardButtons buttons,
            const QMap<QMessageBox::StandardButton, QString> &buttonTexts,
            QMessageBox::StandardButton defaultButton) {
  return run(parent, {caption, text, buttons, buttonTexts, defaultButton}, QMessageBox::Question);
}

} // namespace desk
