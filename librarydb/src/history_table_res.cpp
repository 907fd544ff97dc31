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
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    {"bookid", "INTEGER", &R::bookid, 1},
    {"borrower", "BLOB", &R::borrower, 1},
    // The trailing blank is part of the type as stored in existing files.
    {"cardid", "CHAR(32) ", &R::cardid, 1},
    {"action", "INTEGER", &R::action, 1, 3},
    {"status", "INTEGER", &R::status, 1, 4},
    {"eventtime", "INTEGER", &R::eventtime, 1, 5},
    {"rtime", "INTEGER", &R::rtime, 1, 8},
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
