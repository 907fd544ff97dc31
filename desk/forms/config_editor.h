// ConfigEditor: what the card type, product type and product setting editors
// share beyond RecordEditor: the error shown in red at the bottom, a hint
// label that shows a box's hint while the mouse is over it, and the buttons
// "确定" and "取消". The window that opens the editor passes the save function
// (adding or changing the record).
#pragma once

#include "record_editor.h"

#include <QHash>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace desk {

class ConfigEditor : public RecordEditor {
  Q_OBJECT
public:
  QLabel *hintLabel() const { return m_hint; }
  QLabel *errorLabel() const { return m_error; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

protected:
  ConfigEditor(DeskContext &context, const QString &title, QWidget *parent);

  // The form the subclass fills; the hint, error and buttons follow it.
  QFormLayout *form() const { return m_form; }
  // Shows hint in the hint label while the mouse is over widget.
  void setHoverHint(QWidget *widget, const QString &hint);
  // A box for a whole number of at least 0.
  QLineEdit *countEdit();
  virtual void confirm() = 0;

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QFormLayout *m_form;
  QLabel *m_hint;
  QLabel *m_error;
  QPushButton *m_ok;
  QPushButton *m_cancel;
  QHash<QObject *, QString> m_hints;
};

// A whole number typed in a count box; 0 when the box is empty.
int countFromText(const QString &text);

} // namespace desk
