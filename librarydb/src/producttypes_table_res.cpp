// Schema of "producttypes" and its default product type.
#include "kel_db/table_res.h"
#include "kel_db/transaction.h"
#include "orlix_db/producttypes.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"}, {{}, 1, "price", "INTEGER"},
    {{}, 1, "status", "INTEGER"},          {{}, 1, "typename", "VARCHAR(512) UNIQUE"},
    {{}, 0, "description", "TEXT"},
};

bool createDefaultProductType(CppSQLite3DB *db, TTableRes *) {
  ttransactionScope scope(db);
  tproducttypesTable table(db);
  tproducttype_record record;
  record.IID = 1;
  record.price = 300;
  record.typeName = "中文故事会"; // the system's code page is UTF-8
  if (table.append(&record, 0) == 1) return true;
  scope.setFailed();
  return false;
}

// Files of version 1 or less had no product types.
bool upgradeProductTypes(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (versionInFile > 1) return true;
  return ttable::CreateTable(db, res) > 0;
}

} // namespace

TTableRes *producttypes_table_res() {
  static TTableRes res = {.tableName = "producttypes",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = createDefaultProductType,
                          .onUpgrade = upgradeProductTypes,
                          .versionAction = nullptr};
  return &res;
}
