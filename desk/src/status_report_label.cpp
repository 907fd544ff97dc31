/*
 * A QLabel that paints its text flattened to one line and cut with an ellipsis at its current
 * width. Its horizontal size policy is Ignored and its minimum width is zero, so a long report can
 * never force the status bar wider.
 */
#include "status_report_label.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

namespace desk {

QString oneLineReport(const QString &text) {
  // Each run of CR or LF, together with the whitespace around it, becomes two spaces: "a \n\n b"
  // gives "a  b".
  static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
  return text.trimmed().replace(lineBreaks, QStringLiteral("  "));
}

StatusReportLabel::StatusReportLabel(QWidget *parent) : QLabel(parent) {
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QString StatusReportLabel::shownText() const {
  // The cut is made at the contents rectangle, so the margins are never painted over.
  return fontMetrics().elidedText(oneLineReport(text()), Qt::ElideRight, contentsRect().width());
}

QSize StatusReportLabel::sizeHint() const {
  const QMargins margins = contentsMargins();
  return {fontMetrics().horizontalAdvance(oneLineReport(text())) + margins.left() + margins.right(),
          fontMetrics().height() + margins.top() + margins.bottom()};
}

QSize StatusReportLabel::minimumSizeHint() const {
  // A zero minimum width lets the layout shrink the panel to nothing.
  return {0, sizeHint().height()};
}

void StatusReportLabel::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                        isEnabled(), shownText(), foregroundRole());
}

} // namespace desk
