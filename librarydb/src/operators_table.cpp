// tusersTable: the operator record, hooks, filters and writes, with the
// password kept as a salted hash.
#include "kel_db/results.h"
#include "orlix_db/operators.h"
#include "shared_table_factory.h"

#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "library_lifetime.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "operators_password.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>
#include <iterator>

using orlix_sql::orEmpty;
using orlix_sql::ull;

namespace {

// Used for the traits, the error reports and the SQL of append and updateRecord, spelled as the
// schema names the table.
constexpr char kTableName[] = "uesrstb";

} // namespace

// This declaration ties tusersTable to its table name and column list. The instantiation below
// builds the shared tlibrary_table code for this table in this file.
orlix_tables::described<kTableName, uesrstb_columns> libraryTableTraits(tusersTable *);
template class tlibrary_table<tusersTable_interface, tusersTable, tusers_filter>;

// ---- hooks ----

std::string tusersTable::composeCondition() {
  // Builds the WHERE text from the filter's search text over the operator columns and its regTime
  // range.
  return orlix_tables::searchAndTimeCondition(uesrstb_columns(), filter_.searchText, "regTime",
                                              filter_.regTimeFrom, filter_.regTimeTo);
}

// ---- filters ----

void tusersTable::setOrderBy(int order) {
  // Only the order is stored. condition_ stays, since composeCondition does not use the order.
  order_ = order;
}

void tusersTable::setSearchText(const char *text) {
  // condition_ is cleared only when the stored text actually changed, so the next read rebuilds
  // it.
  if (orlix_sql::storeChanged(filter_.searchText, orEmpty(text))) condition_.clear();
}

void tusersTable::setregTime(uint64_t from, uint64_t to) {
  // An unchanged range keeps the composed condition.
  if (from == filter_.regTimeFrom && to == filter_.regTimeTo) return;
  filter_.regTimeFrom = from;
  filter_.regTimeTo = to;
  condition_.clear();
}

// ---- writes ----

int64_t tusersTable::append(const tuser_record *record, int returnIID) {
  TKELLogAutoTicks ticks("tusersTable::append");
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  // An empty password stays empty and an already-hashed one is kept. nullopt only comes from a
  // failed salt draw or hash.
  const std::optional<std::string> password = storedOperatorPassword(record->password);
  if (!password) {
    KEL_Log_Error("tusersTable::append(),the password could not be hashed");
    return TABLE_WRITE_FAILED;
  }
  // The NULL lets the database assign the IID. The four ? take personid, username, the stored
  // password and description, in that order.
  const std::string sql =
      kel_db::formatSql("INSERT INTO %s VALUES(NULL,?,?,?,%u,%u,%llu,?)", kTableName,
                        static_cast<unsigned>(record->usertype),
                        static_cast<unsigned>(record->permission), ull(record->regTime));
  const _TParamContentType params[] = {
      kel_db::guidParam(record->personid), kel_db::textParam(record->username),
      kel_db::textParam(*password), kel_db::textParam(record->description)};
  if (db()->execUpdate(sql.c_str(), params, 4) != 1) return TABLE_WRITE_FAILED;
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

int tusersTable::updateRecord(int64_t iid, const tuser_record *record) {
  TKELLogAutoTicks ticks("tusersTable::updateRecord");
  // An empty description is refused with -3 before any hashing or SQL.
  if (record == nullptr || record->description.empty()) {
    KEL_Log_Error("tusersTable::updateRecord(),record is invalid.");
    return -3;
  }
  const std::optional<std::string> password = storedOperatorPassword(record->password);
  if (!password) {
    KEL_Log_Error("tusersTable::updateRecord(),the password could not be hashed");
    return TABLE_WRITE_FAILED;
  }
  const std::string sql = kel_db::formatSql(
      "UPDATE %s SET personid=?,username=?,password=?,usertype=%u,permission=%u,regTime=%llu,"
      "description=? WHERE iid=%lld",
      kTableName, static_cast<unsigned>(record->usertype),
      static_cast<unsigned>(record->permission), ull(record->regTime), static_cast<long long>(iid));
  const _TParamContentType params[] = {
      kel_db::guidParam(record->personid), kel_db::textParam(record->username),
      kel_db::textParam(*password), kel_db::textParam(record->description)};
  // Exactly one row must change, so an unknown iid gives TABLE_WRITE_FAILED.
  return db()->execUpdate(sql.c_str(), params, 4) == 1 ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

// ---- passwords ----

int tusersTable::checkPassword(const char *username, const char *password) {
  // Returns -1 for a null or empty name or when active() is true, 0 when no operator has that
  // name, else the result of passwordMatches.
  if (username == nullptr || *username == '\0' || active()) {
    KEL_Error(0, kTableName, __LINE__);
    return -1;
  }
  const std::string name = username;
  const _TParamContentType param = kel_db::textParam(name);
  // The name is bound as a parameter and matched against the unique username column.
  const auto *record =
      static_cast<const tuser_record *>(readRecordByFilter("username=?", &param, 1));
  if (record == nullptr) return 0;
  return passwordMatches(record->password.c_str(), password);
}

int tusersTable::passwordMatches(const char *storedPassword, const char *password) {
  // Both texts go through orEmpty before the comparison. The int result is 1 for a match and 0
  // otherwise.
  return operatorPasswordMatches(orEmpty(storedPassword), orEmpty(password)) ? 1 : 0;
}

// ---- exports ----

ORLIX_SHARED_TABLE_EXPORTS(tusersTable, tusersTable_interface, create_com_usersTable_obj,
                           destroy_com_usersTable_obj)
