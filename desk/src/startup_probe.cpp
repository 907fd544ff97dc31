#include "startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace desk {

long long millisecondsSinceProcessStart() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  // Field 22 (start time in clock ticks since boot) counts from after the
  // command name, which may itself hold blanks and ends with ')'.
  const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 20) return -1;
  const double startSeconds = fields[19].toDouble() / double(sysconf(_SC_CLK_TCK));
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowSeconds = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
  return static_cast<long long>((nowSeconds - startSeconds) * 1000.0);
}

StartupProbe::StartupProbe(QWidget *window, QString picturePath)
    : QObject(window), m_window(window), m_picturePath(std::move(picturePath)) {
  window->installEventFilter(this);
}

bool StartupProbe::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Paint && !m_painted) {
    m_painted = true;
    // Quit after this paint has finished.
    QTimer::singleShot(0, this, [this] {
      if (!m_picturePath.isEmpty() && !m_window->grab().save(m_picturePath, "PNG"))
        std::fprintf(stderr, "could not save %s\n", m_picturePath.toLocal8Bit().constData());
      std::printf("first paint after %lld ms\n", millisecondsSinceProcessStart());
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  }
  return QObject::eventFilter(watched, event);
}

} // namespace desk
