// Schema of "his", the borrow history: one row per lending of a book.
#include "kel_db/table_res.h"
#include "orlix_db/history.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using R = t_his_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, HIS_ORDER_IID},
    {"bookid", "INTEGER", &R::bookid, 1},
    {"borrower", "BLOB", &R::borrower, 1},
    // The trailing blank is part of the type as stored in existing files.
    {"cardid", "CHAR(32) ", &R::cardid, 1},
    {"action", "INTEGER", &R::action, 1, HIS_ORDER_ACTION},
    {"status", "INTEGER", &R::status, 1, HIS_ORDER_STATUS},
    {"eventtime", "INTEGER", &R::eventtime, 1, HIS_ORDER_EVENTTIME},
    {"rtime", "INTEGER", &R::rtime, 1, HIS_ORDER_RTIME},
    {"due", "INTEGER", &R::due, 1},
    {"payment", "INTEGER", &R::payment, 1},
    {"description", "TEXT", &R::description},
};

} // namespace

TTableRes *his_table_res() {
  return orlix_columns::describedTable<kColumns>("his");
}

std::span<const orlix_columns::Column<R>> his_columns() {
  return kColumns;
}
