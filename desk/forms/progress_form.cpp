/*
 * A progress dialog and the ProgressWindow that owns it. show creates the dialog when needed,
 * resets the stop request, disables every other visible, enabled top-level window and shows the
 * dialog. update throttles repaints by a millisecond clock. close re-enables the windows, keeps
 * the stop request and frees the dialog. "取消" sets the dialog's flag and hides it, and
 * stopRequested reads that flag until the next show.
 */
#include "progress_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

namespace desk {
namespace {

// A steady clock is used so that a change of the wall clock cannot stretch or skip the update
// interval.
std::int64_t steadyClockMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

} // namespace

TprogressForm::TprogressForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_title(new QLabel(this)),
      m_progress(new QLabel(this)), m_third(new QLabel(this)), m_bar(new QProgressBar(this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
  setWindowTitle(QStringLiteral("处理中 "));
  setMinimumWidth(420);
  m_progress->setWordWrap(true);
  m_third->setWordWrap(true);
  // Cancel only hides the dialog, so the flag stays readable until close copies it.
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    m_stop = true;
    hide();
  });

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_title);
  layout->addWidget(m_progress);
  layout->addWidget(m_third);
  layout->addWidget(m_bar);
  layout->addLayout(buttons);
}

void TprogressForm::setTexts(const QString *title, const QString *progress, const QString *third) {
  if (title) m_title->setText(*title);
  if (progress) m_progress->setText(*progress);
  if (third) m_third->setText(*third);
}

void TprogressForm::setRange(int position, int maximum) {
  // A maximum of 0 or below hides the bar, for work of unknown length, and leaves its values
  // unchanged.
  m_bar->setVisible(maximum > 0);
  if (maximum > 0) {
    m_bar->setMaximum(maximum);
    m_bar->setValue(position);
  }
}

void ProgressWindow::show(const QString *caption, const QString *title, const QString *progress,
                          int position, int maximum, const QString *third) {
  if (!m_form) {
    // Without a parent: disabling the other windows must not disable it too.
    m_form = new TprogressForm(nullptr);
  }
  // Both flags are cleared, so a cancel from the previous run cannot stop the new one.
  m_form->clearStopRequest();
  m_stopRequested = false;
  // show counts as a shown update, so an update within the interval after show is skipped.
  m_lastShownMs = nowMs();
  if (caption) m_form->setWindowTitle(*caption);
  m_form->setTexts(title, progress, third);
  m_form->setRange(position, maximum);
  // Only the progress window takes input while the operation runs.
  for (QWidget *window : QApplication::topLevelWidgets()) {
    // Windows that are already disabled are not recorded, so close leaves them disabled.
    if (window != m_form && window->isVisible() && window->isEnabled()) {
      window->setEnabled(false);
      m_disabled.append(window);
    }
  }
  m_form->setEnabled(true);
  m_form->show();
}

bool ProgressWindow::update(const QString *title, const QString *progress, const QString *third,
                            int position, int maximum) {
  if (!m_form) return false;
  const std::int64_t now = nowMs();
  // For example, with a 50 ms interval and the last showing at 1000: an update at 1030 for
  // position 5 of 10 is skipped, at 1030 for 10 of 10 it shows, and at 1060 it shows.
  const bool atEnd = maximum > 0 && position >= maximum;
  if (!atEnd && now - m_lastShownMs < m_updateIntervalMs) return false;
  m_lastShownMs = now;
  m_form->setTexts(title, progress, third);
  m_form->setRange(position, maximum);
  return true;
}

std::int64_t ProgressWindow::nowMs() const {
  // A clock given to setUpdateInterval replaces the steady clock.
  return m_clockMs ? m_clockMs() : steadyClockMs();
}

void ProgressWindow::setUpdateInterval(int intervalMs, std::function<std::int64_t()> clockMs) {
  m_updateIntervalMs = intervalMs;
  m_clockMs = std::move(clockMs);
}

void ProgressWindow::close() {
  // QPointer turns windows destroyed in the meantime into null, and those are skipped.
  for (const QPointer<QWidget> &window : std::as_const(m_disabled))
    if (window) window->setEnabled(true);
  m_disabled.clear();
  if (m_form) {
    // The stop request is copied before the dialog is deleted, so stopRequested still answers
    // after close.
    m_stopRequested = m_form->stopRequested();
    m_form->close();
    // Deleting the dialog nulls the QPointer, so exists turns false and the next show creates a
    // new dialog.
    delete m_form;
  }
}

} // namespace desk
