/*
 * Tests lending and taking back books through book_borrow and book_return against the fixture's
 * small library. LendingTest files five members whose cards and book counts differ, two books on
 * the shelf and one lent to kOtherReader. Scenarios name books by index, and bookIIDs turns these
 * into IIDs. Each refusal snapshots the books, members, his, deposit and consumes tables before
 * the call and expects them unchanged after it, so a refused call may leave no partial write.
 * Success cases read back the member's count, the book row and the history row. Triggers and
 * deleted rows make later steps of a call fail on purpose.
 */
#include "orlix_db/circulation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "circulation_fixture.h"
#include "named_cases.h"

namespace {

using orlix_test::PrintTo;
using namespace circulation_test;

// kNow is 10:00 on 2026-03-10, so a card ending the evening before is expired, while one ending at
// 23:59:59 of the same day is still valid (CardEndingToday succeeds).
constexpr uint64_t kYesterdayEnd = endOfDay(2026, 3, 9);
constexpr uint64_t kTodayEnd = endOfDay(2026, 3, 10);
constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);
// Fourteen days after kNow; the refusal cases pass kNow itself or an earlier time to reach
// BORROW_DUE_TOO_EARLY.
constexpr uint64_t kDue = at(2026, 3, 24, 10, 0, 0);

// Members of the lending scenarios, by GUID seed.
enum : unsigned char {
  // Each value is both the GUID seed and the card number "C<seed>" that addMember files; borrow
  // and giveBack rebuild both from it the same way.
  kReader = 1,      // month card until June, no books
  kExpired = 2,     // card ended yesterday
  kEndsToday = 3,   // card ends tonight
  // The stored count of 4 is set directly, with no book rows lent to this member; 4 + 2 exceeds
  // the card's limit of 5, while 4 + 1 reaches it exactly.
  kFourBooks = 4,   // year card (5 books at most), holding 4
  kOtherReader = 5, // holds the lent book
  // No member row is filed for 99, so its GUID and card "C99" match nothing.
  kStranger = 99,   // not a member
};
// Books of the scenarios, by index: 0 and 1 on the shelf, 2 lent to kOtherReader.
constexpr int kUnknownBook = -1;

// The books are filed in this order, so index 0 is "one", 1 is "two" and 2 is "lent"; addBook with
// a borrower clears the in-library status bit.
class LendingTest : public LibraryFixture {
protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    addMember(kReader, kMonthCard, kJuneEnd);
    addMember(kExpired, kMonthCard, kYesterdayEnd);
    addMember(kEndsToday, kMonthCard, kTodayEnd);
    addMember(kFourBooks, kYearCard, kJuneEnd, 0, 4);
    const GUID other = guidOf(kOtherReader);
    // The stored count of 1 agrees with the one book lent to this member.
    addMember(kOtherReader, kMonthCard, kJuneEnd, 0, 1);
    books_ = {addBook("one"), addBook("two"), addBook("lent", &other)};
  }

  // kUnknownBook becomes IID 9999, which the scenarios treat as a book the library does not have
  // (BORROW_NO_BOOK, RETURN_NO_BOOK).
  std::vector<int64_t> bookIIDs(const std::vector<int> &indexes) const {
    std::vector<int64_t> iids;
    for (int index : indexes)
      iids.push_back(index == kUnknownBook ? 9999 : books_[static_cast<size_t>(index)]);
    return iids;
  }

  // The remark "remark" and the time kNow passed here are what the success test looks for in the
  // history row.
  static int borrow(unsigned char member, const std::vector<int64_t> &iids, uint64_t due = kDue,
                    uint64_t time = kNow) {
    const GUID person = guidOf(member);
    const std::string card = "C" + std::to_string(member);
    return book_borrow(iids.data(), static_cast<int>(iids.size()), due, &person, card.c_str(),
                       "remark", time);
  }

  std::vector<int64_t> books_;
};

// books holds indexes for bookIIDs, and expected is handed to expectAnswer together with the
// actual result.
struct BorrowRefusal {
  const char *name;
  unsigned char member;
  std::vector<int> books;
  uint64_t due;
  orlix_test::Answer expected;
};

class BorrowRefusalTest : public LendingTest, public testing::WithParamInterface<BorrowRefusal> {};

// Equal snapshots show that an early refusal, or a refusal of the second book in the list, left
// the first book and the member's count untouched.
TEST_P(BorrowRefusalTest, FailsAndLeavesEveryTableAsItWas) {
  const BorrowRefusal &scenario = GetParam();
  const Snapshot before = snapshot();
  orlix_test::expectAnswer(borrow(scenario.member, bookIIDs(scenario.books), scenario.due),
                           scenario.expected);
  EXPECT_EQ(snapshot(), before);
}

// SameBookTwice gets the same answer as a book already lent. UnknownMember expects KEL_ERROR_NONE
// as its error code, unlike the other refusals.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, BorrowRefusalTest,
    testing::Values(
        BorrowRefusal{"SecondBookAlreadyLent",
                      kReader,
                      {0, 2},
                      kDue,
                      {BORROW_BOOK_NOT_ON_SHELF, KEL_ERROR_BOOK_STATE, "book is not in storage"}},
        BorrowRefusal{"SameBookTwice",
                      kReader,
                      {0, 0},
                      kDue,
                      {BORROW_BOOK_NOT_ON_SHELF, KEL_ERROR_BOOK_STATE, "book is not in storage"}},
        BorrowRefusal{
            "DueEqualToNow",
            kReader,
            {0},
            kNow,
            {BORROW_DUE_TOO_EARLY, KEL_ERROR_TIME_ORDER, "Return date time is too early"}},
        BorrowRefusal{"DueBeforeNow",
                      kReader,
                      {0},
                      at(2026, 3, 1),
                      {BORROW_DUE_TOO_EARLY, KEL_ERROR_TIME_ORDER, nullptr}},
        BorrowRefusal{"CardEndedYesterday",
                      kExpired,
                      {0},
                      kDue,
                      {BORROW_CARD_REFUSED, KEL_ERROR_CARD_EXPIRED, "card expired"}},
        BorrowRefusal{"BookLimitRefusesTwo",
                      kFourBooks,
                      {0, 1},
                      kDue,
                      {BORROW_CARD_REFUSED, KEL_ERROR_TOO_MANY_BOOKS,
                       "books keeped has reach maximum number"}},
        BorrowRefusal{"UnknownBook",
                      kReader,
                      {0, kUnknownBook},
                      kDue,
                      {BORROW_NO_BOOK, KEL_ERROR_BOOK_STATE, "Book is not exist."}},
        BorrowRefusal{
            "UnknownMember", kStranger, {0}, kDue, {BORROW_NO_MEMBER, KEL_ERROR_NONE, nullptr}}),
    orlix_test::CaseName());

// booksKeptAfter is the stored count before plus the books lent: 0 + 2 for kReader, 0 + 1 for
// kEndsToday, 4 + 1 for kFourBooks.
struct BorrowSuccess {
  const char *name;
  unsigned char member;
  std::vector<int> books;
  int booksKeptAfter;
};

class BorrowSuccessTest : public LendingTest, public testing::WithParamInterface<BorrowSuccess> {};

TEST_P(BorrowSuccessTest, LendsEveryBookAndWritesItsHistory) {
  const BorrowSuccess &scenario = GetParam();
  const GUID person = guidOf(scenario.member);
  const std::vector<int64_t> iids = bookIIDs(scenario.books);
  ASSERT_EQ(borrow(scenario.member, iids), BORROW_DONE) << errorText();
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_NONE);

  EXPECT_EQ(storedMember(person).borrowbooks, scenario.booksKeptAfter);
  tbookstable_interface *books = create_com_bookstable_obj();
  for (int64_t iid : iids) {
    // Every lent book has its in-library bit cleared, names the person as borrower, and counts one
    // lending, since each book is new in this test.
    const auto *book = static_cast<const tbook_record *>(books->readRecord(iid));
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->bookstatus & BOOK_STATUS_IN_LIBRARY, 0);
    EXPECT_EQ(std::memcmp(&book->borrower, &person, sizeof person), 0);
    EXPECT_EQ(book->brrowedtimes, 1);
    // Exactly one open lending row (action 0, status 0) per book, carrying the card, kNow as event
    // time, kDue as return time and the remark.
    const std::string his =
        "SELECT COUNT(*) FROM his WHERE action=0 AND status=0 AND bookid=" + std::to_string(iid) +
        " AND cardid='C" + std::to_string(scenario.member) +
        "' AND eventtime=" + std::to_string(kNow) + " AND rtime=" + std::to_string(kDue) +
        " AND description='remark'";
    EXPECT_EQ(scalar(his), 1);
  }
  destroy_com_bookstable_obj(books);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, BorrowSuccessTest,
                         testing::Values(BorrowSuccess{"TwoBooks", kReader, {0, 1}, 2},
                                         BorrowSuccess{"CardEndingToday", kEndsToday, {0}, 1},
                                         BorrowSuccess{"BookLimitAllowsOne", kFourBooks, {1}, 5}),
                         orlix_test::CaseName());

// Each call differs from a valid lending in one argument only: null person, value-initialised
// GUID, empty card, null card, zero count, or null book list.
TEST_F(LendingTest, BorrowRefusesBadArguments) {
  const GUID person = guidOf(kReader);
  const GUID zero = {};
  const int64_t iid = books_[0];
  const Snapshot before = snapshot();
  struct Call {
    const int64_t *iids;
    int count;
    const GUID *person;
    const char *card;
  };
  for (const Call &call : {Call{&iid, 1, nullptr, "C1"}, Call{&iid, 1, &zero, "C1"},
                           Call{&iid, 1, &person, ""}, Call{&iid, 1, &person, nullptr},
                           Call{&iid, 0, &person, "C1"}, Call{nullptr, 1, &person, "C1"}}) {
    EXPECT_EQ(book_borrow(call.iids, call.count, kDue, call.person, call.card, nullptr, kNow),
              BORROW_BAD_ARGUMENTS);
    EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_PARAMS);
  }
  EXPECT_EQ(snapshot(), before);
}

// The trigger aborts every insert into his. The unchanged snapshot then shows that nothing this
// call changed before the history insert failed is kept.
TEST_F(LendingTest, BorrowFailsWithoutItsHistoryRowAndKeepsTheBook) {
  ASSERT_GE(db()->execUpdate("CREATE TRIGGER refuse_history BEFORE INSERT ON his "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            0);
  const Snapshot before = snapshot();
  EXPECT_EQ(borrow(kReader, bookIIDs({0, 1})), BORROW_HISTORY_NOT_WRITTEN);
  EXPECT_EQ(snapshot(), before);
}

TEST_F(LendingTest, BorrowFailsWhenTheMemberCannotBeStored) {
  // The card type of the member disappears: the lending is refused as a
  // whole rather than leaving the member's count of books behind.
  ASSERT_EQ(db()->execUpdate("DELETE FROM cardtypes WHERE IID>1"), 3);
  const Snapshot before = snapshot();
  EXPECT_EQ(borrow(kReader, bookIIDs({0})), BORROW_MEMBER_NOT_CHANGED);
  EXPECT_EQ(snapshot(), before);
}

// giveBack builds the person and card as borrow does, and passes "back" as the remark; book_return
// takes no time argument.
class ReturnTest : public LendingTest {
protected:
  static int giveBack(unsigned char member, const std::vector<int64_t> &iids) {
    const GUID person = guidOf(member);
    const std::string card = "C" + std::to_string(member);
    return book_return(iids.data(), static_cast<int>(iids.size()), &person, card.c_str(), "back");
  }
};

// After the return, both books are shelved with a zero borrower, no open (status 0) history row
// remains, and two return rows (action 1, status 1) name card C1 and "back".
TEST_F(ReturnTest, ReturnPutsBooksBackAndClosesTheirHistory) {
  ASSERT_EQ(borrow(kReader, bookIIDs({0, 1})), BORROW_DONE);
  ASSERT_EQ(giveBack(kReader, bookIIDs({0, 1})), RETURN_DONE) << errorText();
  EXPECT_EQ(storedMember(guidOf(kReader)).borrowbooks, 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM books WHERE (bookstatus&1)=1 AND borrower=zeroblob(16)"),
            2);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM his WHERE status=0"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM his WHERE action=1 AND status=1 AND cardid='C1' AND "
                   "description='back'"),
            2);
}

// Book 2 is lent to kOtherReader, so kReader may not return it.
TEST_F(ReturnTest, ReturnOfABookLentToAnotherMemberChangesNothing) {
  const Snapshot before = snapshot();
  EXPECT_EQ(giveBack(kReader, bookIIDs({2})), RETURN_BOOK_NOT_LENT);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_BOOK_STATE);
  EXPECT_EQ(snapshot(), before);
}

// Book 0 is lent to kReader first. Pairing it with a shelved book, with itself, or with an unknown
// IID refuses the whole return, so book 0 stays lent.
TEST_F(ReturnTest, ReturnRefusalsLeaveEveryTableAsItWas) {
  ASSERT_EQ(borrow(kReader, bookIIDs({0})), BORROW_DONE);
  const Snapshot before = snapshot();
  struct Case {
    std::vector<int> books;
    int result;
  };
  for (const Case &c : {Case{{0, 1}, RETURN_BOOK_NOT_LENT}, Case{{0, 0}, RETURN_BOOK_NOT_LENT},
                        Case{{0, kUnknownBook}, RETURN_NO_BOOK}}) {
    EXPECT_EQ(giveBack(kReader, bookIIDs(c.books)), c.result);
    EXPECT_EQ(getLastErrorCode(), KEL_ERROR_BOOK_STATE);
    EXPECT_EQ(snapshot(), before);
  }
  const GUID person = guidOf(kReader);
  const int64_t iid = books_[0];
  // Each of these differs from a valid return in the card, the count or the book list; only the
  // last call's error code is checked.
  EXPECT_EQ(book_return(&iid, 1, &person, "", nullptr), RETURN_BAD_ARGUMENTS);
  EXPECT_EQ(book_return(&iid, 0, &person, "C1", nullptr), RETURN_BAD_ARGUMENTS);
  EXPECT_EQ(book_return(nullptr, 1, &person, "C1", nullptr), RETURN_BAD_ARGUMENTS);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_PARAMS);
  EXPECT_EQ(snapshot(), before);
}

// The return still succeeds and shelves the book once the member row is gone.
TEST_F(ReturnTest, ReturnForADeletedMemberStillReturnsTheBooks) {
  ASSERT_EQ(borrow(kReader, bookIIDs({0})), BORROW_DONE);
  ASSERT_EQ(db()->execUpdate("DELETE FROM members WHERE cardid='C1'"), 1);
  EXPECT_EQ(giveBack(kReader, bookIIDs({0})), RETURN_DONE);
  EXPECT_EQ(scalar("SELECT bookstatus&1 FROM books WHERE IID=" + std::to_string(books_[0])), 1);
}

// The trigger is created only after the lending, so the lending itself writes its history; only
// the return's row is refused, and the book stays lent.
TEST_F(ReturnTest, ReturnFailsWithoutItsReturnRow) {
  ASSERT_EQ(borrow(kReader, bookIIDs({0})), BORROW_DONE);
  ASSERT_GE(db()->execUpdate("CREATE TRIGGER refuse_history BEFORE INSERT ON his "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"),
            0);
  const Snapshot before = snapshot();
  EXPECT_EQ(giveBack(kReader, bookIIDs({0})), RETURN_HISTORY_NOT_WRITTEN);
  EXPECT_EQ(snapshot(), before);
}

} // namespace
