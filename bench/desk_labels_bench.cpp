// Book labels laid out to a PDF: the time to paint N labels (Code 128 of the
// library number, the title, the library's name) on A4 3×8 sheets at 300 dpi,
// and the process's peak memory after each run. Runs grow from small to
// large, so a peak that stays put shows that memory does not grow with N.
//   desk_labels_bench [labels ...]   (default 100 1000 5000)
#include "label_painter.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {100, 1000, 5000};
  QTemporaryDir folder;
  std::printf("%8s %10s %8s %12s %10s\n", "labels", "ms", "pages", "pdf KB", "peak KB");
  for (const int count : counts) {
    std::vector<desk::LabelContent> labels;
    labels.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
      labels.push_back({QStringLiteral("L%1").arg(100000 + i),
                        QStringLiteral("好饿的毛毛虫 第%1册 经典绘本典藏版").arg(i),
                        QStringLiteral("小书虫绘本馆")});
    const QString path = folder.filePath(QStringLiteral("labels-%1.pdf").arg(count));
    const auto start = std::chrono::steady_clock::now();
    int painted = 0;
    {
      QPdfWriter writer(path);
      writer.setResolution(300);
      painted = desk::paintLabels(writer, desk::labelSheetPresets().front(), 0, labels);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (painted != count) {
      std::fprintf(stderr, "painted %d of %d labels\n", painted, count);
      return 1;
    }
    std::printf("%8d %10.1f %8d %12lld %10ld\n", count, ms,
                desk::labelPages(desk::labelSheetPresets().front(), 0, count),
                static_cast<long long>(QFileInfo(path).size() / 1024), peakKilobytes());
  }
  return 0;
}
