// The status bar's report panel: a report of any length and any number of
// lines shows on one line, cut with "…" at the panel's width, and never
// widens the window or the status bar. The whole report is the panel's
// tool tip (set by the window) and is in the log.
#pragma once

#include <QLabel>

namespace desk {

class StatusReportLabel : public QLabel {
  Q_OBJECT
public:
  explicit StatusReportLabel(QWidget *parent = nullptr);

  // The text as the panel paints it at its present width.
  QString shownText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
};

// The report's lines joined on one line.
QString oneLineReport(const QString &text);

} // namespace desk
