// TprogressForm and the three routines that drive it. At most one progress
// window exists at a time; while it shows, every other window of the program
// is disabled, and "取消" asks the running operation to stop.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace desk {

class TprogressForm : public QDialog {
  Q_OBJECT
public:
  explicit TprogressForm(QWidget *parent = nullptr);

  bool stopRequested() const { return m_stop; }
  void clearStopRequest() { m_stop = false; }

  // A null text leaves that label unchanged.
  void setTexts(const QString *title, const QString *progress, const QString *third);
  void setRange(int position, int maximum);

  QLabel *titleLabel() const { return m_title; }
  QLabel *progressLabel() const { return m_progress; }
  QLabel *thirdLabel() const { return m_third; }
  QProgressBar *bar() const { return m_bar; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  QLabel *m_title;
  QLabel *m_progress;
  QLabel *m_third;
  QProgressBar *m_bar;
  QPushButton *m_cancel;
  bool m_stop = false;
};

// Owns the one progress window of the main window.
class ProgressWindow {
public:
  ProgressWindow() = default;
  ~ProgressWindow() { close(); }
  ProgressWindow(const ProgressWindow &) = delete;
  ProgressWindow &operator=(const ProgressWindow &) = delete;

  // Creates the window when needed, clears its stop request, sets the given
  // texts (null: unchanged), disables the other windows and shows it.
  void show(const QString *caption, const QString *title, const QString *progress, int position,
            int maximum, const QString *third);
  // Shows the texts and position when the window last changed at least the
  // update interval ago (show counts) or when the position reaches the
  // maximum; skips them otherwise, since repainting the window per item of a
  // long chain costs more than the item. True when shown: the caller then
  // lets the window repaint.
  bool update(const QString *title, const QString *progress, const QString *third, int position,
              int maximum);
  // The shortest time between two shown updates, read from the given
  // monotonic clock in milliseconds (default: 50 ms of the steady clock).
  void setUpdateInterval(int intervalMs, std::function<std::int64_t()> clockMs = {});
  // Re-enables the windows that show disabled, closes and frees the window.
  void close();

  bool exists() const { return !m_form.isNull(); }
  // True after "取消" (also when the window was closed by it).
  bool stopRequested() const { return m_stopRequested || (m_form && m_form->stopRequested()); }
  TprogressForm *form() const { return m_form; }

private:
  std::int64_t nowMs() const;

  QPointer<TprogressForm> m_form;
  QList<QPointer<QWidget>> m_disabled;
  bool m_stopRequested = false;
  int m_updateIntervalMs = 50;
  std::function<std::int64_t()> m_clockMs;
  std::int64_t m_lastShownMs = 0;
};

} // namespace desk
