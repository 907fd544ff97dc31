// tfrmEditDeposit ("编辑会员活动记录"): corrects one member product record:
// its expiry day, the quantity bought and the quantity left. The caller's
// save function stores it; the window stays open when that fails.
#pragma once

#include "record_editor.h"

#include <orlix_db/deposit.h>

class QLabel;
class QLineEdit;

namespace desk {

class tfrmEditDeposit : public RecordEditor {
  Q_OBJECT
public:
  explicit tfrmEditDeposit(DeskContext &context, QWidget *parent = nullptr);

  void setrecord(const tdeposit_record &record);
  const tdeposit_record &resultrecord() const { return frecord; }

  // Stores the record on OK; the editor stays open when it is refused.
  void setSave(SaveFunction<tdeposit_record> save) { m_save = std::move(save); }

  QLineEdit *expiredEdit() const { return m_expired; }
  QLineEdit *totalEdit() const { return m_total; }
  QLineEdit *instorageEdit() const { return m_instorage; }
  QLabel *productLabel() const { return m_product; }
  QLabel *memberLabel() const { return m_member; }
  QLabel *cardLabel() const { return m_card; }
  QLabel *errorLabel() const { return m_error; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  void confirm();

  tdeposit_record frecord;
  SaveFunction<tdeposit_record> m_save;
  QLabel *m_product;
  QLabel *m_member;
  QLabel *m_card;
  QLineEdit *m_expired;
  QLineEdit *m_total;
  QLineEdit *m_instorage;
  QLabel *m_error;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

} // namespace desk
