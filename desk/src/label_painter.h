// Paints barcode labels onto pages: a printer, a PDF file or a preview. Each
// label carries a heading line (the library's name), the Code 128 barcode of
// its number with the number readable below, and a caption (the book's title
// or the member's name), cut to fit the label.
#pragma once

#include "label_layout.h"

#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace desk {

struct LabelContent {
  QString number;  // what the barcode carries: 馆内编号 or card number
  QString caption; // title or member name
  QString heading; // the library's name; may be empty
};

// Paints one label into rect (device units). A label taller than it is wide
// (a narrow roll) is painted turned by a quarter, so its barcode runs along
// the tape. False with a Chinese reason when the number has no barcode.
bool paintLabel(QPainter &painter, const QRectF &rect, const LabelContent &label,
                QString *error = nullptr);

// Lays out the labels from position start and paints them page by page on
// device, whose page size and margins it sets from the sheet. Labels whose
// number has no barcode are left out, their reasons in *skipped. Returns
// the number painted (0 when no number had a barcode); -1 when the sheet is
// off the paper, there is nothing to print or the device cannot start. When
// nothing was painted, *error says why in Chinese.
int paintLabels(QPagedPaintDevice &device, const LabelSheet &sheet, int start,
                const std::vector<LabelContent> &labels, QString *error = nullptr,
                QStringList *skipped = nullptr);

} // namespace desk
