// ProcessWatch: tells the desk when a program it started has ended, without
// ever blocking the window. The kernel's descriptor of the process becomes
// readable when the process ends; where the kernel offers none, the state is
// looked at on a timer instead. The watch collects the exit status, so the
// process leaves no zombie; a watch destroyed first hands the process to a
// background reaper.
#pragma once

#include <QObject>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

namespace desk {

class ProcessWatch : public QObject {
  Q_OBJECT
public:
  // pid must be a child of this process that nobody else waits for.
  // pollIntervalMs is used only where the kernel has no process descriptors.
  explicit ProcessWatch(pid_t pid, int pollIntervalMs = 1000, QObject *parent = nullptr);
  ~ProcessWatch() override;
  ProcessWatch(const ProcessWatch &) = delete;
  ProcessWatch &operator=(const ProcessWatch &) = delete;

  pid_t pid() const { return m_pid; }
  bool running() const { return m_running; }

Q_SIGNALS:
  // The process ended: its exit status (128 + signal number when a signal
  // ended it; -1 when it could not be collected).
  void ended(int exitStatus);

private:
  void collect();

  pid_t m_pid;
  bool m_running = true;
  int m_descriptor = -1;
  QSocketNotifier *m_notifier = nullptr;
  QTimer *m_poll = nullptr;
};

} // namespace desk
