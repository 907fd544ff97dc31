/*
 * Tests book_renew on the circulation fixture. SetUp gives two members month cards valid to the
 * end of June, adds one book, and lends it to kReader on 2026-03-06, due at the end of 2026-03-20.
 * The renew helper builds the member's GUID and card text "C<seed>" from a seed. Its default rules
 * {14, 2, 3} act, as the cases show, as a 14-day period, at most 2 renewals, and 3 days of allowed
 * lateness. A successful renewal rewrites the single lending row and adds one log entry. Each
 * refusal must leave the database snapshot and the log unchanged.
 */
#include "orlix_db/renewal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "circulation_fixture.h"
#include "named_cases.h"
#include "orlix_db/circulation.h"

namespace {

using orlix_test::PrintTo;
using namespace circulation_test;

// The end day of both regular members' cards, well after every renewal time used here.
constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);

// Members, by GUID seed.
enum : unsigned char { kReader = 21, kExpired = 22, kOther = 23 };

class RenewalTest : public LibraryFixture {
protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    addMember(kReader, kMonthCard, kJuneEnd);
    addMember(kOther, kMonthCard, kJuneEnd);
    book_ = addBook("renewed");
    // Every test starts with this open lending of book_ by kReader, due at the end of 2026-03-20.
    lend(kReader, book_, endOfDay(2026, 3, 20), at(2026, 3, 6, 9, 0, 0));
  }

  // book_borrow takes an array of book IDs with its count, here a single book. Because of the
  // ASSERT, a failed borrow ends only this helper; the test then goes on and fails later.
  static void lend(unsigned char member, int64_t book, uint64_t due, uint64_t time) {
    const GUID person = guidOf(member);
    const std::string card = "C" + std::to_string(member);
    ASSERT_EQ(book_borrow(&book, 1, due, &person, card.c_str(), "", time), BORROW_DONE)
        << errorText();
  }

  // The card text is derived from the member seed, so seed 21 uses card "C21", matching the text
  // in the log check.
  static int renew(unsigned char member, int64_t book, uint64_t time, uint64_t *newDue = nullptr,
                   trenewal_rules rules = {14, 2, 3}) {
    const GUID person = guidOf(member);
    const std::string card = "C" + std::to_string(member);
    return book_renew(book, &person, card.c_str(), &rules, time, newDue);
  }

  // The callback sets value to the first column of each row it is given, so with several rows the
  // last one wins; a NULL column reads as an empty string.
  static std::string text(const std::string &sql) {
    std::string value;
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      const unsigned char *column = sqlite3_column_text(row, 0);
      *static_cast<std::string *>(arg) = column ? reinterpret_cast<const char *>(column) : "";
      return 0;
    };
    EXPECT_GE(db()->execRows(sql.c_str(), nullptr, 0, onRow, &value), 0) << sql;
    return value;
  }

  // Reads one column of book_'s lending row, action=0. Renewal only updates that row, so this
  // query keeps matching exactly one row.
  int64_t lendingColumn(const char *column) const {
    return scalar(std::string("SELECT ") + column +
                  " FROM his WHERE action=0 AND bookid=" + std::to_string(book_));
  }

  int64_t book_ = 0;
};

TEST_F(RenewalTest, MovesTheDueDateOnAndCountsTheRenewal) {
  uint64_t due = 0;
  // kNow lies before the due date 2026-03-20, so 20 March plus 14 days gives 3 April.
  EXPECT_EQ(renew(kReader, book_, kNow, &due), RENEW_DONE) << errorText();
  // Renewed early: one period after the old due date, not after today.
  EXPECT_EQ(due, endOfDay(2026, 4, 3));
  // rtime holds the new due date, while the column named due counts the renewals: 1 here and 2
  // after the next one.
  EXPECT_EQ(uint64_t(lendingColumn("rtime")), due);
  EXPECT_EQ(lendingColumn("due"), 1);
  EXPECT_EQ(lendingColumn("status"), 0);
  // Still one history row: a renewal updates the lending and adds no row of its own.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM his"), 1);

  // 5 April is two days after the due date of 3 April; 5 plus 14 days gives 19 April.
  EXPECT_EQ(renew(kReader, book_, at(2026, 4, 5, 11, 0, 0), &due), RENEW_DONE) << errorText();
  // Renewed two days late: one period from the day of the renewal.
  EXPECT_EQ(due, endOfDay(2026, 4, 19));
  EXPECT_EQ(lendingColumn("due"), 2);
}

TEST_F(RenewalTest, EachRenewalIsOneLogEntry) {
  ASSERT_EQ(renew(kReader, book_, kNow), RENEW_DONE) << errorText();
  ASSERT_EQ(renew(kReader, book_, kNow), RENEW_DONE) << errorText();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM logtb"), 2);
  // The second renewal from kNow: the first moved the due date to 3 April, and 3 plus 14 days
  // gives 17 April, which the text shows with the count 2.
  EXPECT_EQ(text("SELECT description FROM logtb ORDER BY IID DESC LIMIT 1"),
            "member 21(C21) 续借 \"renewed\",编号 \"Lrenewed\"，第2次续借，归还日期：2026-04-17");
  // The log time is the time passed to book_renew, not the clock.
  EXPECT_EQ(uint64_t(scalar("SELECT logtime FROM logtb ORDER BY IID LIMIT 1")), kNow);
}

// One refused renewal. renewalsBefore successful renewals first set up the state, and result and
// errorCode are what the refused call must give.
struct Refusal {
  const char *name;
  unsigned char member;
  int renewalsBefore;
  uint64_t time;
  int result;
  int errorCode;
};

class RenewalRefusalTest : public RenewalTest, public testing::WithParamInterface<Refusal> {};

TEST_P(RenewalRefusalTest, ChangesNothing) {
  const Refusal &refusal = GetParam();
  // This card ended on 9 March, before kNow, but the lending was made on 1 March while the card
  // was still valid.
  addMember(kExpired, kMonthCard, endOfDay(2026, 3, 9));
  const int64_t expiredBook = addBook("expired");
  lend(kExpired, expiredBook, endOfDay(2026, 3, 20), at(2026, 3, 1));
  for (int i = 0; i < refusal.renewalsBefore; ++i)
    ASSERT_EQ(renew(kReader, book_, kNow), RENEW_DONE) << errorText();
  const Snapshot before = snapshot();
  const int64_t logRows = scalar("SELECT COUNT(*) FROM logtb");
  // The expired member tries its own book; every other case tries kReader's book.
  const int64_t book = refusal.member == kExpired ? expiredBook : book_;
  EXPECT_EQ(renew(refusal.member, book, refusal.time), refusal.result);
  EXPECT_EQ(getLastErrorCode(), refusal.errorCode);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM logtb"), logRows);
}

// NotTheBorrower has a valid card but tries kReader's book, giving RENEW_NOT_LENT. NotAMember uses
// seed 99, which no test adds. CaseName names each case.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenewalRefusalTest,
    testing::Values(Refusal{"LimitReached", kReader, 2, kNow, RENEW_LIMIT_REACHED, 44},
                    // Due 2026-03-20: four days late is beyond the three days allowed,
                    // three days late is not.
                    Refusal{"OverdueTooLong", kReader, 0, at(2026, 3, 24, 9),
                            RENEW_OVERDUE_TOO_LONG, 34},
                    Refusal{"ExpiredCard", kExpired, 0, kNow, RENEW_CARD_EXPIRED, 37},
                    Refusal{"NotTheBorrower", kOther, 0, kNow, RENEW_NOT_LENT, 36},
                    Refusal{"NotAMember", 99, 0, kNow, RENEW_NO_MEMBER, 35}),
    orlix_test::CaseName());

TEST_F(RenewalTest, OverdueWithinTheAllowanceIsRenewed) {
  uint64_t due = 0;
  // 23 March is exactly three days late, which is still allowed. Since the renewal is late, the
  // period counts from its own day: 23 plus 14 days gives 6 April.
  EXPECT_EQ(renew(kReader, book_, at(2026, 3, 23, 9), &due), RENEW_DONE) << errorText();
  EXPECT_EQ(due, endOfDay(2026, 4, 6));
}

TEST_F(RenewalTest, AReturnedBookIsNotRenewed) {
  const GUID person = guidOf(kReader);
  // Once the book is returned, there is no open lending, so the refusal matches the one for a
  // member who never borrowed it.
  ASSERT_EQ(book_return(&book_, 1, &person, "C21", ""), RETURN_DONE);
  EXPECT_EQ(renew(kReader, book_, kNow), RENEW_NOT_LENT);
  EXPECT_EQ(getLastErrorCode(), 36);
}

TEST_F(RenewalTest, RefusesBadArguments) {
  const GUID person = guidOf(kReader);
  // A zero period is refused even though the renewal limit is valid.
  const trenewal_rules noPeriod{0, 2, 0};
  EXPECT_EQ(book_renew(book_, &person, "C21", &noPeriod, kNow, nullptr), RENEW_BAD_ARGUMENTS);
  EXPECT_EQ(book_renew(book_, &person, "C21", nullptr, kNow, nullptr), RENEW_BAD_ARGUMENTS);
  EXPECT_EQ(book_renew(book_, &person, "", &noPeriod, kNow, nullptr), RENEW_BAD_ARGUMENTS);
  // Only the code of the last refused call, the empty card text, is checked.
  EXPECT_EQ(getLastErrorCode(), 1);
}

} // namespace
