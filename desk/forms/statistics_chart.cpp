/*
 * Draws one statistics bar chart in a Qt Charts view and offers it as a PNG or on paper. showChart
 * builds a fresh chart from a StatChart each time, sizes the value axis with valueRange, and swaps
 * the chart into the view. image renders the view's scene at a given size, and both savePng and
 * render draw through it. The two buttons wrap these in a file chooser and a print preview.
 */
#include "statistics_chart.h"

#include "dialog_runner.h"
#include "file_dialogs.h"
#include "message_boxes.h"

#include <kel_common/log.h>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStackedBarSeries>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace desk {
namespace {

// The size a chart is drawn at when its view was never laid out.
constexpr QSize kDefaultImageSize(900, 520);

// The lowest and highest value the axis must show: of the bars, or of the
// stacks (the sums of the negative and of the positive parts) when stacked.
std::pair<double, double> valueRange(const StatChart &chart) {
  // Both bounds start at 0, so the axis always includes zero. Example: unstacked values 3 and -2
  // in one category give -2 and 3; stacked values 3, 4 and -2 give -2 and 7.
  double lowest = 0, highest = 0;
  for (int index = 0; index < chart.categories.size(); ++index) {
    double below = 0, above = 0;
    for (const auto &series : chart.series) {
      // A series shorter than the category list counts as 0 for the missing categories instead of
      // reading past its end.
      const double value =
          std::size_t(index) < series.second.size() ? series.second[std::size_t(index)] : 0.0;
      if (!chart.stacked) {
        below = std::min(below, value);
        above = std::max(above, value);
      } else {
        (value < 0 ? below : above) += value;
      }
    }
    lowest = std::min(lowest, below);
    highest = std::max(highest, above);
  }
  return {lowest, highest};
}

} // namespace

StatChartBlock::StatChartBlock(QWidget *parent) : QWidget(parent) {
  m_view = new QChartView(new QChart, this);
  m_view->setRenderHint(QPainter::Antialiasing);
  m_view->setMinimumHeight(260);
  auto *save = new QPushButton(QStringLiteral("保存图片"), this);
  save->setObjectName(QStringLiteral("saveChartButton"));
  auto *print = new QPushButton(QStringLiteral("打印"), this);
  print->setObjectName(QStringLiteral("printChartButton"));
  connect(save, &QPushButton::clicked, this, &StatChartBlock::chooseAndSavePng);
  connect(print, &QPushButton::clicked, this, &StatChartBlock::printWithPreview);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(print);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_view, 1);
  layout->addLayout(buttons);
}

StatChartBlock::~StatChartBlock() = default;

QChart *StatChartBlock::chart() const {
  return m_view->chart();
}

void StatChartBlock::showChart(const StatChart &data) {
  m_title = data.title;
  auto *chart = new QChart;
  chart->setTitle(data.title);
  chart->setAnimationOptions(QChart::NoAnimation);
  // QBarSeries and QStackedBarSeries share QAbstractBarSeries; a plain bar
  // series places the sets side by side.
  QAbstractBarSeries *series = nullptr;
  if (data.stacked)
    series = new QStackedBarSeries;
  else
    series = new QBarSeries;
  for (const auto &[name, values] : data.series) {
    auto *set = new QBarSet(name);
    for (double value : values)
      *set << value;
    series->append(set);
  }
  const auto [lowest, highest] = valueRange(data);
  chart->addSeries(series);
  auto *categories = new QBarCategoryAxis;
  categories->append(data.categories);
  chart->addAxis(categories, Qt::AlignBottom);
  series->attachAxis(categories);
  auto *values = new QValueAxis;
  values->setTitleText(data.valueTitle);
  // Example: a range of 0 to 10 becomes 0 to 11 before nice numbers are applied. When every value
  // is 0, highest is not above lowest, so the range is 0 to 1 and the axis never has zero height.
  values->setRange(lowest, highest > lowest ? highest * 1.1 : lowest + 1);
  values->applyNiceNumbers();
  values->setLabelFormat(QStringLiteral("%.0f"));
  chart->addAxis(values, Qt::AlignLeft);
  series->attachAxis(values);
  // The legend appears only when there are at least two sets to tell apart.
  chart->legend()->setVisible(data.series.size() > 1);
  chart->legend()->setAlignment(Qt::AlignBottom);
  // The view gives up the old chart without deleting it.
  QChart *old = m_view->chart();
  m_view->setChart(chart);
  delete old;
}

QImage StatChartBlock::image(QSize size) const {
  // An empty size takes the view's size when the view is visible, otherwise 900 by 520.
  if (size.isEmpty()) size = m_view->isVisible() ? m_view->size() : kDefaultImageSize;
  // The scene is drawn into the image at the chart's size, so a chart whose
  // view is hidden or small comes out whole.
  QChart *shown = m_view->chart();
  const QSizeF chartSize = shown->size();
  shown->resize(size);
  QImage image(size, QImage::Format_ARGB32);
  // The white fill gives the image an opaque background wherever the scene draws nothing.
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    m_view->scene()->render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
  }
  // Only a visible view gets its old chart size back; a hidden one keeps the size just drawn.
  if (m_view->isVisible()) shown->resize(chartSize);
  return image;
}

bool StatChartBlock::savePng(const QString &fileName) const {
  if (image().save(fileName, "PNG")) return true;
  KEL_Log_Error("chart not saved as PNG: %s", fileName.toUtf8().constData());
  return false;
}

void StatChartBlock::render(QPrinter &printer) const {
  QPainter painter;
  if (!painter.begin(&printer)) {
    KEL_Log_Error("chart not printed: the printer could not be opened");
    return;
  }
  // This is the page's printable rectangle in device pixels at the printer's resolution.
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  // Drawn at screen size, then scaled to the page keeping its proportions.
  const QImage picture = image(kDefaultImageSize);
  // Example: a 900 by 520 image on a 4800 by 6800 page becomes 4800 by 2773, which is the full
  // width.
  const QSize fitted = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(QPoint(0, 0), fitted), picture);
  painter.end();
}

void StatChartBlock::chooseAndSavePng() {
  const QString fileName =
      chooseSaveFile(this, QStringLiteral("保存图片"), QStringLiteral("PNG图片 (*.png)"),
                     m_title + QStringLiteral(".png"), QStringLiteral("png"));
  // An empty name ends the action without writing a file or showing a message.
  if (fileName.isEmpty()) return;
  if (!savePng(fileName))
    showMessage(
        this,
        QStringLiteral("图片没有保存：无法写入“%1”。请换一个文件夹或文件名再试。").arg(fileName));
}

void StatChartBlock::printWithPreview() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(m_title);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(QStringLiteral("打印预览 - ") + m_title);
  // The preview asks for pages through paintRequested whenever it needs them, and each request
  // draws the current chart afresh.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter *target) { render(*target); });
  runDialog(preview);
}

} // namespace desk
