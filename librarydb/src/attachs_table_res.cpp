// Schema of "attachs": binary attachments (pictures) of books and members.
#include "kel_db/table_res.h"
#include "orlix_db/attachs_table.h"
#include "table_columns.h"
#include "table_descriptors.h"
#include "table_hooks.h"

namespace {

using R = tattachs_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID},
    // Group 0 gives attachs_assigniidfdatatype_idx on (assigniid, fdatatype).
    {"assigniid", "INTEGER", &R::assigniid, 1, 0, 0, {1, 0, 0, 0, 0}},
    {"fdatatype", "INTEGER NOT NULL", &R::fdatatype, 0, 0, 0, {1, 0, 0, 0, 0}},
    {"attachname", "VARCHAR(256)", &R::attachname},
    {"data", "LONGBLOB", &R::data},
};

// Files of version 1 or less kept attachments in another layout; they are
// not carried over.
constexpr orlix_columns::OlderLayout kOlderLayouts[] = {{1, orlix_columns::OlderLayout::rebuilt}};

} // namespace

TTableRes *attachs_table_res() {
  return orlix_columns::describedTable<kColumns, kOlderLayouts>("attachs");
}

std::span<const orlix_columns::Column<R>> attachs_columns() {
  return kColumns;
}
