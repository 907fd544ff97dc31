/*
 * Turns a failed library call into a Chinese message for the desk user, naming the field at fault
 * where one is known. libraryReason picks a handler by operation. Most handlers match the
 * operation's own result first and pass everything else to codeReason, which matches the error
 * code and ends in databaseReason. Lookups in ReasonLookups may be unset; ask turns an unset one
 * into no answer, and every branch that asks has a text to fall back on. Record checks and saves
 * also read the English error text, matching fragments case-insensitively in a fixed order.
 */
#include "library_reasons.h"

#include <kel_common/error_codes.h>
#include <orlix_db/operation_results.h>

namespace desk {
namespace {

// Value must be named by the caller because it cannot be deduced. An unset lookup, one that tests
// false, is never called.
template <typename Value, typename Lookup, typename... Args>
std::optional<Value> ask(const Lookup &lookup, Args &&...args) {
  if (!lookup) return std::nullopt;
  return lookup(std::forward<Args>(args)...);
}

// A substring test that ignores case, so callers must test longer fragments before shorter ones
// that they contain.
bool mentions(const LibraryFailure &failure, const char *words) {
  return failure.text.contains(QLatin1String(words), Qt::CaseInsensitive);
}

// A write the library file did not take, for no reason the desk can name
// better: the file's own problem when it has one.
LibraryReason databaseReason(const LibraryFailure &failure, const ReasonLookups &lookups) {
  // Order: a lock or busy mention first, then a non-empty writeProblem for the file, then the
  // generic text.
  if (mentions(failure, "locked") || mentions(failure, "busy"))
    return {QStringLiteral("图书馆的数据库文件正被另一个程序使用，请等它结束后再做一次")};
  if (const auto problem = ask<QString>(lookups.writeProblem); problem && !problem->isEmpty())
    return {*problem};
  return {QStringLiteral("数据库没有接受这次修改（详情已写入日志）")};
}

LibraryReason cardReason(const LibraryFailure &failure, const FailureSubject &subject,
                         const ReasonLookups &lookups) {
  switch (failure.code) {
  case KEL_ERROR_CARD_EXPIRED:
    return {QStringLiteral("会员卡已经过期，请先为会员充值续卡")};
  case KEL_ERROR_TOO_MANY_BOOKS:
    // Example: a card type allowing 5 books gives 会员已借满 5 本. An unset lookup or unknown type gives
    // the text without a number.
    if (const auto most = ask<int>(lookups.maxBooksKept, subject.cardType))
      return {QStringLiteral("会员已借满 %1 本，请先还书再借").arg(*most)};
    return {QStringLiteral("会员已借满本卡允许的书，请先还书再借")};
  case KEL_ERROR_PRODUCT_USED_UP:
    return {QStringLiteral("这项活动的次数已经用完，请先充值")};
  case KEL_ERROR_NO_MEMBER:
    return {QStringLiteral("找不到持这张卡的会员，请确认卡号")};
  // Any other code under a card refusal gets the general card text, not codeReason.
  default:
    return {QStringLiteral("会员卡现在不能使用，请查看会员的卡类型和到期日期")};
  }
}

LibraryReason bookAwayReason(const FailureSubject &subject, const ReasonLookups &lookups) {
  // Only the first away book found is named, even when several are away.
  const auto away = ask<BookAway>(lookups.firstBookAway, subject.bookIIDs);
  if (!away) return {QStringLiteral("有一本书不在馆（已借出），请从这次借书中去掉这本书")};
  const QString book = QStringLiteral("《%1》（%2）").arg(away->title, away->libraryNumber);
  if (away->holderName.isEmpty())
    return {book + QStringLiteral("不在馆，请从这次借书中去掉这本书")};
  return {book + QStringLiteral("已借给会员 %1，请先办理还书，或从这次借书中去掉这本书")
                     .arg(away->holderName)};
}

// Shared by lending and return for a book that no longer exists.
const QString kBookGone =
    QStringLiteral("有一本书已不在图书馆的数据里（可能刚被删除），请刷新后重新扫描");
const QString kCardTypeInvalid =
    QStringLiteral("会员的卡类型无效，请先在会员资料里为会员选一个卡类型");

// What the error code alone tells, for a result the operation's own table
// does not name.
LibraryReason codeReason(const LibraryFailure &failure, const FailureSubject &subject,
                         const ReasonLookups &lookups) {
  switch (failure.code) {
  case KEL_ERROR_CARD_EXPIRED:
  // The four card codes reuse cardReason, so a card refusal reads the same whether it arrives as
  // an operation result or as a bare code.
  case KEL_ERROR_TOO_MANY_BOOKS:
  case KEL_ERROR_PRODUCT_USED_UP:
  case KEL_ERROR_NO_MEMBER:
    return cardReason(failure, subject, lookups);
  case KEL_ERROR_BOOK_STATE:
    return {QStringLiteral("书的状态不对（不在馆或已借出），请刷新后再试")};
  case KEL_ERROR_AMOUNTS_MISMATCH:
    return {QStringLiteral("金额对不上：数量乘单价应等于实收加优惠，请核对金额")};
  case KEL_ERROR_TIME_ORDER:
    return {QStringLiteral("日期的先后不对，请检查填写的日期")};
  case KEL_ERROR_INVALID_CARD_TYPE:
    return {kCardTypeInvalid};
  case KEL_ERROR_FOLDER_NOT_FOUND:
    return {QStringLiteral("所选的分类已不存在，请刷新后另选分类")};
  case KEL_ERROR_INVALID_PARAMS:
    return {QStringLiteral("要处理的记录不存在或不完整，请刷新后再试")};
  case KEL_ERROR_CANCELLED:
    return {QStringLiteral("已经取消")};
  // Every code not listed here, including unknown ones, ends in databaseReason.
  default:
    return databaseReason(failure, lookups);
  }
}

LibraryReason lendingReason(const LibraryFailure &failure, const FailureSubject &subject,
                            const ReasonLookups &lookups) {
  switch (failure.result) {
  case BORROW_BAD_ARGUMENTS:
    return {QStringLiteral("没有会员卡号或没有书，请重新扫描会员卡和书")};
  case BORROW_DUE_TOO_EARLY:
    return {QStringLiteral("归还日期不晚于借书时间，请把归还日期改到以后")};
  case BORROW_NO_MEMBER:
    return {QStringLiteral("找不到卡号为 %1 的会员，请确认卡号").arg(subject.cardNumber)};
  // Reads failure.code to tell which card rule refused.
  case BORROW_CARD_REFUSED:
    return cardReason(failure, subject, lookups);
  case BORROW_BOOK_NOT_ON_SHELF:
    return bookAwayReason(subject, lookups);
  case BORROW_NO_BOOK:
    return {kBookGone};
  default:
    return codeReason(failure, subject, lookups);
  }
}

LibraryReason returnReason(const LibraryFailure &failure, const FailureSubject &subject,
                           const ReasonLookups &lookups) {
  switch (failure.result) {
  case RETURN_BAD_ARGUMENTS:
    return {QStringLiteral("没有选择要还的书，请重新选择")};
  case RETURN_NO_BOOK:
    return {kBookGone};
  case RETURN_BOOK_NOT_LENT:
    return {QStringLiteral("有一本书不在这位会员的借阅中（已经还了，或借给了别人），请刷新后再还")};
  default:
    return codeReason(failure, subject, lookups);
  }
}

LibraryReason chargeReason(const LibraryFailure &failure, const FailureSubject &subject,
                           const ReasonLookups &lookups) {
  switch (failure.result) {
  case CHARGE_NO_MEMBER:
    return {QStringLiteral("找不到这位会员，或会员没有卡号，请先在会员资料里填写卡号")};
  case CHARGE_CHECK_FAILED:
    // Only a time-order code gets the charge-specific date text; other codes under a failed check
    // are read as codeReason would.
    if (failure.code == KEL_ERROR_TIME_ORDER)
      return {QStringLiteral("新的到期日期不对，请用窗口建议的日期")};
    return codeReason(failure, subject, lookups);
  default:
    return codeReason(failure, subject, lookups);
  }
}

LibraryReason consumeReason(const LibraryFailure &failure, const FailureSubject &subject,
                            const ReasonLookups &lookups) {
  switch (failure.result) {
  case CONSUME_BAD_ARGUMENTS:
    return {QStringLiteral("没有选择活动，或会员没有卡号")};
  case CONSUME_CARD_REFUSED:
    return cardReason(failure, subject, lookups);
  case CONSUME_NO_ALLOWANCE:
    return {QStringLiteral("会员没有购买这项活动，请先充值购买")};
  case CONSUME_NO_USE_LEFT:
    return {QStringLiteral("会员卡的次数已经用完，请先充值")};
  default:
    return codeReason(failure, subject, lookups);
  }
}

LibraryReason renewReason(const LibraryFailure &failure, const FailureSubject &subject,
                          const ReasonLookups &lookups) {
  switch (failure.result) {
  case RENEW_NO_MEMBER:
    return {QStringLiteral("找不到这位会员，请刷新列表后重试。")};
  case RENEW_CARD_EXPIRED:
    return {QStringLiteral("会员卡已过期，不能续借。请先为会员充值续卡。")};
  case RENEW_NOT_LENT:
    return {QStringLiteral("这本书不在该会员的借阅中（可能已经归还），请刷新列表后重试。")};
  case RENEW_LIMIT_REACHED:
    return {QStringLiteral("每次借阅最多续借%1次，已达上限。请归还后重新借阅。")
                .arg(subject.maxRenewals)};
  case RENEW_OVERDUE_TOO_LONG:
    return {QStringLiteral("已超期%1天以上，不能续借。请先归还。").arg(subject.renewOverdueDays)};
  default:
    // Example: a time-order code gives 续借没有保存到数据库：日期的先后不对，请检查填写的日期.
    const LibraryReason database = codeReason(failure, subject, lookups);
    return {QStringLiteral("续借没有保存到数据库：") + database.text};
  }
}

// A record the validity check refused; the library's text names the field.
LibraryReason invalidRecordReason(const LibraryFailure &failure) {
  // Order matters: the typename tests come before the bare cardtype test, 'total quantity is too
  // small' comes before 'total quantity', and 'member name' comes before 'member'. Example: a text
  // mentioning both 'producttype id' and 'cardtype' gets the activity message.
  if (mentions(failure, "member name"))
    return {QStringLiteral("请填写会员姓名"), FaultField::MemberName};
  if (mentions(failure, "cardtype:typename"))
    return {QStringLiteral("请填写卡类型的名称"), FaultField::CardTypeName};
  if (mentions(failure, "producttype:typename"))
    return {QStringLiteral("请填写活动产品的名称"), FaultField::ProductTypeName};
  if (mentions(failure, "typename is longer"))
    return {QStringLiteral("名称太长（最多512个字），请改短"), FaultField::ProductTypeName};
  if (mentions(failure, "producttype id")) return {QStringLiteral("活动类型无效，请选择一个活动")};
  if (mentions(failure, "cardtype")) return {QStringLiteral("卡类型无效，请选择一个卡类型")};
  if (mentions(failure, "total quantity is too small"))
    return {QStringLiteral("剩余不能多于总数，请改小剩余或改大总数")};
  if (mentions(failure, "total quantity")) return {QStringLiteral("总数必须大于0")};
  if (mentions(failure, "expired time")) return {QStringLiteral("过期时间太早，请改到以后")};
  if (mentions(failure, "consumetime")) return {QStringLiteral("请填写消费时间")};
  if (mentions(failure, "member")) return {QStringLiteral("记录没有对应的会员")};
  return {QStringLiteral("填写的内容不完整或无效，请检查后再保存")};
}

// A record the table did not take: first what the desk can tell from the
// values (a card number or 馆内编号 another record holds), whatever text the
// engine gave, then the error code.
LibraryReason saveReason(const LibraryFailure &failure, const FailureSubject &subject,
                         const ReasonLookups &lookups) {
  // An invalid-record code skips the lookups. Otherwise an empty card number or 馆内编号 skips its own
  // lookup, and recordIID stops the saved record from matching itself.
  if (failure.code == KEL_ERROR_INVALID_RECORD) return invalidRecordReason(failure);
  if (!subject.cardNumber.isEmpty()) {
    if (const auto holder =
            ask<QString>(lookups.memberWithCard, subject.cardNumber, subject.recordIID))
      return {QStringLiteral("该卡号已被会员 %1 使用，请换一个卡号").arg(*holder),
              FaultField::MemberCardNumber};
  }
  if (!subject.libraryNumber.isEmpty()) {
    if (const auto title =
            ask<QString>(lookups.bookWithNumber, subject.libraryNumber, subject.recordIID))
      return {QStringLiteral("馆内编号 %1 已被《%2》使用，请换一个编号")
                  .arg(subject.libraryNumber, *title),
              FaultField::BookLibraryNumber};
  }
  // Index names in the engine's text give the same field without a holder name, used when the
  // lookups are unset or found no other record.
  if (mentions(failure, "members.cardid"))
    return {QStringLiteral("该卡号已被别的会员使用，请换一个卡号"), FaultField::MemberCardNumber};
  if (mentions(failure, "books.libiid"))
    return {QStringLiteral("这个馆内编号已被别的书使用，请换一个编号"),
            FaultField::BookLibraryNumber};
  if (mentions(failure, "producttypes.typename"))
    return {QStringLiteral("已有名为“%1”的活动产品，请换一个名称").arg(subject.typeName),
            FaultField::ProductTypeName};
  switch (failure.code) {
  case KEL_ERROR_BOOK_STATE:
    return {QStringLiteral("新书必须是在馆的书")};
  case KEL_ERROR_NO_MEMBER:
    return {QStringLiteral("找不到这位会员（可能刚被删除），请刷新列表")};
  case KEL_ERROR_ATTACH_NO_DATA:
  case KEL_ERROR_ATTACH_KIND:
  case KEL_ERROR_ATTACH_OPERATION:
  case KEL_ERROR_ATTACHS_NOT_ADDED:
    return {QStringLiteral("图片没有保存下来，请换一张图片再试")};
  default:
    return codeReason(failure, subject, lookups);
  }
}

LibraryReason folderReason(const LibraryFailure &failure, const FailureSubject &subject,
                           const ReasonLookups &lookups) {
  switch (failure.code) {
  case KEL_ERROR_MOVE_FOLDER:
    // A mention of 'target' separates a move into the folder's own subtree from a folder that is
    // gone.
    if (mentions(failure, "target"))
      return {QStringLiteral("不能把分类移到它自己或它的下级分类里，请另选一个上级分类")};
    return {QStringLiteral("要移动的分类已不存在，请刷新后再试")};
  case KEL_ERROR_FOLDER_NOT_FOUND:
    return {QStringLiteral("上级分类已不存在，请刷新后再试")};
  case KEL_ERROR_EMPTY_TITLE:
    return {QStringLiteral("请填写分类的名称")};
  default:
    return codeReason(failure, subject, lookups);
  }
}

LibraryReason moveReason(const LibraryFailure &failure, const FailureSubject &subject,
                         const ReasonLookups &lookups) {
  // In a move of records, both folder codes mean that the destination has gone.
  if (failure.code == KEL_ERROR_FOLDER_NOT_FOUND || failure.code == KEL_ERROR_MOVE_FOLDER)
    return {QStringLiteral("目标分类或标签已不存在，请刷新后再试")};
  return codeReason(failure, subject, lookups);
}

} // namespace

LibraryReason libraryReason(LibraryOperation operation, const LibraryFailure &failure,
                            const FailureSubject &subject, const ReasonLookups &lookups) {
  switch (operation) {
  case LibraryOperation::Lending:
    return lendingReason(failure, subject, lookups);
  case LibraryOperation::Return:
    return returnReason(failure, subject, lookups);
  case LibraryOperation::Charge:
    return chargeReason(failure, subject, lookups);
  case LibraryOperation::Consume:
    return consumeReason(failure, subject, lookups);
  case LibraryOperation::Renew:
    return renewReason(failure, subject, lookups);
  case LibraryOperation::CheckRecord:
    return invalidRecordReason(failure);
  case LibraryOperation::SaveRecord:
    return saveReason(failure, subject, lookups);
  case LibraryOperation::FolderChange:
    return folderReason(failure, subject, lookups);
  case LibraryOperation::MoveRecords:
    return moveReason(failure, subject, lookups);
  case LibraryOperation::DeleteRecords:
    // Deletions have no result table of their own, so they go straight to codeReason.
    return codeReason(failure, subject, lookups);
  }
  // Reached only for an operation value outside the listed cases.
  return codeReason(failure, subject, lookups);
}

} // namespace desk
