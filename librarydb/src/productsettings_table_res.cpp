// Schema of "productsettings" and its default setting.
#include "kel_db/table_res.h"
#include "orlix_db/productsettings.h"
#include "table_columns.h"
#include "table_descriptors.h"
#include "table_hooks.h"

namespace {

using R = tproductsetting_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    // producttypeid and cardtype form index group 0:
    // productsettings_producttypeidcardtype_idx.
    {"producttypeid", "INTEGER NOT NULL", &R::producttypeid, 1, 0, 0, {1, 0, 0, 0, 0}},
    {"cardtype", "INTEGER NOT NULL", &R::cardtype, 1, 0, 0, {1, 0, 0, 0, 0}},
    {"quantity", "VARCHAR(256)", &R::quantity},
    {"duration", "VARCHAR(256)", &R::duration},
};

// A new file sets product 1 for card type 1: 48 uses, duration 3.
void fillDefaultProductSetting(tproductsetting_record &record) {
  record.producttypeid = 1;
  record.cardtype = 1;
  record.quantity = 48;
  record.duration = 3;
}

// Files of version 1 or less had no product settings.
constexpr orlix_columns::OlderLayout kOlderLayouts[] = {{1, orlix_columns::OlderLayout::absent}};

} // namespace

TTableRes *productsettings_table_res() {
  return orlix_columns::describedTable<kColumns, kOlderLayouts>(
      "productsettings",
      orlix_columns::appendsDefaultRow<tproductsettingsTable, fillDefaultProductSetting>);
}

std::span<const orlix_columns::Column<R>> productsettings_columns() {
  return kColumns;
}
