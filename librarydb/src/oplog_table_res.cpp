// Schema of "logtb", the operation log: one row per notable event of the desk.
#include "kel_db/table_res.h"
#include "orlix_db/oplog.h"
#include "table_columns.h"
#include "table_descriptors.h"
#include "table_hooks.h"

namespace {

using R = tlog_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, LOG_ORDER_IID},
    {"username", "VARCHAR(64)", &R::username, 1},
    {"logtype", "INTEGER", &R::logtype, 1, LOG_ORDER_LOGTYPE},
    {"logtime", "INTEGER", &R::logtime, 1, LOG_ORDER_LOGTIME},
    {"description", "TEXT", &R::description, 0, 0, 1},
};

// Version 0 files had no operation log; version 1 had it without the user
// name, which version 2 added (empty for the old rows).
constexpr orlix_columns::OlderLayout kOlderLayouts[] = {
    {0, orlix_columns::OlderLayout::absent},
    {1, orlix_columns::OlderLayout::rebuilt, "IID, logtype,logtime,description"},
};

} // namespace

TTableRes *logtb_table_res() {
  return orlix_columns::describedTable<kColumns, kOlderLayouts>("logtb");
}

std::span<const orlix_columns::Column<R>> logtb_columns() {
  return kColumns;
}
