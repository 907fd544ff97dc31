// Schema of "consumes": the journal of card charges and product consumptions.
#include "kel_db/table_res.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    // The key asks for an index, which the framework skips for the primary key.
    {{}, 1, "IID", "INTEGER PRIMARY KEY"},
    {{}, 1, "memberid", "INTEGER"},
    {{}, 1, "cardid", "CHAR(32)"},
    {{}, 1, "consumetype", "INTEGER"},
    {{}, 1, "account", "INTEGER"},
    {{}, 0, "discount", "INTEGER"},
    {{}, 1, "consumetime", "INTEGER"},
    {{}, 0, "productquantity", "INTEGER"},
    // The column name is spelled so in existing files.
    {{}, 1, "producstarttime", "INTEGER"},
    {{}, 1, "productendtime", "INTEGER"},
    {{}, 0, "cardRemainTimes", "INTEGER"},
    {{}, 0, "description", "TEXT"},
};

// Every version of the file has had this table in this form.
bool upgradeConsumesTable(CppSQLite3DB *, int, TTableRes *) {
  return true;
}

} // namespace

TTableRes *consumes_table_res() {
  static TTableRes res = {.tableName = "consumes",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = nullptr,
                          .onUpgrade = upgradeConsumesTable,
                          .versionAction = nullptr};
  return &res;
}
