// The desk's reasons table: what the librarian reads for each refusal of the
// library, with fixed look-ups standing in for the open library.
#include "library_reasons.h"

#include <kel_common/error_codes.h>
#include <orlix_db/operation_results.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace desk {
namespace {

// Each callback answers only the inputs listed here and returns nullopt for all others. The owner
// look-ups skip the record whose id equals `except`. For example, "L-1" with except 4 names 小熊,
// but with except 1 it finds nothing. That is why BookKeepingItsOwnNumberIsNoConflict gets the
// generic database sentence.
ReasonLookups fixedLookups() {
  ReasonLookups lookups;
  // Card "C9" belongs to 小红 unless the record being checked has id 9.
  // CardNumberHeldByAnotherMember leaves recordIID unset and expects 小红 to be named.
  lookups.memberWithCard = [](const QString &card, std::int64_t except) -> std::optional<QString> {
    if (card == QStringLiteral("C9") && except != 9) return QStringLiteral("小红");
    return std::nullopt;
  };
  lookups.bookWithNumber = [](const QString &number,
                              std::int64_t except) -> std::optional<QString> {
    if (number == QStringLiteral("L-1") && except != 1) return QStringLiteral("小熊");
    return std::nullopt;
  };
  // Only two book lists are recognised. With {5, 1}, the second id is 1, so the answer is 小熊/L-1
  // held by 小红. With {2}, the answer is 月亮/L-2 with an empty holder. The expected texts show that
  // an empty holder drops the "lent to" clause and the return advice.
  lookups.firstBookAway = [](const std::vector<std::int64_t> &books) -> std::optional<BookAway> {
    if (books.size() == 2 && books[1] == 1)
      return BookAway{QStringLiteral("小熊"), QStringLiteral("L-1"), QStringLiteral("小红")};
    if (books.size() == 1 && books[0] == 2)
      return BookAway{QStringLiteral("月亮"), QStringLiteral("L-2"), QString()};
    return std::nullopt;
  };
  // Card type 1 keeps at most 3 books, which gives "已借满 3 本". Any other type, such as 7, gets
  // nullopt and the limit sentence without a number.
  lookups.maxBooksKept = [](std::int64_t cardType) -> std::optional<int> {
    if (cardType == 1) return 3;
    return std::nullopt;
  };
  // An empty string means there is no file problem to report.
  // TheFileProblemComesBeforeTheGenericSentence replaces this callback.
  lookups.writeProblem = [] { return QString(); };
  return lookups;
}

// One table row. `name` is used both as the gtest instance name and as PrintTo's output. `field`
// defaults to None, so rows that leave it out expect no input field to be marked.
struct ReasonCase {
  const char *name;
  LibraryOperation operation;
  LibraryFailure failure;
  FailureSubject subject;
  const char *expected;
  FaultField field = FaultField::None;
};

// gtest calls this overload to print the parameter in failure messages. Without it, gtest would
// print a byte dump of the struct.
void PrintTo(const ReasonCase &reasonCase, std::ostream *out) {
  *out << reasonCase.name;
}

class LibraryReasonTable : public testing::TestWithParam<ReasonCase> {};

// Every row gets a fresh set of fixed look-ups. toStdString yields UTF-8, so the expected values
// are compared as UTF-8 narrow literals.
TEST_P(LibraryReasonTable, SaysWhatWentWrongAndWhatToDo) {
  const ReasonCase &reasonCase = GetParam();
  const LibraryReason reason =
      libraryReason(reasonCase.operation, reasonCase.failure, reasonCase.subject, fixedLookups());
  EXPECT_EQ(reason.text.toStdString(), reasonCase.expected);
  EXPECT_EQ(reason.field, reasonCase.field);
}

// Builds the refusal from the engine's result, its error code and its own English text, in
// LibraryFailure's member order. The text is converted from UTF-8.
LibraryFailure failure(int result, int code, const char *text) {
  return {result, code, QString::fromUtf8(text)};
}

// The designated initializers on FailureSubject must follow its declaration order. For example,
// libraryNumber comes before recordIID. Two of the SaveRecord rows carry the neutral engine text
// "db operation failed", yet one still names the conflict, so the wording comes from the look-ups
// and not from the engine's text. The last lambda turns each row's name into the test name, so
// names must be unique and made only of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, LibraryReasonTable,
    testing::Values(
        ReasonCase{"LendingCardExpired",
                   LibraryOperation::Lending,
                   failure(BORROW_CARD_REFUSED, KEL_ERROR_CARD_EXPIRED, "card expired"),
                   {.cardNumber = QStringLiteral("C9"), .cardType = 1},
                   "会员卡已经过期，请先为会员充值续卡"},
        ReasonCase{"LendingLimitNamesTheNumber",
                   LibraryOperation::Lending,
                   failure(BORROW_CARD_REFUSED, KEL_ERROR_TOO_MANY_BOOKS,
                           "books keeped has reach maximum number"),
                   {.cardNumber = QStringLiteral("C9"), .cardType = 1},
                   "会员已借满 3 本，请先还书再借"},
        ReasonCase{"LendingLimitOfUnknownCardType",
                   LibraryOperation::Lending,
                   failure(BORROW_CARD_REFUSED, KEL_ERROR_TOO_MANY_BOOKS,
                           "books keeped has reach maximum number"),
                   {.cardType = 7},
                   "会员已借满本卡允许的书，请先还书再借"},
        ReasonCase{
            "LendingBookLentToAnotherMember",
            LibraryOperation::Lending,
            failure(BORROW_BOOK_NOT_ON_SHELF, KEL_ERROR_BOOK_STATE, "book is not in storage"),
            {.bookIIDs = {5, 1}},
            "《小熊》（L-1）已借给会员 小红，请先办理还书，或从这次借书中去掉这本书"},
        ReasonCase{
            "LendingBookAwayWithoutHolder",
            LibraryOperation::Lending,
            failure(BORROW_BOOK_NOT_ON_SHELF, KEL_ERROR_BOOK_STATE, "book is not in storage"),
            {.bookIIDs = {2}},
            "《月亮》（L-2）不在馆，请从这次借书中去掉这本书"},
        ReasonCase{
            "LendingDueTooEarly",
            LibraryOperation::Lending,
            failure(BORROW_DUE_TOO_EARLY, KEL_ERROR_TIME_ORDER, "Return date time is too early"),
            {},
            "归还日期不晚于借书时间，请把归还日期改到以后"},
        ReasonCase{"LendingUnknownCard",
                   LibraryOperation::Lending,
                   failure(BORROW_NO_MEMBER, KEL_ERROR_NO_MEMBER, "member is not exist"),
                   {.cardNumber = QStringLiteral("C404")},
                   "找不到卡号为 C404 的会员，请确认卡号"},
        ReasonCase{
            "ReturnOfABookNotLent",
            LibraryOperation::Return,
            failure(RETURN_BOOK_NOT_LENT, KEL_ERROR_BOOK_STATE, "book is not lent to the member"),
            {},
            "有一本书不在这位会员的借阅中（已经还了，或借给了别人），请刷新后再还"},
        ReasonCase{"ChargeAmountsDoNotAddUp",
                   LibraryOperation::Charge,
                   failure(CHARGE_CHECK_FAILED, KEL_ERROR_AMOUNTS_MISMATCH, "account invalid"),
                   {},
                   "金额对不上：数量乘单价应等于实收加优惠，请核对金额"},
        ReasonCase{"ChargeWithInvalidCardType",
                   LibraryOperation::Charge,
                   failure(CHARGE_NOT_STORED, KEL_ERROR_INVALID_CARD_TYPE, "invalid cardtype"),
                   {},
                   "会员的卡类型无效，请先在会员资料里为会员选一个卡类型"},
        ReasonCase{"ConsumeUsedUp",
                   LibraryOperation::Consume,
                   failure(CONSUME_CARD_REFUSED, KEL_ERROR_PRODUCT_USED_UP, "product used up"),
                   {},
                   "这项活动的次数已经用完，请先充值"},
        ReasonCase{"ConsumeWithoutAllowance",
                   LibraryOperation::Consume,
                   failure(CONSUME_NO_ALLOWANCE, KEL_ERROR_INVALID_PARAMS, "no deposit"),
                   {},
                   "会员没有购买这项活动，请先充值购买"},
        ReasonCase{"RenewLimit",
                   LibraryOperation::Renew,
                   failure(RENEW_LIMIT_REACHED, KEL_ERROR_OTHER, "renewals reach maximum number"),
                   {.maxRenewals = 2},
                   "每次借阅最多续借2次，已达上限。请归还后重新借阅。"},
        ReasonCase{"CardNumberHeldByAnotherMember",
                   LibraryOperation::SaveRecord,
                   failure(-1, KEL_ERROR_DB_OPERATION, "UNIQUE constraint failed: members.cardid"),
                   {.cardNumber = QStringLiteral("C9")},
                   "该卡号已被会员 小红 使用，请换一个卡号",
                   FaultField::MemberCardNumber},
        ReasonCase{"LibraryNumberHeldByAnotherBookWhateverTheEngineSaid",
                   LibraryOperation::SaveRecord,
                   failure(-1, KEL_ERROR_DB_OPERATION, "db operation failed"),
                   {.libraryNumber = QStringLiteral("L-1"), .recordIID = 4},
                   "馆内编号 L-1 已被《小熊》使用，请换一个编号",
                   FaultField::BookLibraryNumber},
        ReasonCase{"BookKeepingItsOwnNumberIsNoConflict",
                   LibraryOperation::SaveRecord,
                   failure(-1, KEL_ERROR_DB_OPERATION, "db operation failed"),
                   {.libraryNumber = QStringLiteral("L-1"), .recordIID = 1},
                   "数据库没有接受这次修改（详情已写入日志）"},
        ReasonCase{
            "ProductTypeNameInUse",
            LibraryOperation::SaveRecord,
            failure(-1, KEL_ERROR_DB_OPERATION, "UNIQUE constraint failed: producttypes.typename"),
            {.typeName = QStringLiteral("故事会")},
            "已有名为“故事会”的活动产品，请换一个名称",
            FaultField::ProductTypeName},
        ReasonCase{"EmptyCardTypeName",
                   LibraryOperation::SaveRecord,
                   failure(0, KEL_ERROR_INVALID_RECORD, "cardtype:typename id is null"),
                   {},
                   "请填写卡类型的名称",
                   FaultField::CardTypeName},
        ReasonCase{"MoreLeftThanBought",
                   LibraryOperation::CheckRecord,
                   failure(0, KEL_ERROR_OTHER, "total quantity is too small"),
                   {},
                   "剩余不能多于总数，请改小剩余或改大总数"},
        ReasonCase{"FolderMovedIntoItself",
                   LibraryOperation::FolderChange,
                   failure(-1, KEL_ERROR_MOVE_FOLDER, "target folder is invalid."),
                   {},
                   "不能把分类移到它自己或它的下级分类里，请另选一个上级分类"},
        ReasonCase{"LibraryFileHeldElsewhere",
                   LibraryOperation::SaveRecord,
                   failure(-1, KEL_ERROR_DB_OPERATION, "database is locked"),
                   {},
                   "图书馆的数据库文件正被另一个程序使用，请等它结束后再做一次"}),
    [](const testing::TestParamInfo<ReasonCase> &info) { return std::string(info.param.name); });

// A non-empty writeProblem answer is returned as the whole text. It replaces whatever the code and
// result would otherwise have produced.
TEST(LibraryReasons, TheFileProblemComesBeforeTheGenericSentence) {
  ReasonLookups lookups = fixedLookups();
  lookups.writeProblem = [] { return QStringLiteral("磁盘已满"); };
  const LibraryReason reason = libraryReason(
      LibraryOperation::Lending,
      failure(BORROW_BOOK_NOT_CHANGED, KEL_ERROR_DB_OPERATION, "database or disk is full"), {},
      lookups);
  EXPECT_EQ(reason.text.toStdString(), "磁盘已满");
}

// Whatever the library answers, with whatever text, the reason is Chinese:
// the library's own words stay in the log.
TEST(LibraryReasons, NoOperationCodeOrResultShowsTheLibraryText) {
  // All ten operations are crossed with thirty codes and thirteen results (-12 to 0), which gives
  // 3900 calls.
  const LibraryOperation operations[] = {
      LibraryOperation::CheckRecord,  LibraryOperation::Lending,      LibraryOperation::Return,
      LibraryOperation::Charge,       LibraryOperation::Consume,      LibraryOperation::Renew,
      LibraryOperation::SaveRecord,   LibraryOperation::FolderChange, LibraryOperation::MoveRecords,
      LibraryOperation::DeleteRecords};
  const int codes[] = {0,  1,  15, 17, 18, 21, 22, 25, 27, 28, 29, 30, 31, 33, 34,
                       35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 48, 49, 99};
  // The pattern matches any ASCII letter. Digits, such as the renewal count 2, and Chinese
  // punctuation still pass.
  const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  for (const LibraryOperation operation : operations)
    for (const int code : codes)
      for (int result = -12; result <= 0; ++result) {
        // The engine text is always the same English phrase, so any letter in the reason means it
        // leaked through. The subject supplies the two renewal numbers and nothing else.
        const LibraryReason reason =
            libraryReason(operation, failure(result, code, "some engine words"),
                          {.maxRenewals = 2, .renewOverdueDays = 3}, fixedLookups());
        // Streaming the operation, code and result makes a failing combination identifiable among
        // the 3900.
        EXPECT_FALSE(reason.text.isEmpty()) << int(operation) << ' ' << code << ' ' << result;
        EXPECT_FALSE(reason.text.contains(latin))
            << int(operation) << ' ' << code << ' ' << result << ": " << reason.text.toStdString();
      }
}

} // namespace
} // namespace desk
