// tlogTable: the operation log's record, hooks, filters and writes.
#include "kel_db/results.h"
#include "orlix_db/oplog.h"
#include "shared_table_factory.h"

#include "kel_common/log.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "library_lifetime.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

using orlix_sql::orEmpty;
using orlix_sql::ull;

namespace {

// Used in the traits, the error reports, the UPDATE text and assignFilter. append's INSERT spells
// the name itself.
constexpr char kTableName[] = "logtb";

} // namespace

orlix_tables::described<kTableName, logtb_columns> libraryTableTraits(tlogTable *);
template class tlibrary_table<tlogtable_interface, tlogTable, tlog_filter>;

// ---- hooks ----

std::string tlogTable::composeCondition() {
  return orlix_tables::searchAndTimeCondition(logtb_columns(), filter_.searchText, "logtime",
                                              filter_.logTimeFrom, filter_.logTimeTo);
}

// ---- filters ----

void tlogTable::setOrderBy(int order) {
  // Unlike the other setters, this stores the order in filter_ and leaves condition_ as it is.
  filter_.order = order;
}

void tlogTable::setSearchText(const char *text) {
  // condition_ is cleared only when the text actually changed, so the next read rebuilds it.
  if (orlix_sql::storeChanged(filter_.searchText, orEmpty(text))) condition_.clear();
}

void tlogTable::setlogTime(uint64_t from, uint64_t to) {
  // An unchanged range keeps the composed condition.
  if (from == filter_.logTimeFrom && to == filter_.logTimeTo) return;
  filter_.logTimeFrom = from;
  filter_.logTimeTo = to;
  condition_.clear();
}

void tlogTable::assignFilter(const tlog_filter *filter) {
  // The table name and line are passed on so that assignAllFilters can report its own errors.
  assignAllFilters(filter, kTableName, __LINE__);
}

// ---- writes ----

int64_t tlogTable::append(const tlog_record *record, int returnIID) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  kel_db::BoundSql sql;
  // The leading NULL lets the database assign the IID. username and description are bound, while
  // logtype and logtime are written into the text.
  sql.text("INSERT INTO logtb VALUES(NULL,")
      .param(kel_db::textParam(record->username))
      .text(",")
      .value(static_cast<unsigned>(record->logtype))
      .text(",")
      .unsignedValue(record->logtime)
      .text(",")
      .param(kel_db::textParam(record->description))
      .text(")");
  // Anything other than exactly one inserted row fails. With returnIID nonzero, the new IID comes
  // from lastIID.
  if (db()->execUpdateCached(sql) != 1) return TABLE_WRITE_FAILED;
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

int tlogTable::updateRecord(int64_t iid, const tlog_record *record) {
  TKELLogAutoTicks ticks("tlogTable::updateRecord");
  // A zero logtime or an empty description is refused with -3 before any SQL; append checks
  // neither.
  if (record == nullptr || record->logtime == 0 || record->description.empty()) {
    KEL_Log_Error("tlogTable::updateRecord(),record is invalid.");
    return -3;
  }
  const std::string sql = kel_db::formatSql(
      "UPDATE %s SET username=?,logtype=%u,logtime=%llu,description=? WHERE iid=%lld", kTableName,
      static_cast<unsigned>(record->logtype), ull(record->logtime), static_cast<long long>(iid));
  const _TParamContentType params[] = {kel_db::textParam(record->username),
                                       kel_db::textParam(record->description)};
  // The two ? take username and then description. An unknown iid changes no row and fails.
  return db()->execUpdate(sql.c_str(), params, 2) == 1 ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

// ---- exports ----

ORLIX_SHARED_TABLE_EXPORTS(tlogTable, tlogtable_interface, create_com_logtable_obj,
                           destroy_com_logtable_obj)
