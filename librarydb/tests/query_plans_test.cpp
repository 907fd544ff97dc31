// The plans the engine picks for the desk's costly queries on a filled file:
// with the planner statistics gathered when the session closes, the member's
// lending history is read through the borrower's index however few values
// the action flag has, the overdue lendings are sorted rather than found by
// walking the due-time index, and a file without statistics gets them on
// opening.
#include "kel_db/planner_statistics.h"
#include "library_database_fixture.h"
#include "library_test_support.h"
#include "orlix_db/history.h"
#include "orlix_db/librarian_day.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

using orlix_test::LibraryDatabaseFixture;

constexpr int kMembers = 400;
constexpr int kBooks = 2000;
constexpr int kLoans = 20000; // 50 a member: every action value matches half the rows

class QueryPlansTest : public LibraryDatabaseFixture {
protected:
  // Members whose person GUIDs are their numbers 1 … kMembers written in 16
  // digits, books, and lendings and returns spread over them: each member's
  // rows alternate between the two actions.
  static void fill() {
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
         std::to_string(kMembers) +
         ") INSERT INTO members(personid,membername,cardid) SELECT "
         "CAST(printf('%016d',i) AS BLOB),'m'||i,'c'||i FROM n");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
         std::to_string(kBooks) +
         ") INSERT INTO books(bookname,ISBN,bookstatus) SELECT 'b'||i,'isbn'||(i%300),1 FROM n");
    exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
         std::to_string(kLoans) +
         ") INSERT INTO his(bookid,borrower,cardid,action,status,eventtime) SELECT "
         "1+i%" +
         std::to_string(kBooks) + ",CAST(printf('%016d',1+i%" + std::to_string(kMembers) +
         ") AS BLOB),'c'||(1+i%" + std::to_string(kMembers) + "),(i/" + std::to_string(kMembers) +
         ")%2,1,i FROM n");
  }

  // The engine's plan of sql, its detail lines joined by "\n".
  static std::string planOf(const std::string &sql) {
    std::string plan;
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      const unsigned char *detail = sqlite3_column_text(row, 3);
      *static_cast<std::string *>(arg) +=
          std::string(detail != nullptr ? reinterpret_cast<const char *>(detail) : "") + "\n";
      return 0;
    };
    EXPECT_GE(db()->execRows(("EXPLAIN QUERY PLAN " + sql).c_str(), nullptr, 0, onRow, &plan), 0)
        << sql;
    return plan;
  }

  // The statement the history table logs for its IID list when opened with
  // the borrow confirmation window's filters: the member's lendings, newest
  // first, with the member's name and the book's title.
  static std::string memberLendingsQuery() {
    thistable_interface *history = create_com_histable_obj();
    EXPECT_NE(history, nullptr);
    const GUID member = memberGuid(7);
    orlix_test::LogTail log;
    history->setJoinMode(1);
    history->setSortType(1);
    history->setborrower(&member);
    history->setAction(0);
    EXPECT_GE(history->open(), 0);
    EXPECT_EQ(history->getRecordCount(), kLoans / kMembers / 2);
    destroy_com_histable_obj(history);
    return loggedStatement(log.text(), "SELECT his.IID");
  }

  static GUID memberGuid(int number) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016d", number);
    GUID guid;
    std::memcpy(&guid, digits, sizeof guid);
    return guid;
  }

  // The text of the first logged statement starting with head.
  static std::string loggedStatement(const std::string &log, const std::string &head) {
    const std::size_t start = log.find(head);
    if (start == std::string::npos) return "";
    return log.substr(start, log.find('\n', start) - start);
  }

  static int64_t statRows(const char *table) {
    return scalar(std::string("SELECT COUNT(*) FROM sqlite_stat1 WHERE tbl='") + table + "'");
  }
};

TEST_F(QueryPlansTest, TheMembersLendingsAreReadThroughTheBorrowersIndex) {
  fill();
  // The session ends: the rows it wrote give the planner its figures.
  openLibrary("library.dat");
  ASSERT_GT(statRows("his"), 0);

  const std::string sql = memberLendingsQuery();
  ASSERT_FALSE(sql.empty());
  const std::string plan = planOf(sql);
  EXPECT_NE(plan.find("his_borrower_idx"), std::string::npos) << sql << "\n" << plan;
  EXPECT_EQ(plan.find("his_action_idx"), std::string::npos) << sql << "\n" << plan;
}

TEST_F(QueryPlansTest, TheOverdueLendingsAreSortedNotWalkedThroughTheDueTimeIndex) {
  fill();
  // A tenth of the lendings still out, each due a while after it was made.
  exec("UPDATE his SET rtime=eventtime+1000");
  exec("UPDATE his SET status=0 WHERE action=0 AND IID%10=0");
  openLibrary("library.dat");
  ASSERT_GT(statRows("his"), 0);

  orlix_test::LogTail log;
  tlibrarian_day_query query;
  query.now = uint64_t(kLoans) * 2;
  tlibrarian_day day;
  ASSERT_GE(librarian_day_read(&query, &day), 0);
  ASSERT_EQ(day.overdue.size(), std::size_t(kLoans / 20));
  const std::string sql = loggedStatement(log.text(), "SELECT his.IID,his.bookid");
  ASSERT_NE(sql.find("his.status=0"), std::string::npos) << sql;
  const std::string plan = planOf(sql);
  EXPECT_EQ(plan.find("his_rtime_idx"), std::string::npos) << sql << "\n" << plan;
  EXPECT_NE(plan.find("TEMP B-TREE FOR ORDER BY"), std::string::npos) << sql << "\n" << plan;
}

TEST_F(QueryPlansTest, AFileWithoutStatisticsGetsThemWhenOpened) {
  fill();
  ASSERT_GE(kel_db::gatherMissingPlannerStatistics(db()), 3); // his, members, books at least
  exec("DROP TABLE sqlite_stat1");
  // A file of an older program: no statistics, however many rows.
  orlix_close_db();
  orlix_open_db();
  ASSERT_EQ(1, bookDB_check_and_create_db(databasePath().c_str(), passPhrase().c_str(), 0));

  for (const char *table : {"his", "members", "books"})
    EXPECT_GT(statRows(table), 0) << table;
  // The tables left empty have none: the engine's defaults serve them.
  EXPECT_EQ(statRows("consumes"), 0);
}

TEST_F(QueryPlansTest, BulkChangesRefreshTheFiguresOfTheTablesThatGrew) {
  exec("INSERT INTO members(personid,membername,cardid) VALUES(zeroblob(16),'m','c')");
  ASSERT_GT(kel_db::refreshPlannerStatistics(db()), 0);
  ASSERT_EQ(kel_db::refreshPlannerStatistics(db()), 0); // nothing moved since
  fill();
  // members grew 400-fold, his and books hold rows for the first time.
  EXPECT_EQ(kel_db::refreshPlannerStatistics(db()), 3);
  EXPECT_EQ(scalar("SELECT CAST(stat AS INTEGER) FROM sqlite_stat1 WHERE idx="
                   "'members_personid_idx'"),
            kMembers + 1);
}

} // namespace
