// TfrmAccountCharge ("账户充值"): prepares a charge of the member's card. It
// proposes the price, the units, the new end time and, for a card counted by
// uses, the uses after the charge (account_charge_recommendvalues); takes a
// discount and a remark; and shows the amount due in figures and in capital
// numerals. The charge itself is made by the caller with the fields below.
//
// The end date and the uses after the charge are shown read-only: the charge
// operation computes them itself, so what the window shows is what is charged.
// Made once by the charge chain and reused; setmemberrecord starts afresh.
#pragma once

#include "chain_dialog.h"

#include <QMap>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class tmember_record;

namespace desk {

class TframeMemberStatics;

class TfrmAccountCharge : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmAccountCharge(DeskContext &context, QWidget *parent = nullptr);

  // Stores the pointer (the caller keeps the record alive while the window
  // uses it), resets the discount and the remark and proposes the charge.
  void setmemberrecord(const tmember_record *record);
  // Shows the fields in every control except the one that caused the update.
  void updatectrls(QWidget *except);
  // Whether the member's card is counted by uses.
  bool countedByUses() const { return m_countedByUses; }
  // The input errors shown, by box, and what the library would refuse; empty
  // when the charge can be made. "确定" is enabled exactly then.
  QStringList errors() const { return m_errors.values(); }
  // The charge was refused at commit anyway: the reason stays shown.
  void showRefusal(const QString &reason);

  const tmember_record *m_memberrecord = nullptr;
  int m_price = 0;        // proposed price in tenths, before the discount
  int m_paymentvalue = 0; // amount due in tenths: price less discount
  int m_consumeNumber = 0;
  std::uint64_t m_enddatetime = 0;
  int m_discount = 0;
  int m_cardremaintimes = 0;
  QString m_description;

  TframeMemberStatics *statics() const { return m_statics; }
  QLabel *dueLabel() const { return m_due; }
  QLineEdit *priceEdit() const { return m_priceEdit; }
  QSpinBox *unitsSpin() const { return m_units; }
  QLabel *unitLabel() const { return m_unitLabel; }
  QLineEdit *discountEdit() const { return m_discountEdit; }
  QLineEdit *endDateEdit() const { return m_endDate; }
  QSpinBox *remainSpin() const { return m_remain; }
  QLabel *remainLabel() const { return m_remainLabel; }
  QPlainTextEdit *memo() const { return m_memo; }
  QLabel *errorLabel() const { return m_error; }
  QPushButton *okButton() const { return m_ok; }
  QPushButton *cancelButton() const { return m_cancel; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  bool recommend(bool keepUnits);
  void unitsChanged(int units);
  void discountChanged(const QString &text);
  void checkPayment();
  void setError(int id, const QString &text);
  QString unitText() const;
  void confirm();

  QMap<int, QString> m_errors;
  bool m_countedByUses = false;
  TframeMemberStatics *m_statics;
  QLabel *m_due;
  QLineEdit *m_priceEdit;
  QSpinBox *m_units;
  QLabel *m_unitLabel;
  QLineEdit *m_discountEdit;
  QLineEdit *m_endDate;
  QLabel *m_remainLabel;
  QSpinBox *m_remain;
  QPlainTextEdit *m_memo;
  QLabel *m_error;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

} // namespace desk
