// Schema of "his", the borrow history: one row per lending of a book.
#include "kel_db/table_res.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"},
    {{}, 1, "bookid", "INTEGER"},
    {{}, 1, "borrower", "BLOB"},
    // The trailing blank is part of the type as stored in existing files.
    {{}, 1, "cardid", "CHAR(32) "},
    {{}, 1, "action", "INTEGER"},
    {{}, 1, "status", "INTEGER"},
    {{}, 1, "eventtime", "INTEGER"},
    {{}, 1, "rtime", "INTEGER"},
    {{}, 1, "due", "INTEGER"},
    {{}, 1, "payment", "INTEGER"},
    {{}, 0, "description", "TEXT"},
};

// Every version of the file has had this table in this form.
bool upgradeHistoryTable(CppSQLite3DB *, int, TTableRes *) {
  return true;
}

} // namespace

TTableRes *his_table_res() {
  static TTableRes res = {.tableName = "his",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = nullptr,
                          .onUpgrade = upgradeHistoryTable,
                          .versionAction = nullptr};
  return &res;
}
