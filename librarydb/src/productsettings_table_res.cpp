// Schema of "productsettings" and its default setting.
#include "kel_db/table_res.h"
#include "kel_db/transaction.h"
#include "orlix_db/productsettings.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using Column = orlix_columns::Column<tproductsetting_record>;
using R = tproductsetting_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr Column kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    // producttypeid and cardtype form index group 0:
    // productsettings_producttypeidcardtype_idx.
    {"producttypeid", "INTEGER NOT NULL", &R::producttypeid, 1, 0, 0, {1, 0, 0, 0, 0}},
    {"cardtype", "INTEGER NOT NULL", &R::cardtype, 1, 0, 0, {1, 0, 0, 0, 0}},
    {"quantity", "VARCHAR(256)", &R::quantity},
    {"duration", "VARCHAR(256)", &R::duration},
};

bool createDefaultProductSetting(CppSQLite3DB *db, TTableRes *) {
  ttransactionScope scope(db);
  tproductsettingsTable table(db);
  tproductsetting_record record;
  record.producttypeid = 1;
  record.cardtype = 1;
  record.quantity = 48;
  record.duration = 3;
  if (table.append(&record, 0) == 1) return true;
  scope.setFailed();
  return false;
}

// Files of version 1 or less had no product settings.
bool upgradeProductSettings(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (versionInFile > 1) return true;
  return ttable::CreateTable(db, res) > 0;
}

} // namespace

TTableRes *productsettings_table_res() {
  return orlix_columns::describedTable<kColumns>("productsettings", createDefaultProductSetting,
                                                 upgradeProductSettings);
}

std::span<const Column> productsettings_columns() {
  return kColumns;
}
