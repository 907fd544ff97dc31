// The statistics of the library at a fixed "now" (2026-03-15 10:00) over a
// small hand-counted library:
//
//   folders   root > 绘本 (A) > 童话 (A1);  root > 科普 (B);  the tag folder
//   books     1 A1 lent, 2 A, 3 B, 4 in no folder, 5 B lent,
//             6 A1 with an imported lending count and no history
//   lendings  L1 book 1 by m1 on 2026-01-31 18:00, back on 2026-02-02 (a
//             return row, which never counts); L2 book 1 by m2 2026-02-10;
//             L3 book 1 by m1 2026-03-02; L4 book 2 by m1 2026-02-10, back
//             2026-02-20; L5 book 5 by m3 2026-03-05; L6 book 5 by m1
//             2025-03-20 (before the twelve months); L7 book 2 by m2 at
//             2025-04-01 00:00:00 (the twelve months' first moment)
//   money     see MoneyPerMonthByCardAndProductType
#include "kel_common/error_codes.h"
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/sql_text.h"
#include "library_database_fixture.h"
#include "orlix_db/consumes.h"
#include "orlix_db/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

using orlix_stats::MoneyKind;
using orlix_stats::Period;
using orlix_stats::PeriodKind;
using orlix_stats::tlibraryStatistics;

// Times are stored as TDateTime's 64-bit form, so tests compare raw uint64_t values.
uint64_t at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return TDateTime(year, month, day, hour, minute, second).asUInt64();
}

// Every period is computed around this fixed moment, so no result depends on the clock.
const uint64_t kNow = at(2026, 3, 15, 10, 0);

// Builds 32 copies of the member's digit, a 16-byte GUID in hex. This gives a valid literal only
// for members 0 to 9.
std::string guidHex(int member) {
  return std::string(32, char('0' + member));
}

class StatisticsTest : public orlix_test::LibraryDatabaseFixture {
protected:
  void SetUp() override {
    LibraryDatabaseFixture::SetUp();
    // ffolder holds the category tree. addFolderTo returns the new folder's IID, and A1 sits below
    // A.
    tfoldertable folders(db(), "ffolder");
    categoryA = addFolderTo(folders, "绘本");
    categoryA1 = addFolderTo(folders, "童话", categoryA);
    categoryB = addFolderTo(folders, "科普");

    // The last argument seeds brrowedtimes. Book 6's count of 5 has no history behind it, and only
    // bookstatus, set from onShelf, tells whether a book counts as lent.
    addBook(1, categoryA1, "小熊", false, 3);
    addBook(2, categoryA, "月亮", true, 1);
    addBook(3, categoryB, "恐龙", true, 0);
    addBook(4, 0, "无类", true, 0);
    addBook(5, categoryB, "星空", false, 2);
    addBook(6, categoryA1, "旧书", true, 5);

    // Card type 2 and product type 2 join type 1 of each kind, whose names show up in the money
    // rows.
    exec("INSERT INTO cardtypes(IID,consumeType,cycleUnitType,defaultNumber,defaultDuration,"
         "account,maxbookskeep,status,typename) VALUES(2,1,1,10,3,300,5,0,'次卡')");
    exec("INSERT INTO producttypes(IID,price,status,typename) VALUES(2,50,0,'手工课')");
    addMember(1, "张三", 1);
    addMember(2, "李四", 2);
    addMember(3, "王五", 1);

    // Arguments are book, member, time: this is L1 by m1, and the return row follows it.
    lend(1, 1, at(2026, 1, 31, 18, 0));
    giveBack(1, 1, at(2026, 2, 2, 9, 0));
    lend(1, 2, at(2026, 2, 10, 11, 0));
    lend(1, 1, at(2026, 3, 2, 15, 0));
    lend(2, 1, at(2026, 2, 10, 16, 0));
    giveBack(2, 1, at(2026, 2, 20, 10, 0));
    lend(5, 3, at(2026, 3, 5, 10, 0));
    // L6 falls just before the twelve months; L7 is their very first second.
    lend(5, 1, at(2025, 3, 20, 10, 0));
    lend(2, 2, at(2025, 4, 1, 0, 0, 0));
  }

  // folder 0 leaves the book in no folder. ISBN is "978" followed by the IID, and libiid is "B00"
  // followed by the IID, so book 3 gets 9783 and B003.
  void addBook(int iid, int64_t folder, const std::string &title, bool onShelf, int lentCount) {
    exec(kel_db::formatSql("INSERT INTO books(IID,folderid,libiid,bookguid,bookstatus,ISBN,"
                           "brrowedtimes,bookname) VALUES(%d,%lld,'B00%d',randomblob(16),%d,"
                           "'978%d',%d,'%q')",
                           iid, static_cast<long long>(folder), iid, onShelf ? 1 : 0, iid,
                           lentCount, title.c_str()));
  }
  void addMember(int iid, const std::string &name, int cardType) {
    exec(kel_db::formatSql("INSERT INTO members(IID,personid,membername,cardid,cardtype) "
                           "VALUES(%d,x'%s','%q','C%d',%d)",
                           iid, guidHex(iid).c_str(), name.c_str(), iid, cardType));
  }
  // action 0 is a lending and 1 a return; status is always 0.
  void history(int book, int member, int action, uint64_t when) {
    exec(kel_db::formatSql("INSERT INTO his(bookid,borrower,cardid,action,status,eventtime) "
                           "VALUES(%d,x'%s','C%d',%d,0,%llu)",
                           book, guidHex(member).c_str(), member, action,
                           static_cast<unsigned long long>(when)));
  }
  void lend(int book, int member, uint64_t when) { history(book, member, 0, when); }
  void giveBack(int book, int member, uint64_t when) { history(book, member, 1, when); }
  // Returns the row ID so a test can later read and correct that very row.
  int64_t addMoney(int member, int type, int account, uint64_t when) {
    exec(kel_db::formatSql("INSERT INTO consumes(memberid,cardid,consumetype,account,discount,"
                           "consumetime) VALUES(%d,'C%d',%d,%d,0,%llu)",
                           member, member, type, account, static_cast<unsigned long long>(when)));
    return db()->lastInsertRowId();
  }

  // For kNow this runs from 2025-04-01 00:00 to 2026-03-31 23:59:59.
  static Period twelveMonths() { return orlix_stats::periodOf(PeriodKind::last12Months, kNow); }
  // No lending or money row falls in January or February 2024, so each query gets a period with no
  // data.
  static Period emptyPeriod() {
    return orlix_stats::periodOf(PeriodKind::custom, kNow, at(2024, 1, 1), at(2024, 2, 29));
  }

  int64_t categoryA = 0, categoryA1 = 0, categoryB = 0;
};

// customFrom and customTo matter only for PeriodKind::custom; from and to are the expected bounds.
struct PeriodCase {
  const char *name;
  PeriodKind kind;
  uint64_t now, customFrom, customTo;
  uint64_t from, to;
};

// Each period ends on the last second of its final day. The twelve months end with the month of
// now, so on 5 January 2026 they start on 1 February 2025.
TEST(StatisticsPeriod, PeriodsFollowTheCalendarAroundNow) {
  const PeriodCase cases[] = {
      {"this month", PeriodKind::thisMonth, kNow, 0, 0, at(2026, 3, 1),
       at(2026, 3, 31, 23, 59, 59)},
      {"twelve months", PeriodKind::last12Months, kNow, 0, 0, at(2025, 4, 1),
       at(2026, 3, 31, 23, 59, 59)},
      {"twelve months in January", PeriodKind::last12Months, at(2026, 1, 5), 0, 0, at(2025, 2, 1),
       at(2026, 1, 31, 23, 59, 59)},
      {"this year", PeriodKind::thisYear, kNow, 0, 0, at(2026, 1, 1), at(2026, 12, 31, 23, 59, 59)},
      {"February of a leap year", PeriodKind::thisMonth, at(2024, 2, 10), 0, 0, at(2024, 2, 1),
       at(2024, 2, 29, 23, 59, 59)},
      {"custom whole days", PeriodKind::custom, kNow, at(2026, 2, 10, 15, 0), at(2026, 2, 12, 8, 0),
       at(2026, 2, 10), at(2026, 2, 12, 23, 59, 59)},
  };
  for (const PeriodCase &c : cases) {
    const Period period = orlix_stats::periodOf(c.kind, c.now, c.customFrom, c.customTo);
    EXPECT_EQ(c.from, period.from) << c.name;
    EXPECT_EQ(c.to, period.to) << c.name;
  }
}

std::vector<std::string> monthTexts(const std::vector<orlix_stats::MonthCount> &months) {
  std::vector<std::string> texts;
  for (const auto &month : months)
    texts.push_back(std::to_string(month.year) + "-" + std::to_string(month.month) + ":" +
                    std::to_string(month.count));
  return texts;
}

// In the twelve months, April 2025 holds L7, January L1, February L2 and L4, and March L3 and L5;
// L6 is outside, and return rows never count. Months without lendings still appear, with 0.
TEST_F(StatisticsTest, LendingsPerMonthCountTheMonthTheBookWentOut) {
  struct Case {
    const char *name;
    Period period;
    int64_t category;
    std::vector<std::string> expected;
  };
  // Category A takes in A1, so books 1, 2 and 6 count: January L1, February L2 and L4, March L3.
  const Case cases[] = {
      {"twelve months",
       twelveMonths(),
       0,
       {"2025-4:1", "2025-5:0", "2025-6:0", "2025-7:0", "2025-8:0", "2025-9:0", "2025-10:0",
        "2025-11:0", "2025-12:0", "2026-1:1", "2026-2:2", "2026-3:2"}},
      {"this month", orlix_stats::periodOf(PeriodKind::thisMonth, kNow), 0, {"2026-3:2"}},
      {"category with its subfolder",
       orlix_stats::periodOf(PeriodKind::custom, kNow, at(2026, 1, 1), at(2026, 3, 31)),
       categoryA,
       {"2026-1:1", "2026-2:2", "2026-3:1"}},
      {"category without lendings in January",
       orlix_stats::periodOf(PeriodKind::custom, kNow, at(2026, 1, 1), at(2026, 3, 31)),
       categoryB,
       {"2026-1:0", "2026-2:0", "2026-3:1"}},
      {"empty period", emptyPeriod(), 0, {"2024-1:0", "2024-2:0"}},
  };
  // A fresh tlibraryStatistics is made per case, since period and category are fixed when it is
  // built.
  for (const Case &c : cases) {
    tlibraryStatistics statistics(db(), c.period, c.category);
    std::vector<orlix_stats::MonthCount> months;
    ASSERT_EQ(1, statistics.lendingsPerMonth(months)) << c.name;
    EXPECT_EQ(c.expected, monthTexts(months)) << c.name;
  }
}

TEST_F(StatisticsTest, LendingsPerWeekdayRunMondayToSunday) {
  struct Case {
    const char *name;
    Period period;
    std::vector<int64_t> expected;
  };
  // Index 0 of the result is Monday, weekday 1, and index 6 is Sunday, weekday 7; the loop checks
  // this order.
  const Case cases[] = {
      // Mon L3; Tue L2, L4, L7; Thu L5; Sat L1.
      {"twelve months", twelveMonths(), {1, 3, 0, 1, 0, 1, 0}},
      {"empty period", emptyPeriod(), {0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case &c : cases) {
    tlibraryStatistics statistics(db(), c.period);
    std::vector<orlix_stats::WeekdayCount> days;
    ASSERT_EQ(1, statistics.lendingsPerWeekday(days)) << c.name;
    std::vector<int64_t> counts;
    for (std::size_t index = 0; index < days.size(); ++index) {
      EXPECT_EQ(int(index) + 1, days[index].weekday);
      counts.push_back(days[index].count);
    }
    EXPECT_EQ(c.expected, counts) << c.name;
  }
}

// if constexpr picks the label format by row type, since only BookCount has libiid, title and
// isbn.
template <class Row> std::vector<std::string> labels(const std::vector<Row> &rows) {
  std::vector<std::string> texts;
  for (const Row &row : rows) {
    if constexpr (std::is_same_v<Row, orlix_stats::BookCount>)
      texts.push_back(row.libiid + " " + row.title + " " + row.isbn + ":" +
                      std::to_string(row.lendings));
    else
      texts.push_back(row.name + " " + row.cardid + ":" + std::to_string(row.lendings));
  }
  return texts;
}

// Counts come from lendings in the period, not from brrowedtimes, so book 6 with its imported 5
// never appears.
TEST_F(StatisticsTest, MostLentBooksAndMembersAreCountedInThePeriod) {
  struct Case {
    const char *name;
    Period period;
    int64_t category;
    int limit;
    std::vector<std::string> books, members;
  };
  // Book 1 has L1, L2 and L3, book 2 has L4 and L7, and book 5 has only L5, since L6 is outside.
  // By member, m1 has L1, L3 and L4, m2 has L2 and L7, and m3 has L5. Rows run from most to fewest
  // lendings.
  const Case cases[] = {
      {"twelve months",
       twelveMonths(),
       0,
       20,
       {"B001 小熊 9781:3", "B002 月亮 9782:2", "B005 星空 9785:1"},
       {"张三 C1:3", "李四 C2:2", "王五 C3:1"}},
      {"limit",
       twelveMonths(),
       0,
       2,
       {"B001 小熊 9781:3", "B002 月亮 9782:2"},
       {"张三 C1:3", "李四 C2:2"}},
      {"category",
       twelveMonths(),
       categoryA,
       20,
       {"B001 小熊 9781:3", "B002 月亮 9782:2"},
       {"张三 C1:3", "李四 C2:2"}},
      {"this month",
       orlix_stats::periodOf(PeriodKind::thisMonth, kNow),
       0,
       20,
       {"B001 小熊 9781:1", "B005 星空 9785:1"},
       {"张三 C1:1", "王五 C3:1"}},
      {"empty period", emptyPeriod(), 0, 20, {}, {}},
  };
  // Both lists are checked against the same limit and category.
  for (const Case &c : cases) {
    tlibraryStatistics statistics(db(), c.period, c.category);
    std::vector<orlix_stats::BookCount> books;
    std::vector<orlix_stats::MemberCount> members;
    ASSERT_EQ(1, statistics.mostLentBooks(books, c.limit)) << c.name;
    ASSERT_EQ(1, statistics.mostActiveMembers(members, c.limit)) << c.name;
    EXPECT_EQ(c.books, labels(books)) << c.name;
    EXPECT_EQ(c.members, labels(members)) << c.name;
  }
}

// Only books whose brrowedtimes is 0 are listed: books 3 and 4. Book 6 has a count but no history,
// and the period plays no part.
TEST_F(StatisticsTest, WeedingListHoldsBooksNeverLentWhateverThePeriod) {
  struct Case {
    const char *name;
    int64_t category;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"every book", 0, {"B003 恐龙 9783:0", "B004 无类 9784:0"}},
      {"category", categoryB, {"B003 恐龙 9783:0"}},
      {"category whose books all went out", categoryA, {}},
  };
  for (const Case &c : cases) {
    tlibraryStatistics statistics(db(), emptyPeriod(), c.category);
    std::vector<orlix_stats::BookCount> books;
    ASSERT_EQ(1, statistics.neverLentBooks(books)) << c.name;
    EXPECT_EQ(c.expected, labels(books)) << c.name;
  }
}

// In these data no member lends twice in the same month, so the counts match lendingsPerMonth
// month by month.
TEST_F(StatisticsTest, ActiveMembersPerMonthCountEachBorrowerOnce) {
  tlibraryStatistics statistics(db(), twelveMonths());
  std::vector<orlix_stats::MonthCount> months;
  ASSERT_EQ(1, statistics.activeMembersPerMonth(months));
  EXPECT_EQ((std::vector<std::string>{"2025-4:1", "2025-5:0", "2025-6:0", "2025-7:0", "2025-8:0",
                                      "2025-9:0", "2025-10:0", "2025-11:0", "2025-12:0", "2026-1:1",
                                      "2026-2:2", "2026-3:2"}),
            monthTexts(months));
  tlibraryStatistics empty(db(), emptyPeriod());
  ASSERT_EQ(1, empty.activeMembersPerMonth(months));
  EXPECT_EQ((std::vector<std::string>{"2024-1:0", "2024-2:0"}), monthTexts(months));
}

std::vector<std::string> moneyTexts(const std::vector<orlix_stats::MoneyRow> &rows) {
  std::vector<std::string> texts;
  for (const auto &row : rows)
    texts.push_back(std::to_string(row.year) + "-" + std::to_string(row.month) +
                    (row.kind == MoneyKind::charge ? " charge " : " consume ") +
                    std::to_string(row.typeIID) + " " + row.typeName + " " +
                    std::to_string(row.tenths) + "/" + std::to_string(row.rows));
  return texts;
}

// Charges are grouped by the member's card type and product sales by the product type in the low
// bits. Amounts are in tenths, and each row also counts its records.
TEST_F(StatisticsTest, MoneyPerMonthByCardAndProductType) {
  addMoney(1, CONSUME_TYPE_CHARGE, 500, at(2026, 1, 5, 9, 0));
  // The last second of January still counts in January: 500 + 1000 gives 1500 over 2 rows.
  addMoney(3, CONSUME_TYPE_CHARGE, 1000, at(2026, 1, 31, 23, 59, 59)); // last second of January
  addMoney(3, CONSUME_TYPE_CHARGE, 700, at(2025, 3, 31, 23, 59, 59));  // before the period
  // The corrected amount of 0 still leaves a row: 0/1 for card type 2 in February.
  const int64_t refunded = addMoney(2, CONSUME_TYPE_CHARGE, 300, at(2026, 2, 1, 10, 0));
  // A refund counts as a negative charge on the member's card type: -200 in March.
  addMoney(1, CONSUME_TYPE_REFUND, 200, at(2026, 3, 1, 10, 0));
  addMoney(1, CONSUME_TYPE_PRODUCT | 1, 30, at(2026, 2, 14, 10, 0));
  addMoney(3, CONSUME_TYPE_PRODUCT | 2, 50, at(2026, 2, 20, 10, 0));
  addMoney(1, CONSUME_TYPE_PRODUCT | 1, 30, at(2026, 3, 1, 11, 0));
  // With no product type 9, its row has an empty name, hence the two spaces in its label.
  addMoney(2, CONSUME_TYPE_PRODUCT | 9, 10, at(2026, 3, 3, 10, 0)); // a product type since removed

  // The charge of m2 is paid back: the librarian corrects its amount to 0.
  tconsumesTable consumes(db());
  const auto *charge = static_cast<const tconsume_record *>(consumes.readRecord(refunded));
  ASSERT_NE(nullptr, charge);
  tconsume_record corrected = *charge;
  corrected.account = 0;
  ASSERT_EQ(1, consumes.updateRecord(refunded, &corrected));

  // Money rows are not limited by category: categoryB leaves every amount in.
  tlibraryStatistics statistics(db(), twelveMonths(), categoryB); // the category does not apply
  std::vector<orlix_stats::MoneyRow> rows;
  ASSERT_EQ(1, statistics.moneyPerMonth(rows));
  // Rows run by month, charges before consumption, and then by type ID.
  EXPECT_EQ(
      (std::vector<std::string>{"2026-1 charge 1 年卡 1500/2", "2026-2 charge 2 次卡 0/1",
                                "2026-2 consume 1 中文故事会 30/1", "2026-2 consume 2 手工课 50/1",
                                "2026-3 charge 1 年卡 -200/1", "2026-3 consume 1 中文故事会 30/1",
                                "2026-3 consume 9  10/1"}),
      moneyTexts(rows));
  // 1500 tenths are 150 yuan.
  EXPECT_DOUBLE_EQ(150.0, orlix_stats::yuanOf(rows[0].tenths));

  tlibraryStatistics empty(db(), emptyPeriod());
  ASSERT_EQ(1, empty.moneyPerMonth(rows));
  // Unlike the month counts, an empty period yields no money rows at all.
  EXPECT_TRUE(rows.empty());
}

std::vector<std::string> stockTexts(const std::vector<orlix_stats::StockRow> &rows) {
  std::vector<std::string> texts;
  for (const auto &row : rows)
    texts.push_back((row.name.empty() ? std::string("-") : row.name) + " " +
                    std::to_string(row.books) + "/" + std::to_string(row.lent) + "/" +
                    std::to_string(row.onShelf()));
  return texts;
}

// A book counts as lent by its status, not its history: book 2 has L7 with no return yet is on the
// shelf. In each row, the third figure is books minus lent.
TEST_F(StatisticsTest, StockPerTopLevelCategoryLentAndOnTheShelf) {
  struct Case {
    const char *name;
    int64_t category;
    std::vector<std::string> expected;
  };
  // A top-level row takes in its subfolders, so category A counts books 1, 2 and 6. The "-" row
  // holds books lying directly in the given folder, or at the top in no folder.
  const Case cases[] = {
      // The tag folder is no category; book 4 is in none.
      {"top level", 0, {"绘本 3/1/2", "科普 2/1/1", "- 1/0/1"}},
      {"below a category", categoryA, {"童话 2/1/1", "- 1/0/1"}},
      {"a category without subfolders", categoryB, {"- 2/1/1"}},
  };
  for (const Case &c : cases) {
    tlibraryStatistics statistics(db(), emptyPeriod(), c.category);
    std::vector<orlix_stats::StockRow> rows;
    ASSERT_EQ(1, statistics.stockByCategory(rows)) << c.name;
    EXPECT_EQ(c.expected, stockTexts(rows)) << c.name;
  }
}

TEST_F(StatisticsTest, CategoriesListTheTreeWithoutRootAndTags) {
  tfoldertable folders(db(), "ffolder");
  // The tag root is the folder whose data is 1; folders below it are tags.
  const int64_t tagRoot = scalar("SELECT IID FROM ffolder WHERE data=1");
  addFolderTo(folders, "红色", tagRoot); // a tag
  std::vector<orlix_stats::Category> categories;
  ASSERT_EQ(1, orlix_stats::statisticsCategories(db(), categories));
  std::vector<std::string> texts;
  for (const auto &category : categories)
    texts.push_back(std::to_string(category.depth) + " " + category.name);
  // Depth 1 is the top level, and each child follows its parent.
  EXPECT_EQ((std::vector<std::string>{"1 绘本", "2 童话", "1 科普"}), texts);
  EXPECT_EQ(categoryA1, categories[1].folderIID);
}

TEST_F(StatisticsTest, UnknownCategoryIsRefusedByEveryQuery) {
  tlibraryStatistics statistics(db(), twelveMonths(), 9999);
  std::vector<orlix_stats::MonthCount> months;
  std::vector<orlix_stats::WeekdayCount> days;
  std::vector<orlix_stats::BookCount> books;
  std::vector<orlix_stats::MemberCount> members;
  std::vector<orlix_stats::StockRow> stock;
  // All seven category queries are run before checking, so the last error code is left by the
  // final one. moneyPerMonth is left out, since it ignores the category.
  const int results[] = {
      statistics.lendingsPerMonth(months),   statistics.lendingsPerWeekday(days),
      statistics.mostLentBooks(books),       statistics.neverLentBooks(books),
      statistics.mostActiveMembers(members), statistics.activeMembersPerMonth(months),
      statistics.stockByCategory(stock)};
  for (int result : results)
    EXPECT_EQ(-2, result);
  EXPECT_EQ(KEL_ERROR_FOLDER_NOT_FOUND, getLastErrorCode());
  // The refused queries leave every output vector empty.
  EXPECT_TRUE(months.empty() && days.empty() && books.empty() && members.empty() && stock.empty());
}

TEST_F(StatisticsTest, FailedStatementIsReported) {
  exec("DROP TABLE his");
  tlibraryStatistics statistics(db(), twelveMonths());
  std::vector<orlix_stats::MonthCount> months;
  EXPECT_EQ(-1, statistics.lendingsPerMonth(months));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  // A failed statement leaves the vector empty rather than filled with zero months.
  EXPECT_TRUE(months.empty());
}

} // namespace
