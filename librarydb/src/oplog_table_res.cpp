// Schema of "logtb", the operation log: one row per notable event of the desk.
#include "kel_db/table.h"
#include "kel_db/table_res.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"}, {{}, 1, "username", "VARCHAR(64)"},
    {{}, 1, "logtype", "INTEGER"},         {{}, 1, "logtime", "INTEGER"},
    {{}, 0, "description", "TEXT"},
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
  static TTableRes res = {.tableName = "logtb",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = nullptr,
                          .onUpgrade = upgradeLogTable,
                          .versionAction = nullptr};
  return &res;
}
