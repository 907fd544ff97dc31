// ConfigEditor: what the card type, product type and product setting editors
// share: an error list keyed by a small id shown in red at the bottom, a
// hint label that shows a box's hint while the mouse is over it, and the
// buttons "确定" and "取消". With m_autosave the editor writes the record
// itself on OK (editing a stored record); without it the window that opened
// it stores the result (adding a record).
#pragma once

#include "chain_dialog.h"

#include <QHash>
#include <QMap>

class QFormLayout;
class QLabel;
class QLineEdit;

namespace desk {

class ConfigEditor : public ChainDialog {
  Q_OBJECT
public:
  bool m_autosave = false;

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
  // Sets (non-empty text) or clears the error of that id.
  void setError(int id, const QString &text);
  void clearErrors();
  // False (after saying so) while an error is shown.
  bool checkNoErrors();
  virtual void confirm() = 0;

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QFormLayout *m_form;
  QLabel *m_hint;
  QLabel *m_error;
  QPushButton *m_ok;
  QPushButton *m_cancel;
  QMap<int, QString> m_errors;
  QHash<QObject *, QString> m_hints;
};

// A whole number typed in a count box; 0 when the box is empty.
int countFromText(const QString &text);

} // namespace desk
