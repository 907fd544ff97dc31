// tconsumesTable: the consumes record, hooks, filters and joins with members.
#include "orlix_db/consumes.h"

#include "consumes_expiry.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_datetime/datetime.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

#include <iterator>

using orlix_sql::ll;
using orlix_sql::orEmpty;
using orlix_sql::ull;

namespace {

// Table object for the consumes rows, each read joined with its member so that the member's name,
// telephone number and card type come with every record. The traits supply the joined row reader
// and the orders that sort by member columns, and onCommand answers the engine's queries with the
// joined FROM text. The filter setters store a value and clear the cached condition text only when
// the value changed. The expiry filter relies on the cardisexpired SQL function being registered
// on the connection and on the card type cache being warmed before the statement runs.
constexpr char kTableName[] = "consumes";
constexpr char kMembersTable[] = "members";

// The rows are read with their member's name, telephone number and card type.
constexpr char kJoinedFrom[] = " FROM consumes,members WHERE (members.IID=consumes.memberid)";
// Consumes' own columns come first, then the three member columns, which the reader below maps by
// name.
constexpr char kRecordQueryHead[] =
    "SELECT consumes.*,members.membername,members.telnumber,members.cardtype FROM "
    "consumes,members WHERE (members.IID=consumes.memberid)";

} // namespace

struct tconsumesTable_traits : orlix_tables::described<kTableName, consumes_columns> {
  // The record query joins the member's values.
  static orlix_columns::RowReader<tconsume_record> &reader() {
    // Built once, on first call, and shared by every table object; it reads the table's own
    // columns plus the member's three joined columns into membername, telnumber and cardtype.
    static orlix_columns::RowReader<tconsume_record> reader(
        consumes_columns(), {{"membername", "", &tconsume_record::membername},
                             {"telnumber", "", &tconsume_record::telnumber},
                             {"cardtype", "", &tconsume_record::cardtype}});
    return reader;
  }
  // Two orders sort by the member's columns; the others by the table's own.
  static std::string orderText(int order) {
    // Qualified with the members table because the query joins both tables, and consumes has a
    // cardid column of its own.
    if (order == CONSUMES_ORDER_MEMBERNAME) return std::string(kMembersTable) + ".membername";
    if (order == CONSUMES_ORDER_CARDID) return std::string(kMembersTable) + ".cardid";
    return described::orderText(order);
  }
};
tconsumesTable_traits libraryTableTraits(tconsumesTable *);
template class tlibrary_table<tconsumestable_interface, tconsumesTable, tconsumes_filter>;

// Registers the function on the connection this object is made on; onCommand registers it again
// before a filtered query.
tconsumesTable::tconsumesTable(CppSQLite3DB *db, int windowSize) : tlibrary_table(db, windowSize) {
  registerCardIsExpired(db);
}

// ---- hooks ----

long tconsumesTable::onCommand(long command, long first, long) {
  // The function may be missing when the connection was opened again after
  // this object was made.
  if (command == KEL_ONCMD_IID_QUERY && first != 0 && filter_.expiredFilter != -1)
    registerCardIsExpired(db());
  return answerJoinedQuery(command, first, kJoinedFrom, kRecordQueryHead);
}

std::string tconsumesTable::composeCondition() {
  orlix_sql::ConditionText condition;
  // One search text is matched against card number, member name, telephone number and remark, each
  // column qualified by its table.
  if (!filter_.searchText.empty()) {
    const std::string cardColumn = std::string(kTableName) + ".cardid";
    const std::string nameColumn = std::string(kMembersTable) + ".membername";
    const std::string telColumn = std::string(kMembersTable) + ".telnumber";
    const std::string remarkColumn = std::string(kTableName) + ".description";
    const char *const columns[] = {cardColumn.c_str(), nameColumn.c_str(), telColumn.c_str(),
                                   remarkColumn.c_str()};
    condition.add(orlix_sql::containsCondition(columns, static_cast<int>(std::size(columns)),
                                               filter_.searchText));
  }
  condition.addTimeRange("consumetime", filter_.consumeTimeFrom, filter_.consumeTimeTo);
  if (filter_.memberid > 0)
    condition.add(kel_db::formatSql("(memberid=%lld)", ll(filter_.memberid)));
  // Account 0 asks for exactly zero, a positive value for at least that much (5 gives account>=5),
  // and a negative value adds no condition.
  if (filter_.account == 0) condition.add(kel_db::formatSql("(account=%lld)", ll(filter_.account)));
  if (filter_.account > 0) condition.add(kel_db::formatSql("(account>=%lld)", ll(filter_.account)));
  if (!filter_.cardid.empty()) {
    // The card number is bound as a parameter rather than pasted into the SQL text.
    condition.add(kel_db::formatSql("(%s.cardid=?)", kTableName));
    addParam(kel_db::textParam(filter_.cardid));
  }
  // A value of -1 turns this off. Any other nonzero value keeps rows whose card has run out of
  // uses or whose product end time has passed. Zero keeps rows with uses left and an end time
  // still ahead.
  if (filter_.expiredFilter != -1) {
    // The function reads the card type cache; bring it up to date before the
    // statement runs rather than reload it from inside the statement.
    warmCardTypeCache();
    // The current time is read when the condition is composed, so a product's end time is compared
    // against that moment.
    const uint64_t now = TDateTime().loadcurrentlocal().asUInt64();
    const char *format =
        filter_.expiredFilter != 0
            ? "((cardisexpired(%s.cardtype,%s.cardRemainTimes)=1) OR (%s.productendtime<=%llu))"
            : "((cardisexpired(%s.cardtype,%s.cardRemainTimes)=0) AND (%s.productendtime>%llu))";
    condition.add(kel_db::formatSql(format, kMembersTable, kTableName, kTableName, ull(now)));
  }
  return condition.text();
}

// ---- filters ----

void tconsumesTable::setOrderBy(int order) {
  KEL_Log_Info("tconsumesTable::setOrderBy(%d)", order);
  filter_.order = order;
}

void tconsumesTable::setSearchText(const char *text) {
  KEL_Log_Info("tconsumesTable::setSearchText(%s)", orEmpty(text));
  // The cached condition is cleared only when the stored text really changed, so repeating the
  // same search does not force a rebuild.
  if (orlix_sql::storeChanged(filter_.searchText, orEmpty(text))) condition_.clear();
}

void tconsumesTable::setMemberID(int64_t memberid) {
  if (orlix_sql::storeChanged(filter_.memberid, memberid)) condition_.clear();
}

void tconsumesTable::setAccount(int64_t account) {
  if (orlix_sql::storeChanged(filter_.account, account)) condition_.clear();
}

void tconsumesTable::setCardID(const char *cardid) {
  if (orlix_sql::storeChanged(filter_.cardid, orEmpty(cardid))) condition_.clear();
}

void tconsumesTable::setExpiredFilter(int mode) {
  if (orlix_sql::storeChanged(filter_.expiredFilter, mode)) condition_.clear();
}

void tconsumesTable::setConsumeTime(uint64_t from, uint64_t to) {
  KEL_Log_Info("tconsumesTable::setConsumeTime(%llu,%llu)", ull(from), ull(to));
  // Identical bounds leave the cached condition in place.
  if (from == filter_.consumeTimeFrom && to == filter_.consumeTimeTo) return;
  filter_.consumeTimeFrom = from;
  filter_.consumeTimeTo = to;
  condition_.clear();
}

void tconsumesTable::assignFilter(const tconsumes_filter *filter) {
  KEL_Log_Info("tconsumesTable::assignFilter()");
  assignAllFilters(filter, kTableName, __LINE__);
}
