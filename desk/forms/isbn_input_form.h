// TfrmIsbnInput: the scan window of "添加书籍". A bar-code reader types the
// ISBN and presses Enter, or the user types it and presses "确定".
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace desk {

class TfrmIsbnInput : public QDialog {
  Q_OBJECT
public:
  explicit TfrmIsbnInput(QWidget *parent = nullptr);

  void prepare(const QString &prompt);
  QString text() const;
  QLineEdit *input() const { return m_input; }

private:
  QLabel *m_prompt;
  QLineEdit *m_input;
};

} // namespace desk
