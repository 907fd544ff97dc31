/*
 * Creates a label owned by parent, with the label's own font made bold at the given pixel size.
 */
#include "bold_label.h"

#include <QLabel>

namespace desk {

QLabel *boldLabel(const QString &text, int pixelSize, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  font.setPixelSize(pixelSize);
  label->setFont(font);
  return label;
}

} // namespace desk
