// thisTable: the history record, hooks, filters and the join with members
// and books.
#include "orlix_db/history.h"

#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <iterator>

using orlix_sql::orEmpty;
using orlix_sql::ull;

namespace {

constexpr char kTableName[] = "his";
constexpr char kMembersTable[] = "members";
constexpr char kBooksTable[] = "books";
constexpr char kErrorLocation[] = "histable";

// In join mode the rows are read with their borrower's name and their book's
// title and ISBN.
constexpr char kJoinedFrom[] =
    " FROM his,members,books WHERE (his.borrower=members.personid AND his.bookid=books.IID)";
// The same rows as kJoinedFrom, when no joined column is asked for: every
// row but those whose book or member is missing (or NULL, which the join
// never matches). The rows left out are found from the history's bookid and
// borrower indexes and the books' and members' keys alone, so that the list
// reads no history row: its order and filters can follow his's own indexes.
constexpr char kExistingMemberAndBook[] =
    " FROM his WHERE his.IID NOT IN (SELECT IID FROM his WHERE bookid IS NULL OR bookid NOT IN "
    "(SELECT +IID FROM books) UNION ALL SELECT IID FROM his WHERE borrower IS NULL OR borrower "
    "NOT IN (SELECT +personid FROM members WHERE personid IS NOT NULL))";
constexpr char kRecordQueryHead[] =
    "SELECT his.*,members.membername,books.bookname,books.ISBN FROM his,members,books WHERE "
    "(his.borrower=members.personid AND his.bookid=books.IID)";

std::string column(const char *table, const char *name) {
  return std::string(table) + "." + name;
}

} // namespace

struct thisTable_traits : orlix_tables::described<kTableName, his_columns> {
  // The joined record query adds the member's name and the book's title and ISBN.
  static orlix_columns::RowReader<t_his_record> &reader() {
    static orlix_columns::RowReader<t_his_record> reader(
        his_columns(),
        {{"membername", "", &t_his_record::membername},
         {"bookname", "", &t_his_record::bookname},
         {"ISBN", "", &t_his_record::isbn}},
        kTableName);
    return reader;
  }
  // Three orders sort by the joined tables' columns; the others by the
  // table's own.
  static std::string orderText(int order) {
    if (order == HIS_ORDER_MEMBERNAME) return column(kMembersTable, "membername");
    if (order == HIS_ORDER_BOOKNAME) return column(kBooksTable, "bookname");
    if (order == HIS_ORDER_ISBN) return column(kBooksTable, "isbn");
    return described::orderText(order);
  }
};
thisTable_traits libraryTableTraits(thisTable *);
template class tlibrary_table<thistable_interface, thisTable, this_filter>;

// ---- hooks ----

long thisTable::onCommand(long command, long first, long second) {
  if (!joined_) return 0;
  const bool ordered = second != KEL_IID_QUERY_UNORDERED;
  if (command == KEL_ONCMD_IID_QUERY && first != 0 && !needsJoinedColumns() && !selectsFewRows()) {
    *reinterpret_cast<TAnsiString *>(first) = unjoinedIIDQuery(ordered).c_str();
    return 1;
  }
  return answerJoinedQuery(command, first, kJoinedFrom, kRecordQueryHead, ordered);
}

bool thisTable::needsJoinedColumns() {
  const int order = filter_.order;
  const char *aux = auxColumns();
  return !filter_.bookname.empty() || !filter_.searchText.empty() ||
         order == HIS_ORDER_MEMBERNAME || order == HIS_ORDER_BOOKNAME || order == HIS_ORDER_ISBN ||
         (aux != nullptr && *aux != '\0');
}

// A member's, a book's or a card's rows are few: the join looks up only
// theirs, where leaving out the rows of missing books and members would scan
// the whole history's indexes.
bool thisTable::selectsFewRows() {
  return !orlix_sql::guidIsNull(filter_.borrower) || filter_.bookid > 0 || !filter_.cardid.empty();
}

// The rows of the joined list, those whose member and book exist, found
// without the join.
std::string thisTable::unjoinedIIDQuery(bool ordered) {
  const std::string condition = getQueryFilter();
  std::string sql = "SELECT his.IID";
  const std::string order = getQueryOrder();
  if (!order.empty() && order != "IID") sql += "," + order;
  sql += kExistingMemberAndBook;
  if (!condition.empty()) sql += " AND (" + condition + ")";
  if (ordered) calculate_orderbysql(sql);
  return sql;
}

std::string thisTable::composeCondition() {
  orlix_sql::ConditionText condition;
  // Without the join the title and search text name columns that are not in
  // the statement, and open fails.
  if (!filter_.bookname.empty()) {
    if (!joined_) KEL_Error(0, kErrorLocation, __LINE__);
    condition.add(kel_db::formatSql("(%s.bookname=? COLLATE NOCASE)", kBooksTable));
    addParam(kel_db::textParam(filter_.bookname));
  }
  if (!filter_.searchText.empty()) {
    if (!joined_) KEL_Error(0, kErrorLocation, __LINE__);
    const std::string columns[] = {
        column(kTableName, "cardid"), column(kBooksTable, "isbn"), column(kBooksTable, "bookname"),
        column(kMembersTable, "membername"), column(kTableName, "description")};
    const char *const names[] = {columns[0].c_str(), columns[1].c_str(), columns[2].c_str(),
                                 columns[3].c_str(), columns[4].c_str()};
    condition.add(orlix_sql::containsCondition(names, static_cast<int>(std::size(names)),
                                               filter_.searchText));
  }
  if (!orlix_sql::guidIsNull(filter_.borrower)) {
    condition.add(kel_db::formatSql("(%s.borrower=?)", kTableName));
    addParam(kel_db::guidParam(filter_.borrower));
  }
  if (filter_.bookid > 0)
    condition.add(
        kel_db::formatSql("(%s.bookid=%lld)", kTableName, static_cast<long long>(filter_.bookid)));
  if (!filter_.cardid.empty()) {
    condition.add(kel_db::formatSql("(%s.cardid=?)", kTableName));
    addParam(kel_db::textParam(filter_.cardid));
  }
  if (filter_.action != -1) condition.add(kel_db::formatSql("(action = %d)", filter_.action));
  if (filter_.status != -1) condition.add(kel_db::formatSql("(status = %d)", filter_.status));
  condition.addTimeRange("eventtime", filter_.eventTimeFrom, filter_.eventTimeTo);
  return condition.text();
}

const char *thisTable::getQueryOrder() {
  const int order = filter_.order;
  if (!joined_ &&
      (order == HIS_ORDER_MEMBERNAME || order == HIS_ORDER_BOOKNAME || order == HIS_ORDER_ISBN))
    KEL_Error(0, kErrorLocation, __LINE__);
  return tlibrary_table::getQueryOrder();
}

// ---- filters ----

void thisTable::setbookname(const char *title) {
  if (orlix_sql::storeChanged(filter_.bookname, orEmpty(title))) condition_.clear();
}

void thisTable::setOrderBy(int order) {
  filter_.order = order;
}

void thisTable::setborrower(const GUID *borrower) {
  const GUID value = borrower != nullptr ? *borrower : GUID{};
  if (orlix_sql::guidsEqual(value, filter_.borrower)) return;
  filter_.borrower = value;
  condition_.clear();
}

void thisTable::setBookID(int64_t bookid) {
  if (orlix_sql::storeChanged(filter_.bookid, bookid)) condition_.clear();
}

void thisTable::setDateTimes(uint64_t from, uint64_t to) {
  if (from == filter_.eventTimeFrom && to == filter_.eventTimeTo) return;
  filter_.eventTimeFrom = from;
  filter_.eventTimeTo = to;
  condition_.clear();
}

void thisTable::setAction(int action) {
  if (orlix_sql::storeChanged(filter_.action, action)) condition_.clear();
}

void thisTable::setStatus(int status) {
  if (orlix_sql::storeChanged(filter_.status, status)) condition_.clear();
}

void thisTable::setJoinMode(int joined) {
  joined_ = joined != 0;
}

void thisTable::setSearchText(const char *text) {
  if (orlix_sql::storeChanged(filter_.searchText, orEmpty(text))) condition_.clear();
}

void thisTable::assignFilter(const this_filter *filter) {
  assignAllFilters(filter, kErrorLocation, __LINE__);
}
