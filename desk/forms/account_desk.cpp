/*
 * Runs the desk's card account chains on behalf of the main window. Each chain holds the lending
 * desk's busy scope for its whole run, takes the member chosen through the lending desk and copies
 * the record. It runs its window in a loop until the user cancels or the orlix_db write succeeds,
 * and a refusal is shown in the still-open window. On success it logs to app_status_log, announces
 * the changed data and, for charges and consumptions, emits receiptReady. The charge and product
 * windows are made on first use and reused, and each chain clears their member pointer on every
 * exit.
 */
#include "account_desk.h"

#include "account_charge_form.h"
#include "consume_editor.h"
#include "data_changes.h"
#include "deposit_view_form.h"
#include "desk_context.h"
#include "desk_receipts.h"
#include "lending_desk.h"
#include "library_access.h"
#include "library_write.h"
#include "record_saves.h"
#include "select_product_form.h"
#include "status_log.h"
#include "text_format.h"
#include "text_helpers.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <kel_db/ref.h>
#include <orlix_db/account.h>
#include <orlix_db/consumes.h>
#include <orlix_db/deposit.h>
#include <orlix_db/members.h>

#include <vector>

namespace desk {
namespace {

// The product's uses left on the member's card, read again after a use: a
// card counted by uses draws an allowance at most once a day.
int usesLeft(const tmember_record &member, int producttypeid, int otherwise) {
  // A capacity of zero or less gives the caller's fallback without asking for the list.
  const int capacity = member_account_statics_consumelistsize();
  if (capacity <= 0) return otherwise;
  std::vector<tproduct_consumeitem> items(std::size_t(capacity), tproduct_consumeitem{});
  const int filled = member_account_statics(&member, member.cardtype, member.cardid.c_str(),
                                            nullptr, items.data(), capacity, 0);
  // Only entries the library reports as filled are searched, and never beyond the buffer. The
  // first entry for the product gives its uses; when none matches, the fallback is used.
  for (int index = 0; index < filled && index < capacity; ++index)
    if (items[std::size_t(index)].producttypeid == producttypeid)
      return items[std::size_t(index)].instorage;
  return otherwise;
}

// The log lines of a chain, indented one step.
struct LogIndent {
  // The destructor pops the same level, so every return from a chain restores the log indent.
  LogIndent() { KEL_Log_FormatPush(1); }
  ~LogIndent() { KEL_Log_FormatPop(1); }
  LogIndent(const LogIndent &) = delete;
  LogIndent &operator=(const LogIndent &) = delete;
};

} // namespace

AccountDesk::AccountDesk(DeskContext &context, LendingDesk &lending, QWidget *window)
    : QObject(window), m_context(context), m_lending(lending), m_window(window) {}

AccountDesk::~AccountDesk() = default;

TfrmAccountCharge *AccountDesk::accountCharge() {
  // Parented to the main window, which owns it; the same window serves every later charge.
  if (!m_charge) m_charge = new TfrmAccountCharge(m_context, m_window);
  return m_charge;
}

TfrmSelectProduct *AccountDesk::selectProduct() {
  if (!m_selectProduct) m_selectProduct = new TfrmSelectProduct(m_context, m_window);
  return m_selectProduct;
}

void AccountDesk::chargeAccount() {
  // Held until the chain returns, including the early returns.
  LendingDesk::BusyScope busy(m_lending);
  kel::db::Ref<tmemberstable_interface> members = m_lending.select_member_by_card(-2, true);
  // No selection, or a selection without a current record, ends the chain silently.
  if (!members) return;
  const auto *current = static_cast<const tmember_record *>(members->getCurrentRecord());
  if (!current) return;
  // The window keeps only a pointer, so this local copy must outlive every use of the window in
  // this chain.
  const tmember_record member = *current;
  TfrmAccountCharge *window = accountCharge();
  window->setmemberrecord(&member);
  // A refusal at commit keeps the window open with its values and the reason.
  const QString action = QStringLiteral("会员充值");
  bool countedByUses = false;
  int payment = 0, units = 0, discount = 0;
  std::uint64_t endTime = 0;
  // Nothing is reset between rounds: after a refusal the user sees the values just sent and can
  // change them or cancel.
  for (;;) {
    if (window->runChain() != QDialog::Accepted) {
      // The pointer to the local copy is dropped before the copy goes out of scope.
      window->setmemberrecord(nullptr);
      return;
    }
    countedByUses = window->countedByUses();
    payment = window->m_paymentvalue;
    units = window->m_consumeNumber;
    endTime = window->m_enddatetime;
    discount = window->m_discount;
    // The UTF-8 bytes live in this variable until the write lambda has run.
    const QByteArray remark = window->m_description.toUtf8();
    const WriteOutcome outcome = runLibraryWrite(m_window, action, [&] {
      return account_charge(&member.personid, member.cardid.c_str(), payment, units, endTime,
                            discount, remark.constData());
    });
    // A result of 1 or more counts as stored; anything else, including a write held elsewhere, is
    // shown as a refusal.
    if (outcome.result >= 1) break;
    window->showRefusal(refusalShown(action, outcome, LibraryOperation::Charge));
  }
  window->setmemberrecord(nullptr);
  const TDateTime end(endTime);
  const QString endText =
      QString::asprintf("%04u年%02u月%02u日", end.year(), end.month(), end.day());
  // Only cards counted by uses mention the units added.
  const QString added = countedByUses ? formatText(" 新增%d次", units) : QString();
  app_status_log(formatText("%s(%s) 充值成功：充值金额为%s，有效期至：%s %s",
                            member.membername.c_str(), member.cardid.c_str(),
                            DESK_UTF8(moneyText(payment)), DESK_UTF8(endText), DESK_UTF8(added)),
                 false, 0);
  announceDataChange(dataMoney | dataMembers);
  // true marks a charge receipt; consumeProduct sends false.
  Q_EMIT receiptReady(
      chargeReceipt(member, {payment, discount, units, countedByUses, endTime}, m_context.now()),
      true);
}

void AccountDesk::consumeProduct() {
  LendingDesk::BusyScope busy(m_lending);
  const LogIndent indent;
  KEL_Log_Info("confume button click");
  kel::db::Ref<tmemberstable_interface> members = m_lending.select_member_by_card(-2, true);
  if (!members) return;
  const auto *current = static_cast<const tmember_record *>(members->getCurrentRecord());
  if (!current) return;
  const tmember_record member = *current;
  TfrmSelectProduct *chooser = selectProduct();
  chooser->setmemberrecord(&member);
  // The chooser's data is loaded again for this member before it is shown.
  chooser->updatedb();
  // A refusal at commit keeps the window open with the reason.
  const QString action = QStringLiteral("消费登记");
  tproduct_consumeitem item{};
  for (;;) {
    if (chooser->runChain() != QDialog::Accepted) {
      chooser->setmemberrecord(nullptr);
      return;
    }
    item = chooser->m_result_rec;
    // Exactly one unit is registered, whatever the chooser left in the record.
    item.quantity = 1;
    const WriteOutcome outcome = runLibraryWrite(m_window, action, [&] {
      return product_consume(&item, 1, &member, member.cardtype, member.cardid.c_str(), 0, nullptr);
    });
    if (outcome.result >= 1) break;
    chooser->showRefusal(refusalShown(action, outcome, LibraryOperation::Consume));
  }
  chooser->setmemberrecord(nullptr);
  const QString product = library::product_getname(item.producttypeid).value_or(QString());
  // The fallback is the uses read before the consumption, less the one just used.
  const int left = usesLeft(member, item.producttypeid, item.instorage - 1);
  app_status_log(formatText("%s 消费 %s 登记成功！%s消费后还剩%d次", member.membername.c_str(),
                            DESK_UTF8(product), DESK_UTF8(product), left),
                 false, 0);
  announceDataChange(dataMoney | dataMembers);
  Q_EMIT receiptReady(consumeReceipt(member, product, item.payment, m_context.now()), false);
}

bool AccountDesk::editConsume(const tconsume_record &record) {
  LendingDesk::BusyScope busy(m_lending);
  // A fresh editor each call. It saves through saveConsumeRecord itself, so acceptance means the
  // record is stored.
  Tfrmeditconsume editor(m_context, m_window);
  editor.setSave(saveConsumeRecord);
  editor.setrecord(record);
  if (editor.runChain() != QDialog::Accepted) return false;
  const tconsume_record &saved = editor.resultrecord();
  app_status_log(
      formatText("修改消费记录 %s(%s) 成功！", saved.membername.c_str(), saved.cardid.c_str()),
      false, 0);
  announceDataChange(dataMoney);
  return true;
}

void AccountDesk::showDeposits() {
  LendingDesk::BusyScope busy(m_lending);
  TfrmdepositViewf deposits(m_context, m_window);
  // The result is not used: the window may have changed data either way.
  deposits.runChain();
  // Edits and deletions change the members' summaries.
  announceDataChange(dataMoney | dataMembers);
}

} // namespace desk
