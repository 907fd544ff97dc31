// Tfrmeditconsume ("编辑消费记录"): corrects one charge or consumption record.
// Every box is checked while typing, each with its own error (a good value in
// one box never hides a bad one in another); OK refuses while any is shown.
// The caller's save function stores the record; the window stays open when
// that fails.
#pragma once

#include "record_editor.h"

#include <orlix_db/consumes.h>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace desk {

class Tfrmeditconsume : public RecordEditor {
  Q_OBJECT
public:
  explicit Tfrmeditconsume(DeskContext &context, QWidget *parent = nullptr);

  void setrecord(const tconsume_record &record);
  const tconsume_record &resultrecord() const { return frecord; }

  // Stores the record on OK; the editor stays open when it is refused.
  void setSave(SaveFunction<tconsume_record> save) { m_save = std::move(save); }

  QLineEdit *paymentEdit() const { return m_payment; }
  QLineEdit *discountEdit() const { return m_discount; }
  QLineEdit *quantityEdit() const { return m_quantity; }
  QLineEdit *remainEdit() const { return m_remain; }
  QLineEdit *consumeTimeEdit() const { return m_consumeTime; }
  QLineEdit *startTimeEdit() const { return m_startTime; }
  QLineEdit *endTimeEdit() const { return m_endTime; }
  QLabel *memberLabel() const { return m_member; }
  QLabel *cardLabel() const { return m_card; }
  QPlainTextEdit *memo() const { return m_memo; }
  QLabel *errorLabel() const { return m_error; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  void confirm();

  tconsume_record frecord;
  SaveFunction<tconsume_record> m_save;
  QLineEdit *m_payment;
  QLineEdit *m_discount;
  QLineEdit *m_quantity;
  QLineEdit *m_remain;
  QLineEdit *m_consumeTime;
  QLineEdit *m_startTime;
  QLineEdit *m_endTime;
  QLabel *m_member;
  QLabel *m_card;
  QPlainTextEdit *m_memo;
  QLabel *m_error;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

} // namespace desk
