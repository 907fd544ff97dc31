// The programs' message boxes. Every box goes through these functions so that
// tests can answer them without a person in front of the screen: a test
// installs a responder, which sees each box's text and gives the answer
// (without one, the box runs through the dialog runner, dialog_runner.h).
#pragma once

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace desk {

struct MessageBoxRequest {
  QString caption;
  QString text;
  QMessageBox::StandardButtons buttons;
  // Captions that replace the standard ones of some buttons.
  QMap<QMessageBox::StandardButton, QString> buttonTexts = {};
  // The button that Enter presses (none: the box's own choice).
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

using MessageBoxResponder = std::function<QMessageBox::StandardButton(const MessageBoxRequest &)>;

// Replaces the real boxes by responder (an empty function restores them).
void setMessageBoxResponder(MessageBoxResponder responder);

// The caption of the information boxes: the program's product name (until
// set, the application's display name).
void setMessageCaption(const QString &caption);
QString messageCaption();

// An information box with "确定"; parent may be null (a box that must stay
// usable while the program's windows are disabled).
void showMessage(QWidget *parent, const QString &text);
// A question; returns the button pressed (Cancel/No when the box is closed).
QMessageBox::StandardButton
askQuestion(QWidget *parent, const QString &caption, const QString &text,
            QMessageBox::StandardButtons buttons,
            const QMap<QMessageBox::StandardButton, QString> &buttonTexts = {},
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace desk
