/*
 * Draws the program's picture with QPainter on a 128-unit canvas scaled to the requested pixel
 * size. appIcon gathers several sizes into one QIcon.
 */
#include "app_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace desk {

QPixmap appPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // For size 32 the scale is 0.25, so the 112-unit rounded square becomes 28 pixels wide.
  painter.scale(size / 128.0, size / 128.0);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2f, 0x7d, 0x5b));
  painter.drawRoundedRect(QRectF(8, 8, 112, 112), 20, 20);

  QPainterPath left;
  left.moveTo(24, 36);
  left.quadTo(44, 28, 62, 38);
  left.lineTo(62, 100);
  left.quadTo(44, 90, 24, 98);
  left.closeSubpath();
  painter.setBrush(QColor(0xfd, 0xf6, 0xe3));
  painter.drawPath(left);

  QPainterPath right;
  right.moveTo(104, 36);
  right.quadTo(84, 28, 66, 38);
  right.lineTo(66, 100);
  right.quadTo(84, 90, 104, 98);
  right.closeSubpath();
  painter.setBrush(QColor(0xf3, 0xe7, 0xc4));
  painter.drawPath(right);

  painter.setBrush(QColor(0xc9, 0xa9, 0x6e));
  painter.drawRect(QRectF(62, 38, 4, 62));
  painter.setBrush(QColor(0xe7, 0x6f, 0x51));
  painter.drawEllipse(QPointF(44, 56), 7, 7);
  QPainterPath hill;
  hill.moveTo(34, 78);
  hill.quadTo(44, 66, 54, 78);
  hill.closeSubpath();
  painter.setBrush(QColor(0x2a, 0x9d, 0x8f));
  painter.drawPath(hill);

  painter.setPen(QPen(QColor(0x8c, 0x78, 0x51), 3, Qt::SolidLine, Qt::RoundCap));
  // Four text lines on the right page, each rising 2 units from left to right; the last one stops
  // at 90 and is shorter.
  for (int line = 0; line < 4; ++line)
    painter.drawLine(QPointF(74, 52 + line * 10), QPointF(line == 3 ? 90 : 96, 50 + line * 10));
  return pixmap;
}

QIcon appIcon() {
  QIcon icon;
  // Separate pixmaps per size let QIcon pick the closest one instead of scaling a single image.
  for (int size : {16, 32, 48, 64, 128})
    icon.addPixmap(appPixmap(size));
  return icon;
}

} // namespace desk
