/*
 * Stores or clears one box's error, then shows the error of the highest id still left, or hides
 * the label when none remain.
 */
#include "input_errors.h"

#include <QLabel>

namespace desk {

void setInputError(QMap<int, QString> &errors, QLabel *label, int id, const QString &text) {
  if (text.isEmpty())
    errors.remove(id);
  else
    errors[id] = text;
  label->setText(errors.isEmpty() ? QString() : errors.last());
  label->setVisible(!errors.isEmpty());
}

} // namespace desk
