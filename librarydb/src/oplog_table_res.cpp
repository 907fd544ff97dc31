// Schema of "logtb", the operation log: one row per notable event of the desk.
#include "kel_db/table.h"
#include "kel_db/table_res.h"
#include "orlix_db/oplog.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using Column = orlix_columns::Column<tlog_record>;
using R = tlog_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr Column kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},     {"username", "VARCHAR(64)", &R::username, 1},
    {"logtype", "INTEGER", &R::logtype, 1, 3},         {"logtime", "INTEGER", &R::logtime, 1, 4},
    {"description", "TEXT", &R::description, 0, 0, 1},
};

// Version 0 files had no operation log; version 1 had it without the user
// name, which version 2 added (empty for the old rows).
bool upgradeLogTable(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (versionInFile == 0) return ttable::CreateTable(db, res) > 0;
  if (versionInFile == 1)
    return ttable::updateTableImpl(db, res, "IID, logtype,logtime,description");
  return true;
}

} // namespace

TTableRes *logtb_table_res() {
  return orlix_columns::describedTable<kColumns>("logtb", nullptr, upgradeLogTable);
}

std::span<const Column> logtb_columns() {
  return kColumns;
}
