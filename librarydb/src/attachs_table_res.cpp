// Schema of "attachs": binary attachments (pictures) of books and members.
#include "kel_db/table.h"
#include "kel_db/table_res.h"
#include "orlix_db/attachs_table.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using Column = orlix_columns::Column<tattachs_record>;
using R = tattachs_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr Column kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID},
    // Group 0 gives attachs_assigniidfdatatype_idx on (assigniid, fdatatype).
    {"assigniid", "INTEGER", &R::assigniid, 1, 0, 0, {1, 0, 0, 0, 0}},
    {"fdatatype", "INTEGER NOT NULL", &R::fdatatype, 0, 0, 0, {1, 0, 0, 0, 0}},
    {"attachname", "VARCHAR(256)", &R::attachname},
    {"data", "LONGBLOB", &R::data},
};

// Files of version 1 or less kept attachments in another layout; they are
// not carried over.
bool upgradeAttachsTable(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (versionInFile <= 1) return ttable::updateTableImpl(db, res, nullptr);
  return true;
}

} // namespace

TTableRes *attachs_table_res() {
  return orlix_columns::describedTable<kColumns>("attachs", nullptr, upgradeAttachsTable);
}

std::span<const Column> attachs_columns() {
  return kColumns;
}
