// StatChartBlock: one bar chart of the statistics page (Qt Charts) with its
// two buttons, "保存图片" (a PNG file chosen through the desk's file
// chooser) and "打印" (print preview through the dialog runner, then the
// printer the librarian picks there, or a PDF file). A chart with several
// series shows them side by side, or stacked when the chart asks for it.
#pragma once

#include "statistics_report.h"

#include <QImage>
#include <QWidget>

class QChart;
class QChartView;
class QPrinter;

namespace desk {

class StatChartBlock : public QWidget {
  Q_OBJECT
public:
  explicit StatChartBlock(QWidget *parent = nullptr);
  ~StatChartBlock() override;

  // Replaces the chart shown (an empty chart shows no bars).
  void showChart(const StatChart &chart);
  QChartView *view() const { return m_view; }
  QChart *chart() const;

  // The chart drawn at that size (the view's own size when empty).
  QImage image(QSize size = {}) const;
  // Writes the chart as PNG; false when the file was not written.
  bool savePng(const QString &fileName) const;
  // Draws the chart on the printer's page, as large as it fits.
  void render(QPrinter &printer) const;

  // The buttons' actions: ask for a file / show the print preview.
  void chooseAndSavePng();
  void printWithPreview();

private:
  QChartView *m_view = nullptr;
  QString m_title;
};

} // namespace desk
