// The lines a lending and a return write about the member's count of books
// kept: the desk's log is where a wrong count is traced back.
#include "orlix_db/circulation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "circulation_fixture.h"
#include "library_test_support.h"
#include "named_cases.h"

namespace {

using namespace circulation_test;
using orlix_test::PrintTo;

constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);
constexpr uint64_t kDue = at(2026, 3, 24, 10, 0, 0);

// With lend false, member 7 gets a book that was filed already lent to it, and this book is
// returned. Every entry in lines must appear in the log, and no entry in absent may appear.
struct CountCase {
  const char *name;
  int booksKeptBefore; // a count below 0 is damaged data the return reports
  bool lend;           // lend the book, or take back the book lent before
  std::vector<std::string> lines;
  std::vector<std::string> absent;
};

class BooksKeptLogTest : public LibraryFixture, public testing::WithParamInterface<CountCase> {};

TEST_P(BooksKeptLogTest, WritesTheNewCount) {
  const CountCase &c = GetParam();
  const tmember_record member = addMember(7, kMonthCard, kJuneEnd, 0, c.booksKeptBefore);
  const GUID *lentTo = c.lend ? nullptr : &member.personid;
  const int64_t book = addBook("counted", lentTo);

  orlix_test::LogTail log;
  const int result =
      c.lend ? book_borrow(&book, 1, kDue, &member.personid, member.cardid.c_str(), "", kNow)
             : book_return(&book, 1, &member.personid, member.cardid.c_str(), "");
  // Both book_borrow and book_return are expected to answer 1 here.
  EXPECT_EQ(result, 1) << errorText();
  for (const std::string &line : c.lines)
    EXPECT_TRUE(log.contains(line)) << line << "\n" << log.text();
  for (const std::string &line : c.absent)
    EXPECT_FALSE(log.contains(line)) << line << "\n" << log.text();
}

// Lending moves 2 to 3, and a return moves 1 to 0. A stored -1 is decremented to -2 and reported
// as invalid, yet the return still answers 1 and logs no failed member update.
INSTANTIATE_TEST_SUITE_P(Counts, BooksKeptLogTest,
                         testing::Values(CountCase{"Lending",
                                                   2,
                                                   true,
                                                   {"member 7 borrow book number inc to 3"},
                                                   {"dec to", "invalid borrow books number."}},
                                         CountCase{"Return",
                                                   1,
                                                   false,
                                                   {"member 7 borrow book number dec to 0"},
                                                   {"inc to", "invalid borrow books number."}},
                                         CountCase{"ReturnOfADamagedCount",
                                                   -1,
                                                   false,
                                                   {"member 7 borrow book number dec to -2",
                                                    "invalid borrow books number."},
                                                   {"update member record failed."}}),
                         orlix_test::CaseName());

} // namespace
