// Schema of "deposit": the product allowances bought with card charges.
#include "kel_db/table_res.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"}, {{}, 1, "memberid", "INTEGER"},
    {{}, 1, "cardid", "CHAR(32)"},         {{}, 1, "producttypeid", "INTEGER"},
    {{}, 0, "totalquantity", "INTEGER"},   {{}, 1, "instorage", "INTEGER"},
    {{}, 1, "expiredtime", "INTEGER"},
};

// Every version of the file has had this table in this form.
bool upgradeDepositTable(CppSQLite3DB *, int, TTableRes *) {
  return true;
}

} // namespace

TTableRes *deposit_table_res() {
  static TTableRes res = {.tableName = "deposit",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = nullptr,
                          .onUpgrade = upgradeDepositTable,
                          .versionAction = nullptr};
  return &res;
}
