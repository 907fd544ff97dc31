// tdepositTable: the deposit record, hooks, filters and joins with members
// and product types.
#include "orlix_db/deposit.h"

#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

#include <iterator>

using orlix_sql::orEmpty;

namespace {

// Besides naming the table for the schema, it qualifies cardid in composeCondition so the column
// is taken from deposit in the joined statement, and it is the location on assignFilter's error
// line.
constexpr char kTableName[] = "deposit";
// Qualifies membername in the search condition, which only the joined statement can resolve.
constexpr char kMembersTable[] = "members";
constexpr char kProductTypesTable[] = "producttypes";

// The rows are read with their product type's and member's names.
constexpr char kJoinedFrom[] =
    " FROM deposit,members,producttypes WHERE "
    "(deposit.memberid=members.iid AND producttypes.iid=deposit.producttypeid)";
// Selects every deposit column and then the type's and member's names; reader() picks those two
// extra columns up by name.
constexpr char kRecordQueryHead[] =
    "SELECT deposit.*,producttypes.typename,members.membername FROM deposit,producttypes,members "
    "WHERE (members.iid=deposit.memberid AND producttypes.iid=deposit.producttypeid)";

} // namespace

// Ties the table name to the column list from deposit_table_res, so the shared table code reads
// and creates the same seven columns.
struct tdepositTable_traits : orlix_tables::described<kTableName, deposit_columns> {
  // The record query joins the product type's and the member's names.
  static orlix_columns::RowReader<tdeposit_record> &reader() {
    // A function-local static, built on the first call and then shared by every tdepositTable
    // object.
    static orlix_columns::RowReader<tdeposit_record> reader(
        deposit_columns(), {{"typename", "", &tdeposit_record::producttypeName},
                            {"membername", "", &tdeposit_record::membername}});
    return reader;
  }
};
// Declared but never defined, so it can only be used where it is not evaluated, such as inside
// decltype; its return type tells tlibrary_table which traits tdepositTable uses.
tdepositTable_traits libraryTableTraits(tdepositTable *);
// The explicit instantiation puts every member of the shared table template for this table into
// this translation unit.
template class tlibrary_table<tdepositTable_interface, tdepositTable, tdeposit_filter>;

// ---- hooks ----

long tdepositTable::onCommand(long command, long first, long) {
  // Every query is answered with the joined FROM, so deposit rows whose member or product type is
  // missing are not listed.
  return answerJoinedQuery(command, first, kJoinedFrom, kRecordQueryHead);
}

// Each filter field at zero or empty adds nothing. Example: memberid 7 and cardid "A1" give
// (memberid=7) and (deposit.cardid=?) with "A1" added as the only parameter; adds and parameters
// must stay in the same order as their question marks.
std::string tdepositTable::composeCondition() {
  orlix_sql::ConditionText condition;
  if (filter_.memberid > 0)
    condition.add(kel_db::formatSql("(memberid=%lld)", static_cast<long long>(filter_.memberid)));
  if (!filter_.cardid.empty()) {
    condition.add(kel_db::formatSql("(%s.cardid=?)", kTableName));
    addParam(kel_db::textParam(filter_.cardid));
  }
  // Keeps the rows that expire after the given time.
  if (filter_.expiredtime != 0)
    condition.add(kel_db::formatSql("(expiredtime>%llu)",
                                    static_cast<unsigned long long>(filter_.expiredtime)));
  if (filter_.producttypeid != 0)
    condition.add(kel_db::formatSql("(producttypeid=%d)", filter_.producttypeid));
  if (!filter_.searchText.empty()) {
    const std::string nameColumn = std::string(kMembersTable) + ".membername";
    const std::string typeColumn = std::string(kProductTypesTable) + ".typename";
    // The c_str pointers stay valid until the block ends, which covers the containsCondition call.
    const char *const columns[] = {nameColumn.c_str(), typeColumn.c_str()};
    condition.add(orlix_sql::containsCondition(columns, static_cast<int>(std::size(columns)),
                                               filter_.searchText));
  }
  return condition.text();
}

// ---- filters ----

void tdepositTable::setMemberid(int64_t memberid) {
  KEL_Log_Info("tdepositTable::setMemberid:%lld", static_cast<long long>(memberid));
  // condition_ is cleared only when storeChanged reports a new value.
  if (orlix_sql::storeChanged(filter_.memberid, memberid)) condition_.clear();
}

void tdepositTable::setCardid(const char *cardid) {
  KEL_Log_Info("tdepositTable::setCardid:%s", orEmpty(cardid));
  // A null card number becomes empty, which drops the card filter.
  if (orlix_sql::storeChanged(filter_.cardid, orEmpty(cardid))) condition_.clear();
}

void tdepositTable::setExpiredTime(uint64_t time) {
  KEL_Log_Info("tdepositTable::setExpiredTime:%llu", static_cast<unsigned long long>(time));
  if (orlix_sql::storeChanged(filter_.expiredtime, time)) condition_.clear();
}

void tdepositTable::setproducttypeid(int producttypeid) {
  KEL_Log_Info("tdepositTable::setproducttypeid:%d", producttypeid);
  if (orlix_sql::storeChanged(filter_.producttypeid, producttypeid)) condition_.clear();
}

void tdepositTable::setSearchText(const char *text) {
  if (orlix_sql::storeChanged(filter_.searchText, orEmpty(text))) condition_.clear();
}

void tdepositTable::setOrderBy(int order) {
  KEL_Log_Info("tdepositTable::setOrderBy");
  // The order is not part of the condition, so condition_ is left alone.
  filter_.order = order;
}

// A null filter only logs an error. Otherwise four fields are copied; searchText and order keep
// their current values, and condition_ is cleared even if nothing changed.
void tdepositTable::assignFilter(const tdeposit_filter *filter) {
  KEL_Log_Info("tdepositTable::assignFilter()");
  if (filter == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return;
  }
  filter_.producttypeid = filter->producttypeid;
  filter_.expiredtime = filter->expiredtime;
  filter_.cardid = filter->cardid;
  filter_.memberid = filter->memberid;
  condition_.clear();
}
