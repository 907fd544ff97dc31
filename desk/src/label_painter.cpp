/*
 * Paints labels with QPainter. paintLabels checks the sheet and sets the device's page to the
 * sheet's paper with no margins. It then asks labelPlace for each label's millimetre spot and
 * scales it to device units for paintLabel. paintLabel splits the label into heading, barcode,
 * number and caption bands.
 */
#include "label_painter.h"

#include "barcode_symbol.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace desk {

namespace {

// Device units per millimetre on the device the painter draws on.
double unitsPerMillimetre(const QPaintDevice &device) {
  // E.g. 300 dpi gives about 11.81 units per millimetre; paintLabels uses this one value for both
  // axes.
  return device.logicalDpiX() / 25.4;
}

// A font whose line fits height (device units).
QFont fontForLineHeight(const QFont &base, double height) {
  QFont font = base;
  // The pixel size is 80% of the line, at least 1; a 20-unit line gets 16 px.
  font.setPixelSize(std::max(1, int(height * 0.8)));
  return font;
}

void drawFittedLine(QPainter &painter, const QRectF &line, const QString &text,
                    Qt::Alignment alignment) {
  if (text.isEmpty() || line.height() < 1) return;
  painter.setFont(fontForLineHeight(painter.font(), line.height()));
  // Text is cut with an ellipsis on the right to the line's width, measured on the painter's own
  // device.
  const QString fitted = QFontMetricsF(painter.font(), painter.device())
                             .elidedText(text, Qt::ElideRight, line.width());
  painter.drawText(line, int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), fitted);
}

} // namespace

bool paintLabel(QPainter &painter, const QRectF &rect, const LabelContent &label, QString *error) {
  const BarcodeSymbol symbol = code128Symbol(label.number, error);
  // Returns before save(), so a failed label leaves the painter unchanged.
  if (symbol.bars.empty()) return false;
  painter.save();
  QRectF area = rect;
  if (rect.height() > rect.width()) {
    // A narrow roll: turn the label so the barcode runs along the tape.
    painter.translate(rect.center());
    painter.rotate(90);
    // After the quarter turn, the area is the swapped size centred on the origin.
    area = QRectF(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
  }
  // The padding is 6% of the shorter side, and each text line is 16% of the inner height. The
  // caption sits at the bottom, the number above it, the heading on top when present, and the bars
  // in between. On a 70×37 label at one unit per mm, the bars are about 16 mm high.
  const double padding = std::min(area.width(), area.height()) * 0.06;
  const QRectF inner = area.adjusted(padding, padding, -padding, -padding);
  const double line = inner.height() * 0.16;
  const bool hasHeading = !label.heading.isEmpty();
  const double headingHeight = hasHeading ? line : 0;
  const QRectF heading(inner.left(), inner.top(), inner.width(), headingHeight);
  const QRectF caption(inner.left(), inner.bottom() - line, inner.width(), line);
  const QRectF number(inner.left(), caption.top() - line, inner.width(), line);
  QRectF bars(inner.left(), heading.bottom() + padding * 0.3, inner.width(),
              number.top() - heading.bottom() - padding * 0.3);
  painter.setPen(Qt::black);
  drawFittedLine(painter, heading, label.heading, Qt::AlignHCenter);
  paintBarcode(painter, symbol, bars);
  drawFittedLine(painter, number, label.number, Qt::AlignHCenter);
  drawFittedLine(painter, caption, label.caption, Qt::AlignHCenter);
  painter.restore();
  return true;
}

int paintLabels(QPagedPaintDevice &device, const LabelSheet &sheet, int start,
                const std::vector<LabelContent> &labels, QString *error, QStringList *skipped) {
  if (error) error->clear();
  const QString problem = labelSheetProblem(sheet);
  if (!problem.isEmpty()) {
    if (error) *error = problem;
    return -1;
  }
  if (labels.empty()) {
    if (error) *error = QStringLiteral("没有要打印的标签。");
    return -1;
  }
  const QPageSize pageSize(sheet.page, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  device.setPageLayout(
      QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = QStringLiteral("无法开始打印：打印机或文件不可用。");
    return -1;
  }
  const double scale = unitsPerMillimetre(device);
  int painted = 0;
  int page = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The place comes from painted, not i, so a skipped label leaves no gap and the next label
    // takes its slot. A new page is started only when the place moves to a later page.
    const LabelPlace place = labelPlace(sheet, start, painted);
    if (place.page > page) {
      device.newPage();
      page = place.page;
    }
    const QRectF rect(place.rect.x() * scale, place.rect.y() * scale, place.rect.width() * scale,
                      place.rect.height() * scale);
    QString reason;
    if (paintLabel(painter, rect, labels[i], &reason)) {
      ++painted;
    } else if (skipped) {
      skipped->append(reason);
    }
  }
  painter.end();
  if (painted == 0 && error) *error = QStringLiteral("没有一个编号能生成条码。");
  return painted;
}

} // namespace desk
