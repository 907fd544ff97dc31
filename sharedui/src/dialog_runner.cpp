/*
 * Keeps one process-wide dialog responder and sends every modal run through it, falling back to
 * exec() when none is set; askColor runs Qt's own colour dialog this way.
 */
#include "dialog_runner.h"

#include <QColorDialog>
#include <QDialog>
#include <QLocale>

namespace desk {
namespace {

// Function-local static, created on first use; an empty function means no responder.
DialogResponder &responder() {
  static DialogResponder installed;
  return installed;
}

} // namespace

void setDialogResponder(DialogResponder newResponder) {
  responder() = std::move(newResponder);
}

int runDialog(QDialog &dialog) {
  if (responder()) return responder()(dialog);
  return dialog.exec();
}

QColor askColor(QWidget *parent, const QColor &initial) {
  QColorDialog dialog(initial, parent);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setLocale(QLocale(QLocale::Chinese, QLocale::China));
  // A cancel, or any responder answer other than Accepted, gives an invalid QColor.
  if (runDialog(dialog) != QDialog::Accepted) return {};
  return dialog.selectedColor();
}

} // namespace desk
