// Schema of "producttypes" and its default product type.
#include "kel_db/table_res.h"
#include "orlix_db/producttypes.h"
#include "table_columns.h"
#include "table_descriptors.h"
#include "table_hooks.h"

namespace {

using R = tproducttype_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    {"price", "INTEGER", &R::price, 1},
    {"status", "INTEGER", &R::status, 1},
    {"typename", "VARCHAR(512) UNIQUE", &R::typeName, 1},
    {"description", "TEXT", &R::description},
};

// A new file starts with product type 1, 30.0 yuan.
void fillDefaultProductType(tproducttype_record &record) {
  record.IID = 1;
  record.price = 300;
  record.typeName = "中文故事会"; // the system's code page is UTF-8
}

// Files of version 1 or less had no product types.
constexpr orlix_columns::OlderLayout kOlderLayouts[] = {{1, orlix_columns::OlderLayout::absent}};

} // namespace

TTableRes *producttypes_table_res() {
  return orlix_columns::describedTable<kColumns, kOlderLayouts>(
      "producttypes", orlix_columns::appendsDefaultRow<tproducttypesTable, fillDefaultProductType>);
}

std::span<const orlix_columns::Column<R>> producttypes_columns() {
  return kColumns;
}
