/*
 * Debounces the search box with a repeating QTimer and the m_waitOneMore flag. setTextQuietly
 * bypasses the debounce by blocking the line edit's signals.
 */
#include "search_frame.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace desk {

TsearchFrame::TsearchFrame(int intervalMs, QWidget *parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_clear(new QToolButton(this)),
      m_timer(new QTimer(this)) {
  m_edit->setPlaceholderText(QStringLiteral("搜索"));
  m_clear->setText(QStringLiteral("清除"));
  m_clear->setToolTip(QStringLiteral("清除搜索内容"));
  m_clear->setEnabled(false);
  m_timer->setInterval(intervalMs);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_edit, 1);
  layout->addWidget(m_clear);
  connect(m_edit, &QLineEdit::textChanged, this, &TsearchFrame::textEdited);
  // Clearing changes the text, so it goes through the same debounce and clear-button update as
  // typing.
  connect(m_clear, &QToolButton::clicked, m_edit, &QLineEdit::clear);
  connect(m_timer, &QTimer::timeout, this, &TsearchFrame::onTimerTick);
}

void TsearchFrame::setDigitsOnly(bool digitsOnly) {
  m_edit->setAttribute(Qt::WA_InputMethodEnabled, !digitsOnly);
  m_edit->setInputMethodHints(digitsOnly ? Qt::ImhDigitsOnly : Qt::ImhNone);
}

void TsearchFrame::setTextQuietly(const QString &text) {
  m_filtertext = text;
  // Signals are blocked so textEdited does not arm the timer. Because m_filtertext already equals
  // the text, a later tick does not report it either.
  const QSignalBlocker blocker(m_edit);
  m_edit->setText(text);
  m_clear->setEnabled(!text.isEmpty());
}

void TsearchFrame::textEdited() {
  m_clear->setEnabled(!m_edit->text().isEmpty());
  // The timer repeats. With a 300 ms interval and keys at 0 and 100 ms, the tick at 300 ms only
  // clears the flag and the tick at 600 ms reports the text. Typing that continues keeps setting
  // the flag, so every tick is skipped until a full quiet period passes.
  if (m_timer->isActive()) {
    m_waitOneMore = true;
  } else {
    m_waitOneMore = false;
    m_timer->start();
  }
}

void TsearchFrame::onTimerTick() {
  if (m_waitOneMore) {
    m_waitOneMore = false;
    return;
  }
  m_timer->stop();
  const QString text = m_edit->text();
  // The timer is already stopped, even when the text ends up unchanged, for example after typing
  // and then erasing.
  if (text == m_filtertext) return;
  m_filtertext = text;
  Q_EMIT OnSearchTextChanged(text);
}

} // namespace desk
