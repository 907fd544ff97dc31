// The progress window of a run ("处理中 "): a caption line, the title, the
// item, a third line, the progress bar and "取消". Pressing "取消" emits
// cancelRequested and closes the window; the run keeps the request.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace savrix {

class TProgressWindow : public QWidget {
  Q_OBJECT
public:
  TProgressWindow();

  // Null texts show as empty lines; the bar shows only when maximum > 0.
  void showProgress(const QString &title, const QString &item, int position, int maximum);

  QLabel *titleLabel() const { return m_title; }
  QLabel *itemLabel() const { return m_item; }
  QProgressBar *bar() const { return m_bar; }
  QPushButton *cancelButton() const { return m_cancel; }

Q_SIGNALS:
  void cancelRequested();

private:
  QLabel *m_caption;
  QLabel *m_title;
  QLabel *m_item;
  QLabel *m_third;
  QProgressBar *m_bar;
  QPushButton *m_cancel;
};

} // namespace savrix
