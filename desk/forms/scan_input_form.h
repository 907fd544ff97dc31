// TfrmScanInput ("扫描输入"): one large input line for a barcode scanner or
// the keyboard, asking for a card number, a book number or an ISBN (the
// lending chains and "添加书籍" set the prompt). Blanks around the number are
// removed at once, the input method is off (a Chinese input method would
// swallow the digits), and only Return accepts the input.
#pragma once

#include "chain_dialog.h"

class QLabel;
class QLineEdit;

namespace desk {

class TfrmScanInput : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmScanInput(DeskContext &context, QWidget *parent = nullptr);

  void setPrompt(const QString &prompt);
  void clearInput();
  QString inputText() const;

  QLineEdit *edit() const { return m_edit; }
  QLabel *prompt() const { return m_prompt; }
  QPushButton *ignoreButton() const { return m_ignore; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

protected:
  void showEvent(QShowEvent *event) override;

private:
  QLabel *m_prompt;
  QLineEdit *m_edit;
  QPushButton *m_ignore;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

} // namespace desk
