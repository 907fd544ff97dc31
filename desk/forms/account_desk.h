// AccountDesk: the desk's card account chains: charging a member's card
// ("会员充值"), registering the use of an activity product ("消费登记"),
// correcting a consumption record from the consumption page, and the member
// product window ("会员活动管理"). Like the lending chains, each identifies
// the member by card number or from the list, asks in its window, calls one
// operation of orlix_db, reports through app_status_log and announces the
// data it changed (data_changes.h). While a chain runs the change notification waits.
#pragma once

#include "receipt.h"

#include <QObject>

#include <cstdint>

class QWidget;
class tconsume_record;

namespace desk {

class LendingDesk;
class TfrmAccountCharge;
class TfrmSelectProduct;
struct DeskContext;

class AccountDesk : public QObject {
  Q_OBJECT
public:
  // The member selection and the busy state are the lending desk's.
  AccountDesk(DeskContext &context, LendingDesk &lending, QWidget *window);
  ~AccountDesk() override;

  void chargeAccount();
  void consumeProduct();
  // Edits and saves the record; true when it was saved.
  bool editConsume(const tconsume_record &record);
  void showDeposits();

  TfrmAccountCharge *accountCharge();
  TfrmSelectProduct *selectProduct();

Q_SIGNALS:
  // A charge or a consumption was stored: its receipt.
  void receiptReady(const desk::Receipt &receipt, bool afterCharge);

private:
  DeskContext &m_context;
  LendingDesk &m_lending;
  QWidget *m_window;
  // Made on first use, owned by the main window (their parent).
  TfrmAccountCharge *m_charge = nullptr;
  TfrmSelectProduct *m_selectProduct = nullptr;
};

} // namespace desk
