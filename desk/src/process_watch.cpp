/*
 * Watches a child process for its end and collects its status with waitpid, either when the
 * process descriptor from pidfd_open becomes readable or on each tick of a timer when no
 * descriptor could be opened. The constructor picks one of the two paths. collect then disables
 * whichever source is active, so no further calls follow. The destructor closes the descriptor and
 * hands a child that is still running to the background reaper.
 */
#include "process_watch.h"

#include <kel_common/log.h>
#include <kel_common/platform/process_start.h>

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace desk {
namespace {

// A descriptor that becomes readable when the process ends; -1 where the
// kernel (before 5.3) has none.
int openProcessDescriptor(pid_t pid) {
#ifdef SYS_pidfd_open
  // pidfd_open with no flags; the raw syscall gives -1 on failure, and the constructor treats that
  // the same as having no descriptor.
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

} // namespace

ProcessWatch::ProcessWatch(pid_t pid, int pollIntervalMs, QObject *parent)
    : QObject(parent), m_pid(pid), m_descriptor(openProcessDescriptor(pid)) {
  if (m_descriptor >= 0) {
    m_notifier = new QSocketNotifier(m_descriptor, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProcessWatch::collect);
  } else {
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, &ProcessWatch::collect);
    m_poll->start(pollIntervalMs);
  }
}

ProcessWatch::~ProcessWatch() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  if (m_running) kel::platform::reapWhenDone(m_pid);
}

void ProcessWatch::collect() {
  int status = 0;
  const pid_t collected = ::waitpid(m_pid, &status, WNOHANG);
  // With a pidfd the notifier fires only once the process has ended, so 0 is expected only on
  // timer ticks.
  if (collected == 0) return; // still running (a poll tick)
  m_running = false;
  if (m_notifier) m_notifier->setEnabled(false);
  if (m_poll) m_poll->stop();
  int exitStatus = -1;
  // A failed waitpid (-1) or a stop that is neither an exit nor a signal leaves -1; a process
  // killed by signal 9 reports 137.
  if (collected == m_pid && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
  if (collected == m_pid && WIFSIGNALED(status)) exitStatus = 128 + WTERMSIG(status);
  KEL_Log_Info("ProcessWatch: process %d ended (%d)", static_cast<int>(m_pid), exitStatus);
  Q_EMIT ended(exitStatus);
}

} // namespace desk
