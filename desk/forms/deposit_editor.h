// tfrmEditDeposit ("编辑会员活动记录"): corrects one member product record:
// its expiry day, the quantity bought and the quantity left. With m_autosave
// the window also writes the record and reports the change.
#pragma once

#include "chain_dialog.h"

#include <orlix_db/deposit.h>

#include <QMap>

class QLabel;
class QLineEdit;

namespace desk {

class tfrmEditDeposit : public ChainDialog {
  Q_OBJECT
public:
  explicit tfrmEditDeposit(DeskContext &context, QWidget *parent = nullptr);

  void setrecord(const tdeposit_record &record);
  const tdeposit_record &resultrecord() const { return frecord; }
  QStringList errors() const { return m_errorstrings.values(); }

  bool m_autosave = false;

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
  void setError(int id, const QString &text);
  void confirm();

  tdeposit_record frecord;
  QMap<int, QString> m_errorstrings;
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
