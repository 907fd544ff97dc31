// Schema of "attachs": binary attachments (pictures) of books and members.
#include "kel_db/table.h"
#include "kel_db/table_res.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"},
    // Group 0 gives attachs_assigniidfdatatype_idx on (assigniid, fdatatype).
    {{1, 0, 0, 0, 0}, 1, "assigniid", "INTEGER"},
    {{1, 0, 0, 0, 0}, 0, "fdatatype", "INTEGER NOT NULL"},
    {{}, 0, "attachname", "VARCHAR(256)"},
    {{}, 0, "data", "LONGBLOB"},
};

// Files of version 1 or less kept attachments in another layout; they are
// not carried over.
bool upgradeAttachsTable(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (versionInFile <= 1) return ttable::updateTableImpl(db, res, nullptr);
  return true;
}

} // namespace

TTableRes *attachs_table_res() {
  static TTableRes res = {.tableName = "attachs",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = nullptr,
                          .onUpgrade = upgradeAttachsTable,
                          .versionAction = nullptr};
  return &res;
}
