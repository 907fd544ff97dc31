/*
 * Builds a receipt's printed lines and paints them on a paged device. receiptLines assembles the
 * header, the member, the items, the amount in figures and in capital numerals, and the operator.
 * paintReceipt wraps those lines to the paper's text width, using a font sized from the paper's
 * geometry. It sets one page sized to the text on a roll, then draws the first one or two lines
 * centred above a rule.
 */
#include "receipt.h"

#include "capital_numerals.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace desk {

namespace {

struct PaperGeometry {
  double widthMm;
  double marginMm;
  double fontMm; // height of one line of text
};

PaperGeometry geometry(ReceiptPaper paper) {
  switch (paper) {
  case ReceiptPaper::Roll58:
    // Width, margin and line height in millimetres; the text width is the width minus both
    // margins, e.g. 58 − 2×4 = 50 mm.
    return {58, 4, 3.6};
  case ReceiptPaper::Roll80:
    return {80, 5, 4.0};
  case ReceiptPaper::A5:
    return {148, 15, 5.5};
  }
  return {80, 5, 4.0};
}

QString yuanText(std::int64_t fen) {
  // Splits the magnitude into yuan and two-digit fen: -3050 gives "-¥30.50" and 5 gives "¥0.05".
  const QString sign = fen < 0 ? QStringLiteral("-") : QString();
  const std::int64_t magnitude = fen < 0 ? -fen : fen;
  return QStringLiteral("%1¥%2.%3")
      .arg(sign)
      .arg(magnitude / 100)
      .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// The lines wrapped to width (device units) with the painter's font.
QStringList wrapped(const QStringList &lines, const QFontMetricsF &metrics, double width) {
  QStringList result;
  for (const QString &line : lines) {
    QString rest = line;
    // Each pass cuts the longest prefix that fits, shrinking from one character short. A single
    // character wider than width is still emitted alone, so rest always shrinks and the loop ends.
    while (metrics.horizontalAdvance(rest) > width && rest.size() > 1) {
      int cut = rest.size() - 1;
      while (cut > 1 && metrics.horizontalAdvance(rest.left(cut)) > width)
        --cut;
      result.append(rest.left(cut));
      rest = rest.mid(cut);
    }
    result.append(rest);
  }
  return result;
}

} // namespace

QString receiptPaperName(ReceiptPaper paper) {
  switch (paper) {
  case ReceiptPaper::Roll58:
    return QStringLiteral("58 mm 小票");
  case ReceiptPaper::Roll80:
    return QStringLiteral("80 mm 小票");
  case ReceiptPaper::A5:
    return QStringLiteral("A5 纸");
  }
  return {};
}

QStringList receiptLines(const Receipt &receipt) {
  QStringList lines;
  if (!receipt.libraryName.isEmpty()) lines << receipt.libraryName;
  lines << receipt.title;
  lines << QStringLiteral("时间：%1")
               .arg(receipt.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  lines << QStringLiteral("会员：%1").arg(receipt.memberName);
  lines << QStringLiteral("卡号：%1").arg(receipt.cardNumber);
  for (const QString &item : receipt.items)
    lines << item;
  // Both money lines appear only with an amount; an empty capital text prints as 零元整.
  if (receipt.amountFen) {
    lines << QStringLiteral("金额：%1").arg(yuanText(*receipt.amountFen));
    const QString capitals = capitalNumeralsText(*receipt.amountFen);
    lines
        << QStringLiteral("大写：%1").arg(capitals.isEmpty() ? QStringLiteral("零元整") : capitals);
  }
  if (!receipt.operatorName.isEmpty())
    lines << QStringLiteral("操作员：%1").arg(receipt.operatorName);
  return lines;
}

bool paintReceipt(QPagedPaintDevice &device, const Receipt &receipt, ReceiptPaper paper,
                  QString *error) {
  const PaperGeometry paperSize = geometry(paper);
  // Measure first with the device's resolution, then size a roll's page to the text.
  const double unitsPerMm = device.logicalDpiY() / 25.4;
  QFont font;
  // The glyphs take 0.75 of the line height: 3.6 mm at 300 dpi gives int(31.9) = 31 px, never
  // below 1.
  font.setPixelSize(std::max(1, int(paperSize.fontMm * unitsPerMm * 0.75)));
  const QFontMetricsF metrics(font, &device);
  const double textWidth = (paperSize.widthMm - 2 * paperSize.marginMm) * unitsPerMm;
  const QStringList lines = wrapped(receiptLines(receipt), metrics, textWidth);
  const double lineHeight = paperSize.fontMm * unitsPerMm;
  // On a roll, two margins plus the lines plus two spare lines, which cover the 0.6-line gap under
  // the rule; e.g. 10 lines on 58 mm give 8 + 12×3.6 = 51.2 mm. A5 stays 210 mm high.
  const double heightMm = paper == ReceiptPaper::A5
                              ? 210.0
                              : 2 * paperSize.marginMm + (lines.size() + 2) * paperSize.fontMm;
  const QPageSize pageSize(QSizeF(paperSize.widthMm, heightMm), QPageSize::Millimeter, QString(),
                           QPageSize::ExactMatch);
  // The layout is set before begin so the first page already has this size; its zero margins leave
  // the geometry's margin, added by hand below, as the only one.
  device.setPageLayout(
      QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = QStringLiteral("无法开始打印收据：打印机或文件不可用。");
    return false;
  }
  painter.setFont(font);
  const double left = paperSize.marginMm * unitsPerMm;
  double y = paperSize.marginMm * unitsPerMm;
  // The library name and the title are centred when the name is present; otherwise only the title
  // is.
  const int titleLines = receipt.libraryName.isEmpty() ? 1 : 2;
  for (int i = 0; i < lines.size(); ++i) {
    const QRectF line(left, y, textWidth, lineHeight);
    const bool centred = i < titleLines;
    painter.drawText(line, int((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter),
                     lines[i]);
    y += lineHeight;
    // After the last centred line a rule is drawn 0.3 line below it, and the next line starts 0.6
    // line further down.
    if (i == titleLines - 1) {
      painter.drawLine(QPointF(left, y + lineHeight * 0.3),
                       QPointF(left + textWidth, y + lineHeight * 0.3));
      y += lineHeight * 0.6;
    }
  }
  painter.end();
  return true;
}

} // namespace desk
