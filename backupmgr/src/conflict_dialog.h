// The record conflict dialog ("确认"): the question's text, "不再提示" and one
// button per answer whose bit is set in the answer mask. Closing it without
// a button answers 0 (ignore the new record). Its size and place are kept in
// the settings store under "Software\talvane\savrix\kel_replaceform".
#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QPlainTextEdit;

namespace savrix {

class TConfirmReplaceForm : public QDialog {
  Q_OBJECT
public:
  TConfirmReplaceForm(const QString &text, int answerMask, QWidget *parent = nullptr);
  ~TConfirmReplaceForm() override;

  int answer() const { return m_answer; }
  bool rememberAnswer() const;

  // Buttons in mask-bit order (1, 2, 4, 8, 16), hidden ones included.
  const QList<QPushButton *> &answerButtons() const { return m_buttons; }
  QCheckBox *rememberBox() const { return m_remember; }

private:
  QPlainTextEdit *m_text;
  QCheckBox *m_remember;
  QList<QPushButton *> m_buttons;
  int m_answer = 0;
};

} // namespace savrix
