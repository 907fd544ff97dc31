// TsearchFrame: the debounced search box of every list. Each change of the
// text (re)arms a timer; a change while it runs makes it wait one more
// period, so the text is reported once the user has paused. A tick reports
// the text only when it differs from the last one reported.
#pragma once

#include <QWidget>

class QLineEdit;
class QTimer;
class QToolButton;

namespace desk {

class TsearchFrame : public QWidget {
  Q_OBJECT
public:
  // Digits-only boxes (card or library numbers) turn the input method off.
  explicit TsearchFrame(int intervalMs, QWidget *parent = nullptr);

  void setDigitsOnly(bool digitsOnly);
  // Shows the text without reporting it (it becomes the last reported text).
  void setTextQuietly(const QString &text);
  QString filterText() const { return m_filtertext; }
  QLineEdit *edit() const { return m_edit; }
  QToolButton *clearButton() const { return m_clear; }
  QTimer *timer() const { return m_timer; }

  // The timer's tick: waits one more period when the text changed while
  // the timer ran, otherwise reports a changed text and stops the timer.
  void onTimerTick();

Q_SIGNALS:
  void OnSearchTextChanged(const QString &text);

private:
  void textEdited();

  QLineEdit *m_edit;
  QToolButton *m_clear;
  QTimer *m_timer;
  QString m_filtertext;
  bool m_waitOneMore = false;
};

} // namespace desk
