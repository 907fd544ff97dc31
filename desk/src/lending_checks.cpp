/*
 * Turns the card, book and charge checks of orlix_internal into Chinese messages for the desk.
 * Each check is given dayOf(now), the day at 00:00:00. lendingProblems adds one problem per listed
 * book that cannot be lent, with 0 in place of an IID for problems with the card.
 */
#include "lending_checks.h"

#include "library_access.h"
#include "text_format.h"

#include <kel_common/error_codes.h>
#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <kel_db/ref.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/books_table.h>
#include <orlix_db/card_caches.h>
#include <orlix_db/cardtypes.h>
#include <orlix_db/deposit.h>
#include <orlix_db/lending_checks.h>
#include <orlix_db/members.h>

#include <cstring>

namespace desk {
namespace {

// The day the operations check a card on: now at 00:00:00.
std::uint64_t dayOf(std::uint64_t now) {
  return TDateTime(now).setTime(0, 0, 0).asUInt64();
}

QString expiredText(const tmember_record &member) {
  const TDateTime end(member.cardendtime);
  return formatText("会员卡已经过期（有效期至%04u-%02u-%02u），请先充值再借阅或消费", end.year(),
                    end.month(), end.day());
}

// most comes from the card's type, or 0 when the type is missing, and room never goes below 0.
// E.g. most 5, borrowed 3 and listed 4 give room 2 and "请删除2本".
QString tooManyText(const tmember_record &member, int listed) {
  const tcardtype_record *type = cardtypes_record(member.cardtype);
  const int most = type ? type->maxbookskeep : 0;
  const int room = std::max(0, most - member.borrowbooks);
  if (room == 0)
    return formatText("会员已借满%d本（已借%d本），请先还书", most, member.borrowbooks);
  if (member.borrowbooks == 0)
    return formatText("本卡最多可借%d本：本次列出%d本，请删除%d本", room, listed, listed - room);
  return formatText("会员已借%d本，最多还可借%d本：本次列出%d本，请删除%d本", member.borrowbooks,
                    room, listed, listed - room);
}

// The message depends on book.borrower. If it is this member, the book is already lent to them.
// Another person is looked up by ID and named, or called "（未知会员）" when not found.
QString bookText(const tbook_record &book, const tmember_record &member) {
  const QString title = formatText("《%s》(编号 %s)", book.bookname.c_str(), book.libiid.c_str());
  const GUID none{};
  if (std::memcmp(&book.borrower, &none, sizeof none) == 0)
    return title + QStringLiteral("不在馆，不能借出；请删除这本书");
  if (std::memcmp(&book.borrower, &member.personid, sizeof none) == 0)
    return title + QStringLiteral("已经借给这位会员；请删除这本书");
  const QString holder =
      library::findByPersonID(book.borrower).value_or(QStringLiteral("（未知会员）"));
  return title + formatText("已借给会员 %s；请删除这本书", DESK_UTF8(holder));
}

} // namespace

std::vector<ChainProblem> lendingProblems(const tmember_record &member,
                                          const std::vector<std::int64_t> &bookIIDs,
                                          std::uint64_t now) {
  std::vector<ChainProblem> problems;
  const int listed = int(bookIIDs.size());
  // listed is passed so that the card check can report too many books for this loan.
  const int card = orlix_internal::member_account_check_valid(
      &member, member.cardid.c_str(), member.cardtype, dayOf(now), listed, nullptr, 0);
  if (card == CARD_CHECK_EXPIRED) problems.push_back({0, expiredText(member)});
  if (card == CARD_CHECK_TOO_MANY_BOOKS) problems.push_back({0, tooManyText(member, listed)});
  // Without books, only the card is checked and the books table is not opened.
  if (bookIIDs.empty()) return problems;
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  // When the table cannot be created, only the card problems are returned.
  if (!books) return problems;
  for (std::int64_t iid : bookIIDs) {
    const auto *book = static_cast<const tbook_record *>(books->readRecord(iid));
    // A missing record, or a book whose book_on_shelf is not 1, gives one problem keyed by its
    // IID.
    if (!book)
      problems.push_back({iid, QStringLiteral("列表中有一本书已不在书库中（可能已被删除）；"
                                              "请删除这本书")});
    else if (book_on_shelf(book) != 1)
      problems.push_back({iid, bookText(*book, member)});
  }
  return problems;
}

// No books and no items are passed, so only expiry produces a message.
QString cardProblem(const tmember_record &member, std::uint64_t now) {
  const int card = orlix_internal::member_account_check_valid(
      &member, member.cardid.c_str(), member.cardtype, dayOf(now), 0, nullptr, 0);
  return card == CARD_CHECK_EXPIRED ? expiredText(member) : QString();
}

QString consumeProblem(const tmember_record &member, const tproduct_consumeitem &item,
                       std::uint64_t now) {
  // A copy with quantity 1 checks whether one more use is left.
  tproduct_consumeitem one = item;
  one.quantity = 1;
  const int card = orlix_internal::member_account_check_valid(
      &member, member.cardid.c_str(), member.cardtype, dayOf(now), 0, &one, 1);
  if (card == CARD_CHECK_EXPIRED) return expiredText(member);
  if (card == CARD_CHECK_PRODUCT_USED_UP) {
    // An unknown product gives an empty name in the message.
    const QString name = library::product_getname(item.producttypeid).value_or(QString());
    return formatText("“%s”的次数已经用完，请先充值或选择其他活动", DESK_UTF8(name));
  }
  return {};
}

QString chargeProblem(const tmember_record &member, int payment, int units,
                      std::uint64_t newEndTime, int discount, std::uint64_t now) {
  if (orlix_internal::account_charge_check(&member, payment, units, newEndTime, discount, now))
    return {};
  KEL_Log_Info("chargeProblem(),the charge would be refused:%s",
               DESK_UTF8(library::lastErrorText()));
  // Every error code other than the two named ones gives the amount-mismatch message.
  switch (getLastErrorCode()) {
  case KEL_ERROR_INVALID_CARD_TYPE:
    return QStringLiteral("会员卡类型不存在，无法充值；请先在“会员卡类型管理”中设置");
  case KEL_ERROR_TIME_ORDER:
    return QStringLiteral("到期时间已变化（日期已过了一天），请取消后重新充值");
  default:
    return QStringLiteral("金额与充值数量不符（原价 = 应付 + 折扣），请检查充值数量和折扣");
  }
}

} // namespace desk
