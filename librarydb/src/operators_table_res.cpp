// Schema of "uesrstb", the operators of the desk, with the two operators a
// new database starts with.
#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "kel_db/param.h"
#include "kel_db/table_res.h"
#include "kel_db/transaction.h"
#include "orlix_db/operators.h"
#include "table_columns.h"
#include "table_descriptors.h"
#include "table_hooks.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using R = tuser_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, USERS_ORDER_IID},
    {"personid", "BLOB", &R::personid, 1},
    {"username", "VARCHAR(64) UNIQUE", &R::username, 1, 0, 1},
    {"password", "VARCHAR(64)", &R::password},
    {"usertype", "INTEGER", &R::usertype, 1},
    {"permission", "INTEGER", &R::permission, 1},
    {"regTime", "INTEGER", &R::regTime, 1},
    {"description", "TEXT", &R::description, 0, 0, 2},
};

// An operator without GUID, password or description, registered now.
bool addDefaultOperator(CppSQLite3DB *db, const char *tableName, const char *username,
                        uint32_t usertype, uint32_t permission, uint64_t regTime) {
  char sql[160];
  std::snprintf(sql, sizeof(sql), "INSERT INTO %s VALUES(NULL,?,?,?,%u,%u,%llu,?)", tableName,
                usertype, permission, static_cast<unsigned long long>(regTime));
  const _TParamContentType params[] = {
      {nullptr, 0, KEL_PARAM_BLOB},
      {username, static_cast<int>(std::strlen(username)) + 1, KEL_PARAM_TEXT},
      {nullptr, 0, KEL_PARAM_TEXT},
      {nullptr, 0, KEL_PARAM_TEXT},
  };
  return db->execUpdate(sql, params, 4) == 1;
}

// The administrator holds every permission bit; the ordinary user none.
bool addDefaultOperators(CppSQLite3DB *db, TTableRes *res) {
  ttransactionScope scope(db);
  const uint64_t now = TDateTime().loadcurrentlocal().asUInt64();
  if (!addDefaultOperator(db, res->tableName, "admin", 0, 0xFFFFFFFFu, now) ||
      !addDefaultOperator(db, res->tableName, "user", 1, 0, now)) {
    KEL_Log_Error("uesrstb: the default operators could not be added");
    scope.setFailed();
    return false;
  }
  return scope.commit();
}

// Files of version 1 or less had no operators.
constexpr orlix_columns::OlderLayout kOlderLayouts[] = {{1, orlix_columns::OlderLayout::absent}};

} // namespace

TTableRes *uesrstb_table_res() {
  return orlix_columns::describedTable<kColumns, kOlderLayouts>("uesrstb", addDefaultOperators);
}

std::span<const orlix_columns::Column<R>> uesrstb_columns() {
  return kColumns;
}
