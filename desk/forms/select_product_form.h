// TfrmSelectProduct ("消费活动选择"): the member's summary and the products
// the member can still use; "确定" or a double click takes the focused
// product. Made once by the consumption chain and reused.
#pragma once

#include "chain_dialog.h"

#include <orlix_db/deposit.h>

class QLabel;
class tmember_record;

namespace desk {

class TframeMemberStatics;
class Tproductlistviewframe;

class TfrmSelectProduct : public ChainDialog {
  Q_OBJECT
public:
  explicit TfrmSelectProduct(DeskContext &context, QWidget *parent = nullptr);

  // Stores the pointer only; the caller keeps the record alive while the
  // window uses it.
  void setmemberrecord(const tmember_record *record);
  // The product list, then the summary; what the library would refuse
  // (an expired card, a product with no uses left) is shown in red and
  // "确定" stays disabled while it stands.
  void updatedb();
  // The consumption was refused at commit anyway: the reason stays shown.
  void showRefusal(const QString &reason);

  // The product chosen by the last OK.
  tproduct_consumeitem m_result_rec{};

  Tproductlistviewframe *products() const { return m_products; }
  TframeMemberStatics *statics() const { return m_statics; }
  // Shown instead of a silent 确定 when the member has no activity left.
  QLabel *emptyNote() const { return m_empty; }
  QPushButton *okButton() const { return m_ok; }
  QLabel *problemLabel() const { return m_problem; }
  QPushButton *cancelButton() const { return m_cancel; }

private:
  void choose();
  void checkFocused();

  TframeMemberStatics *m_statics;
  Tproductlistviewframe *m_products;
  const tmember_record *m_member = nullptr;
  QLabel *m_empty;
  QLabel *m_problem;
  QPushButton *m_ok;
  QPushButton *m_cancel;
};

} // namespace desk
