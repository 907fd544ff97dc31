// Schema of "producttypes" and its default product type.
#include "kel_db/table_res.h"
#include "kel_db/transaction.h"
#include "orlix_db/producttypes.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using Column = orlix_columns::Column<tproducttype_record>;
using R = tproducttype_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr Column kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    {"price", "INTEGER", &R::price, 1},
    {"status", "INTEGER", &R::status, 1},
    {"typename", "VARCHAR(512) UNIQUE", &R::typeName, 1},
    {"description", "TEXT", &R::description},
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
  return orlix_columns::describedTable<kColumns>("producttypes", createDefaultProductType,
                                                 upgradeProductTypes);
}

std::span<const Column> producttypes_columns() {
  return kColumns;
}
