#include "startup_probe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace desk {

namespace {

// When this program image began to run. The kernel's start time of the
// process would count from the fork of whatever exec'd the desk (a start
// script, a desktop launcher), so the time is taken here instead: entries of
// .preinit_array run right after the dynamic loader, before any library's
// initialisers and long before main.
timespec programStart{};

void recordProgramStart(int, char **, char **) {
  clock_gettime(CLOCK_MONOTONIC, &programStart);
}

[[gnu::section(".preinit_array"),
  gnu::used]] void (*const recordProgramStartEntry)(int, char **, char **) = recordProgramStart;

} // namespace

long long millisecondsSinceProcessStart() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - programStart.tv_sec) * 1000LL +
         (now.tv_nsec - programStart.tv_nsec) / 1000000LL;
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
