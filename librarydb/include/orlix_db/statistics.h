// Statistics of the library for the desk's "统计" page: lendings per month
// and per weekday, the most lent books and the books never lent (the weeding
// list), the most active members and the active members per month, the money
// taken per month by card type and product type, and the stock per category.
//
// Every figure is counted over a period of packed date-time values (both ends
// included) and, where books are involved, optionally over one category
// folder of the book folder tree with all its subfolders (the book's current
// folder counts). A lending is the borrow-history row written when a book
// goes out (action 0); it counts in the month and on the weekday of its event
// time, however long the book stays out. A member is active in a month when
// he borrowed at least once in it. Money is in tenths of a yuan: charges
// (consumetype 0x10000) per the member's card type, less refunds (0x40000);
// consumptions (0x20000 | product type) per product type; each row carries
// its amount as stored now, so a charge corrected in the consumption editor
// counts with its corrected amount. The category does not apply to money.
//
// The operations only read. Each returns 1, or -1 when a statement failed
// (error 18) or -2 when the category folder does not exist (error 15); the
// output vector is emptied first. The object borrows its connection. Main
// thread only, like every table object.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orlix_db/export.h"

class CppSQLite3DB;

namespace orlix_stats {

enum class PeriodKind { thisMonth = 0, last12Months = 1, thisYear = 2, custom = 3 };

struct Period {
  uint64_t from = 0; // first moment counted, packed
  uint64_t to = 0;   // last moment counted, packed
};

// The period of that kind around now: the calendar month of now, the twelve
// calendar months ending with it, the calendar year of now, or (custom) the
// days from customFrom's date at 00:00:00 to customTo's date at 23:59:59.
ORLIX_DB_API Period periodOf(PeriodKind kind, uint64_t now, uint64_t customFrom = 0,
                             uint64_t customTo = 0);

struct MonthCount {
  int year = 0;
  int month = 0;
  int64_t count = 0;
};

struct WeekdayCount {
  int weekday = 0; // 1 Monday ... 7 Sunday
  int64_t count = 0;
};

struct BookCount {
  int64_t bookIID = 0;
  std::string libiid;
  std::string title;
  std::string isbn;
  int64_t lendings = 0;
};

struct MemberCount {
  int64_t memberIID = 0;
  std::string name;
  std::string cardid;
  int64_t lendings = 0;
};

enum class MoneyKind { charge = 0, consumption = 1 };

struct MoneyRow {
  int year = 0;
  int month = 0;
  MoneyKind kind = MoneyKind::charge;
  int64_t typeIID = 0;  // card type of a charge, product type of a consumption; 0 unknown
  std::string typeName; // empty when the type no longer exists
  int64_t tenths = 0;   // amount in tenths of a yuan
  int64_t rows = 0;     // charges, refunds or consumptions counted
};

struct StockRow {
  int64_t folderIID =
      0; // the category; for books outside every listed category see stockByCategory
  std::string name;
  int64_t books = 0;
  int64_t lent = 0; // off the shelf now
  int64_t onShelf() const { return books - lent; }
};

// A category folder for a chooser: depth 1 for the top level.
struct Category {
  int64_t folderIID = 0;
  std::string name;
  int depth = 0;
};

// The category folders of the book folder tree in tree order, without the
// root and the tag folder's subtree. 1, or -1 when a statement failed.
ORLIX_DB_API int statisticsCategories(CppSQLite3DB *db, std::vector<Category> &out);

inline double yuanOf(int64_t tenths) {
  return static_cast<double>(tenths) / 10.0;
}

class ORLIX_DB_API tlibraryStatistics {
public:
  // categoryIID 0 or below: every book.
  tlibraryStatistics(CppSQLite3DB *db, Period period, int64_t categoryIID = 0);

  // One row per calendar month of the period, in order, zero months included.
  int lendingsPerMonth(std::vector<MonthCount> &out);
  // Seven rows, Monday to Sunday.
  int lendingsPerWeekday(std::vector<WeekdayCount> &out);
  // The books lent most often in the period, most first (ties by IID).
  int mostLentBooks(std::vector<BookCount> &out, int limit = 20);
  // Books never lent since they were added, whatever the period: no lending
  // in the history and a lending count of 0; in IID order (oldest first).
  int neverLentBooks(std::vector<BookCount> &out);
  // The members who borrowed most in the period, most first (ties by IID).
  int mostActiveMembers(std::vector<MemberCount> &out, int limit = 20);
  // One row per calendar month of the period: the members who borrowed.
  int activeMembersPerMonth(std::vector<MonthCount> &out);
  // One row per month, kind and type that has rows, by month, kind, type.
  int moneyPerMonth(std::vector<MoneyRow> &out);
  // The categories one level below the category (below the root without
  // one; the tag folder is no category), in tree order, each with the books
  // of its subtree now; then, when there are any, a row with folderIID 0 and
  // no name for the books filed directly in the category (without one: in
  // no category).
  int stockByCategory(std::vector<StockRow> &out);

private:
  struct FolderRange {
    int64_t left = 0;
    int64_t right = 0;
  };
  // Reads the category's range; false (error 15 set) when it does not exist.
  bool readCategory(FolderRange &range);
  // 1 with category pointing at range (null without a category), or -1, -2.
  int resolveCategory(FolderRange &range, const FolderRange *&category);
  // The period's condition on a time column of a table, through the column's
  // index or not, whichever reads fewer rows.
  std::string periodCondition(const char *table, const char *column) const;
  // The borrow-history rows of the period and category: "FROM his WHERE ...".
  std::string lendingSource(const FolderRange *category) const;
  int lendingsPerDay(std::vector<std::pair<int64_t, int64_t>> &days);
  int countPerMonth(const char *countExpression, std::vector<MonthCount> &out);

  CppSQLite3DB *db_;
  Period period_;
  int64_t categoryIID_;
};

} // namespace orlix_stats
