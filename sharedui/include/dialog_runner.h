// The dialog runner: every modal window of the programs (message boxes, their
// own dialogs, file and colour dialogs) runs through runDialog, so that a test
// can install a responder that sees the real dialog, fills it as a user
// would and answers it, without a person in front of the screen. Dialogs
// only gather input; the code that opened them applies the result.
#pragma once

#include <QColor>

#include <functional>

class QDialog;
class QWidget;

namespace desk {

// Returns the dialog's result code (QDialog::Accepted, a button, ...).
using DialogResponder = std::function<int(QDialog &)>;

// Replaces exec() by responder (an empty function restores exec()).
void setDialogResponder(DialogResponder responder);

// Runs the dialog modally (or through the responder) and returns its result.
int runDialog(QDialog &dialog);

// The colour dialog, in Chinese whatever the desktop's language (files are
// chosen through file_dialogs.h). The colour chosen, or an invalid colour
// when cancelled.
QColor askColor(QWidget *parent, const QColor &initial);

} // namespace desk
