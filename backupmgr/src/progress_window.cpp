/*
 * A dialog-style window showing a caption, the current title and item, and a progress bar. Its
 * Cancel button emits cancelRequested and then closes the window. Each showProgress call replaces
 * the title and item texts and resets the bar.
 */
#include "progress_window.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace savrix {

TProgressWindow::TProgressWindow()
    : QWidget(nullptr, Qt::Dialog), m_caption(new QLabel(QStringLiteral("请稍后"), this)),
      m_title(new QLabel(this)), m_item(new QLabel(this)), m_third(new QLabel(this)),
      m_bar(new QProgressBar(this)), m_cancel(new QPushButton(QStringLiteral("取消"), this)) {
  setWindowTitle(QStringLiteral("处理中 "));
  // Closing hides the window without deleting it, so its owner's pointer stays valid.
  setAttribute(Qt::WA_DeleteOnClose, false);
  m_item->setWordWrap(true);
  auto *layout = new QVBoxLayout(this);
  for (QWidget *widget : {static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_title),
                          static_cast<QWidget *>(m_item), static_cast<QWidget *>(m_third),
                          static_cast<QWidget *>(m_bar)})
    layout->addWidget(widget);
  layout->addWidget(m_cancel, 0, Qt::AlignRight);
  setMinimumWidth(420);
  connect(m_cancel, &QPushButton::clicked, this, [this] {
    Q_EMIT cancelRequested();
    close();
  });
}

void TProgressWindow::showProgress(const QString &title, const QString &item, int position,
                                   int maximum) {
  m_title->setText(title);
  m_item->setText(item);
  // The third label is cleared on each call, so no stale text outlives an update.
  m_third->clear();
  // A maximum of 0 or less hides the bar. Otherwise the position is clamped into 0..maximum, so
  // 150 of 100 shows 100 and -5 shows 0.
  m_bar->setVisible(maximum > 0);
  if (maximum > 0) {
    m_bar->setMaximum(maximum);
    m_bar->setValue(std::clamp(position, 0, maximum));
  }
}

} // namespace savrix
