// The statistics queries. Times are grouped on their packed bits: a packed
// value shifted right by 22 keeps year and month (year * 16 + month), shifted
// by 17 it keeps the date; the engine groups integers, and the few distinct
// days or months are turned into calendar rows here.
#include "kel_common/error_codes.h"
#include "kel_common/log.h"
#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/sql_text.h"
#include "orlix_db/consumes.h"
#include "orlix_db/statistics.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <type_traits>

namespace orlix_stats {
namespace {

// Charges and refunds are matched by equal consumetype; product consumptions by kConsumeBit being
// set in it.
constexpr int kChargeType = CONSUME_TYPE_CHARGE;
constexpr int kConsumeBit = CONSUME_TYPE_PRODUCT;
constexpr int kRefundType = CONSUME_TYPE_REFUND;
// Results of the public queries: 1 on success, kFailed when a statement fails, kNoCategory when
// categoryIID_ names no folder.
constexpr int kFailed = -1;
constexpr int kNoCategory = -2;

unsigned long long ull(uint64_t value) {
  return static_cast<unsigned long long>(value);
}

// Runs sql calling onRow(statement) for every row; false (error 18) on failure.
template <class OnRow> bool forEachRow(CppSQLite3DB *db, const std::string &sql, OnRow &&onRow) {
  using Handler = std::remove_reference_t<OnRow>;
  // Adapts onRow to the execRows callback: arg is onRow's address, and 0 is returned for every
  // row.
  auto call = [](void *arg, int, sqlite3_stmt *row) {
    (*static_cast<Handler *>(arg))(row);
    return 0;
  };
  // A null db counts as a failed query: logged with its text and recorded as
  // KEL_ERROR_DB_OPERATION.
  if (db != nullptr && db->execRows(sql.c_str(), nullptr, 0, call, &onRow) >= 0) return true;
  KEL_Log_Error("statistics query failed: %s", sql.c_str());
  setLastError(KEL_ERROR_DB_OPERATION, "statistics query failed");
  return false;
}

// Same key as a packed time shifted right by 22: month 3 gives year * 16 + 3, so keys sort by
// year, then month.
int monthKeyOf(int year, int month) {
  return year * 16 + month;
}

// Every calendar month of the period, in order.
std::vector<MonthCount> monthsOf(const Period &period) {
  std::vector<MonthCount> months;
  // A period whose end lies before its start has no months.
  if (period.to < period.from) return months;
  const TDateTime from(period.from), to(period.to);
  // Months are counted as year * 12 + month - 1 so the loop crosses year ends: month 11 of one
  // year to month 2 of the next gives four rows (11, 12, 1, 2).
  int index = int(from.year()) * 12 + int(from.month()) - 1;
  const int last = int(to.year()) * 12 + int(to.month()) - 1;
  for (; index <= last; ++index)
    months.push_back({index / 12, index % 12 + 1, 0});
  return months;
}

// Adds count to the month of key (year * 16 + month) when it is listed.
void addToMonth(std::vector<MonthCount> &months, int64_t key, int64_t count) {
  // Keys of months outside the period match no row and are dropped.
  for (MonthCount &month : months)
    if (monthKeyOf(month.year, month.month) == key) month.count += count;
}

std::string textColumn(sqlite3_stmt *row, int column) {
  return kel_db::columnText(row, column);
}

} // namespace

// Lists the nested-set folders in leftv order with their depth. The root, the depth-1 folder whose
// data is 1 and every folder inside that one are left out. Returns 1, or kFailed with out empty.
int statisticsCategories(CppSQLite3DB *db, std::vector<Category> &out) {
  clearLastError();
  out.clear();
  std::vector<int64_t> openRights; // right values of the folders around the current one
  int64_t tagRight = -1;           // right value of the tag folder once passed
  const bool read = forEachRow(
      db, "SELECT IID,leftv,rightv,data,fname FROM ffolder ORDER BY leftv", [&](sqlite3_stmt *row) {
        const int64_t left = kel_db::columnInt64(row, 1), right = kel_db::columnInt64(row, 2);
        // Folders whose right value lies before this left have ended, leaving this folder's
        // ancestors. With root (1,10), A (2,5), B (3,4) and C (6,9), reaching C pops 4 and 5 and
        // leaves depth 1.
        while (!openRights.empty() && openRights.back() < left)
          openRights.pop_back();
        const int depth = int(openRights.size());
        openRights.push_back(right);
        // tagRight stays -1 until the tag folder is met. After that, a left below its right value
        // marks a descendant, since rows come in leftv order.
        if (depth == 0 || left < tagRight) return; // the root, or inside the tag folder
        if (depth == 1 && kel_db::columnInt64(row, 3) == 1) {
          tagRight = right;
          return;
        }
        out.push_back({kel_db::columnInt64(row, 0), textColumn(row, 4), depth});
      });
  if (!read) out.clear();
  return read ? 1 : kFailed;
}

tlibraryStatistics::tlibraryStatistics(CppSQLite3DB *db, Period period, int64_t categoryIID)
    : db_(db), period_(period), categoryIID_(categoryIID) {}

// Fills range with the category's leftv and rightv. A missing folder sets
// KEL_ERROR_FOLDER_NOT_FOUND; a failed query keeps forEachRow's error. resolveCategory tells the
// two apart by that code.
bool tlibraryStatistics::readCategory(FolderRange &range) {
  bool found = false;
  const std::string sql = kel_db::formatSql("SELECT leftv,rightv FROM ffolder WHERE IID=%lld",
                                            static_cast<long long>(categoryIID_));
  if (!forEachRow(db_, sql, [&](sqlite3_stmt *row) {
        range = {kel_db::columnInt64(row, 0), kel_db::columnInt64(row, 1)};
        found = true;
      }))
    return false;
  if (!found) setLastError(KEL_ERROR_FOLDER_NOT_FOUND, "category folder does not exist");
  return found;
}

// A row found through an index costs the engine a look-up of its own, some
// five times a row read in a pass over the table: a period that spans more
// than a fifth of the table's time span is read faster by the pass.
std::string tlibraryStatistics::periodCondition(const char *table, const char *column) const {
  // Span and overlap are counted in days. With data over 1000 days, a 100-day period gives 500 <
  // 1000 and uses the index. A 300-day period gives 1500 and reads the table, marked with "+".
  int64_t first = 0, last = 0;
  const std::string sql = kel_db::formatSql(
      "SELECT (SELECT MIN(%s) FROM %s),(SELECT MAX(%s) FROM %s)", column, table, column, table);
  forEachRow(db_, sql, [&](sqlite3_stmt *row) {
    first = kel_db::columnInt64(row, 0);
    last = kel_db::columnInt64(row, 1);
  });
  const auto dayOf = [](uint64_t packed) {
    const TDateTime value(packed);
    return EncodeDate(int(value.year()), int(value.month()), int(value.day()));
  };
  const int64_t span = std::max<int64_t>(1, dayOf(uint64_t(last)) - dayOf(uint64_t(first)) + 1);
  // A period outside the data gives an overlap of 0 or less, so the index is used.
  const int64_t overlap = dayOf(std::min(period_.to, uint64_t(last))) -
                          dayOf(std::max(period_.from, uint64_t(first))) + 1;
  // "+" keeps the engine from using the column's index.
  const char *through = overlap * 5 < span ? "" : "+";
  return kel_db::formatSql("%s%s.%s>=%llu AND %s%s.%s<=%llu", through, table, column,
                           ull(period_.from), through, table, column, ull(period_.to));
}

// Returns the FROM and WHERE text shared by the lending queries: lendings (action 0) whose
// eventtime lies in the period. With a category, only books whose folder lies within its leftv and
// rightv count, the category itself included.
std::string tlibraryStatistics::lendingSource(const FolderRange *category) const {
  // "+his.action": the index of action, which nearly every row shares, is
  // never the way in.
  std::string sql = "FROM his WHERE +his.action=0 AND " + periodCondition("his", "eventtime");
  // The category's books are gathered once and looked up per lending.
  if (category != nullptr)
    sql += kel_db::formatSql(" AND his.bookid IN (SELECT IID FROM books WHERE folderid IN (SELECT "
                             "IID FROM ffolder WHERE leftv>=%lld AND rightv<=%lld))",
                             static_cast<long long>(category->left),
                             static_cast<long long>(category->right));
  return sql;
}

// categoryIID_ of 0 or less means all books: 1 with category null. Otherwise category points at
// the caller's range, which must outlive the building of the SQL. Gives kNoCategory or kFailed
// when the folder is not read.
int tlibraryStatistics::resolveCategory(FolderRange &range, const FolderRange *&category) {
  category = nullptr;
  if (categoryIID_ <= 0) return 1;
  if (!readCategory(range))
    return getLastErrorCode() == KEL_ERROR_FOLDER_NOT_FOUND ? kNoCategory : kFailed;
  category = &range;
  return 1;
}

// Appends (day key, lendings) pairs, the day key being eventtime >> 17. Only days with lendings
// appear.
int tlibraryStatistics::lendingsPerDay(std::vector<std::pair<int64_t, int64_t>> &days) {
  clearLastError();
  FolderRange range;
  const FolderRange *category = nullptr;
  if (const int resolved = resolveCategory(range, category); resolved < 1) return resolved;
  const std::string sql =
      "SELECT his.eventtime>>17, COUNT(*) " + lendingSource(category) + " GROUP BY 1";
  return forEachRow(db_, sql,
                    [&](sqlite3_stmt *row) {
                      days.emplace_back(kel_db::columnInt64(row, 0), kel_db::columnInt64(row, 1));
                    })
             ? 1
             : kFailed;
}

int tlibraryStatistics::lendingsPerMonth(std::vector<MonthCount> &out) {
  out = monthsOf(period_);
  std::vector<std::pair<int64_t, int64_t>> days;
  const int result = lendingsPerDay(days);
  if (result < 1) {
    out.clear();
    return result;
  }
  for (const auto &[day, count] : days)
    addToMonth(out, day >> 5, count);
  return 1;
}

int tlibraryStatistics::lendingsPerWeekday(std::vector<WeekdayCount> &out) {
  out.clear();
  std::vector<std::pair<int64_t, int64_t>> days;
  const int result = lendingsPerDay(days);
  if (result < 1) return result;
  for (int weekday = 1; weekday <= 7; ++weekday)
    out.push_back({weekday, 0});
  for (const auto &[day, count] : days) {
    // A day key holds the year from bit 9, the month in bits 5 to 8 and the day in bits 0 to 4:
    // (year * 16 + 3) * 32 + 14 decodes to the 14th of month 3.
    const int dayNumber = int(EncodeDate(int(day >> 9), int((day >> 5) & 0xF), int(day & 0x1F)));
    // A day number of 0 from EncodeDate is taken as no date and counted nowhere.
    const int weekday = dayNumber != 0 ? DayOfWeek(dayNumber) : 0;
    if (weekday >= 1 && weekday <= 7) out[std::size_t(weekday - 1)].count += count;
  }
  return 1;
}

// Groups by month in SQL rather than adding day rows, since a per-month COUNT(DISTINCT
// his.borrower) is not the sum of daily counts. The period's months are filled first, so months
// without lendings show 0.
int tlibraryStatistics::countPerMonth(const char *countExpression, std::vector<MonthCount> &out) {
  clearLastError();
  out.clear();
  FolderRange range;
  const FolderRange *category = nullptr;
  if (const int resolved = resolveCategory(range, category); resolved < 1) return resolved;
  out = monthsOf(period_);
  const std::string sql = std::string("SELECT his.eventtime>>22, ") + countExpression + " " +
                          lendingSource(category) + " GROUP BY 1";
  if (!forEachRow(db_, sql, [&](sqlite3_stmt *row) {
        addToMonth(out, kel_db::columnInt64(row, 0), kel_db::columnInt64(row, 1));
      })) {
    out.clear();
    return kFailed;
  }
  return 1;
}

int tlibraryStatistics::activeMembersPerMonth(std::vector<MonthCount> &out) {
  return countPerMonth("COUNT(DISTINCT his.borrower)", out);
}

// "+his.bookid": grouping through the index of bookid would look every
// lending up on its own; sorting the period's rows is several times faster.
int tlibraryStatistics::mostLentBooks(std::vector<BookCount> &out, int limit) {
  clearLastError();
  out.clear();
  FolderRange range;
  const FolderRange *category = nullptr;
  if (const int resolved = resolveCategory(range, category); resolved < 1) return resolved;
  // Lendings of books no longer in books are dropped by the JOIN, and ties go by book IID. In
  // SQLite a negative limit means no limit.
  const std::string sql =
      "SELECT books.IID,books.libiid,books.bookname,books.ISBN,lent.n FROM (SELECT his.bookid AS "
      "bookid,COUNT(*) AS n " +
      lendingSource(category) +
      " GROUP BY +his.bookid) AS lent JOIN books ON books.IID=lent.bookid ORDER BY lent.n "
      "DESC,books.IID" +
      kel_db::formatSql(" LIMIT %d", limit);
  return forEachRow(db_, sql,
                    [&](sqlite3_stmt *row) {
                      out.push_back({kel_db::columnInt64(row, 0), textColumn(row, 1),
                                     textColumn(row, 2), textColumn(row, 3),
                                     kel_db::columnInt64(row, 4)});
                    })
             ? 1
             : kFailed;
}

// Lists books with brrowedtimes 0 and no lending row at all in his; only the category applies, not
// the period. bookid IS NOT NULL matters because NOT IN against a list holding NULL is never true,
// which would list no book.
int tlibraryStatistics::neverLentBooks(std::vector<BookCount> &out) {
  clearLastError();
  out.clear();
  FolderRange range;
  const FolderRange *category = nullptr;
  if (const int resolved = resolveCategory(range, category); resolved < 1) return resolved;
  // The lent books are gathered once (one pass over the history), not looked
  // up per book.
  std::string sql = "SELECT IID,libiid,bookname,ISBN FROM books WHERE brrowedtimes=0 AND IID NOT "
                    "IN (SELECT bookid FROM his WHERE action=0 AND bookid IS NOT NULL)";
  if (category != nullptr)
    sql += kel_db::formatSql(
        " AND folderid IN (SELECT IID FROM ffolder WHERE leftv>=%lld AND rightv<=%lld)",
        static_cast<long long>(category->left), static_cast<long long>(category->right));
  sql += " ORDER BY IID";
  return forEachRow(db_, sql,
                    [&](sqlite3_stmt *row) {
                      out.push_back({kel_db::columnInt64(row, 0), textColumn(row, 1),
                                     textColumn(row, 2), textColumn(row, 3), 0});
                    })
             ? 1
             : kFailed;
}

// Counts lendings per borrower GUID and joins members by personid. Borrowers without a member row
// are left out, and ties go by member IID.
int tlibraryStatistics::mostActiveMembers(std::vector<MemberCount> &out, int limit) {
  clearLastError();
  out.clear();
  FolderRange range;
  const FolderRange *category = nullptr;
  if (const int resolved = resolveCategory(range, category); resolved < 1) return resolved;
  const std::string sql =
      "SELECT members.IID,members.membername,members.cardid,active.n FROM (SELECT his.borrower AS "
      "borrower,COUNT(*) AS n " +
      lendingSource(category) +
      " GROUP BY his.borrower) AS active JOIN members ON members.personid=active.borrower ORDER "
      "BY active.n DESC,members.IID" +
      kel_db::formatSql(" LIMIT %d", limit);
  return forEachRow(db_, sql,
                    [&](sqlite3_stmt *row) {
                      out.push_back({kel_db::columnInt64(row, 0), textColumn(row, 1),
                                     textColumn(row, 2), kel_db::columnInt64(row, 3)});
                    })
             ? 1
             : kFailed;
}

// Charges and refunds are summed per month and member card type, which is 0 when no member row
// matches. Product consumptions are summed per month and the product type taken with
// CONSUME_TYPE_PRODUCT_MASK. Type names are read first; an unnamed type gets empty text.
int tlibraryStatistics::moneyPerMonth(std::vector<MoneyRow> &out) {
  clearLastError();
  out.clear();
  std::map<int64_t, std::string> cardTypes, productTypes;
  const auto readNames = [&](const char *table, std::map<int64_t, std::string> &names) {
    return forEachRow(
        db_, std::string("SELECT IID,typename FROM ") + table,
        [&](sqlite3_stmt *row) { names[kel_db::columnInt64(row, 0)] = textColumn(row, 1); });
  };
  if (!readNames("cardtypes", cardTypes) || !readNames("producttypes", productTypes))
    return kFailed;

  // (month key, kind, type) -> (tenths, rows), ordered as the result is.
  std::map<std::tuple<int64_t, int, int64_t>, std::pair<int64_t, int64_t>> sums;
  const std::string sql = kel_db::formatSql(
      "SELECT consumes.consumetime>>22,consumes.consumetype,IFNULL(members.cardtype,0),"
      "SUM(consumes.account),COUNT(*) FROM consumes LEFT JOIN members ON "
      "members.IID=consumes.memberid WHERE %s AND (consumes.consumetype IN (%d,%d) OR "
      "(consumes.consumetype&%d)<>0) GROUP BY 1,2,3",
      periodCondition("consumes", "consumetime").c_str(), kChargeType, kRefundType, kConsumeBit);
  if (!forEachRow(db_, sql, [&](sqlite3_stmt *row) {
        const int64_t month = kel_db::columnInt64(row, 0);
        const int64_t type = kel_db::columnInt64(row, 1);
        const int64_t amount = kel_db::columnInt64(row, 3);
        const int64_t rows = kel_db::columnInt64(row, 4);
        std::pair<int64_t, int64_t> *sum = nullptr;
        if (type == kChargeType || type == kRefundType)
          sum = &sums[{month, int(MoneyKind::charge), kel_db::columnInt64(row, 2)}];
        else
          sum = &sums[{month, int(MoneyKind::consumption), type & CONSUME_TYPE_PRODUCT_MASK}];
        // A refund is subtracted: a charge of 500 and a refund of 200 in one month and card type
        // give 300 over 2 rows.
        sum->first += type == kRefundType ? -amount : amount;
        sum->second += rows;
      }))
    return kFailed;

  // The map's key order makes rows come by month, then kind, then type.
  for (const auto &[key, sum] : sums) {
    const auto &[month, kind, typeIID] = key;
    const auto &names = kind == int(MoneyKind::charge) ? cardTypes : productTypes;
    const auto name = names.find(typeIID);
    // The month key goes back to year and month as key / 16 and key % 16.
    out.push_back({int(month / 16), int(month % 16), MoneyKind(kind), typeIID,
                   name != names.end() ? name->second : std::string(), sum.first, sum.second});
  }
  return 1;
}

// Gives one row per direct child of the category, or of the root leaving out the tag folder,
// counting its whole subtree. Books inside the parent but under no listed child go into one last
// row.
int tlibraryStatistics::stockByCategory(std::vector<StockRow> &out) {
  clearLastError();
  out.clear();
  struct Folder {
    int64_t iid, left, right, data;
    std::string name;
  };
  std::vector<Folder> folders; // in tree order
  if (!forEachRow(db_, "SELECT IID,leftv,rightv,data,fname FROM ffolder ORDER BY leftv",
                  [&](sqlite3_stmt *row) {
                    folders.push_back({kel_db::columnInt64(row, 0), kel_db::columnInt64(row, 1),
                                       kel_db::columnInt64(row, 2), kel_db::columnInt64(row, 3),
                                       textColumn(row, 4)});
                  }))
    return kFailed;

  // With no category the parent is the folder whose leftv is 1.
  const auto parent = std::find_if(folders.begin(), folders.end(), [&](const Folder &folder) {
    return categoryIID_ > 0 ? folder.iid == categoryIID_ : folder.left == 1;
  });
  if (parent == folders.end()) {
    if (categoryIID_ <= 0) return kFailed; // a folder table without its root
    setLastError(KEL_ERROR_FOLDER_NOT_FOUND, "category folder does not exist");
    return kNoCategory;
  }
  const bool atRoot = parent->left == 1;
  // The parent's children: each next one starts right after the previous ends.
  std::vector<const Folder *> children;
  // Walks the nested set: with parent (1,10), children (2,5) and (6,9) are found at 2 and 6, and
  // the walk stops at 10.
  for (int64_t next = parent->left + 1; next < parent->right;) {
    const auto child = std::find_if(folders.begin(), folders.end(),
                                    [&](const Folder &folder) { return folder.left == next; });
    // A gap in the left values ends the walk.
    if (child == folders.end()) break;
    if (!(atRoot && child->data == 1)) children.push_back(&*child); // the tag folder
    next = child->right + 1;
  }
  // Every folder in a child's subtree maps to that child's row.
  std::map<int64_t, std::size_t> rowOfFolder; // folder IID -> row of out
  for (const Folder *child : children) {
    out.push_back({child->iid, child->name, 0, 0});
    for (const Folder &folder : folders)
      if (folder.left >= child->left && folder.right <= child->right)
        rowOfFolder[folder.iid] = out.size() - 1;
  }
  // Includes the parent itself, so books filed directly in it go to direct.
  std::map<int64_t, bool> insideParent;
  for (const Folder &folder : folders)
    if (folder.left >= parent->left && folder.right <= parent->right)
      insideParent[folder.iid] = true;

  StockRow direct; // filed in the parent itself (at the root: in no category)
  if (!forEachRow(db_,
                  "SELECT folderid,COUNT(*),SUM((bookstatus&1)=0) FROM books GROUP BY folderid",
                  [&](sqlite3_stmt *row) {
                    const int64_t folder = kel_db::columnInt64(row, 0);
                    const int64_t books = kel_db::columnInt64(row, 1);
                    // Books whose bookstatus has its lowest bit clear are the ones added to lent.
                    const int64_t lent = kel_db::columnInt64(row, 2);
                    StockRow *target = nullptr;
                    // At the root, any folderid under no listed child counts as direct, known to
                    // ffolder or not; elsewhere folders outside the parent are ignored.
                    if (const auto found = rowOfFolder.find(folder); found != rowOfFolder.end())
                      target = &out[found->second];
                    else if (atRoot || insideParent.count(folder) != 0)
                      target = &direct;
                    if (target == nullptr) return;
                    target->books += books;
                    target->lent += lent;
                  })) {
    out.clear();
    return kFailed;
  }
  // The direct row comes last, and only when it holds books.
  if (direct.books > 0) out.push_back(direct);
  return 1;
}

} // namespace orlix_stats
