// Schema of "productsettings" and its default setting.
#include "kel_db/table_res.h"
#include "kel_db/transaction.h"
#include "orlix_db/productsettings.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

// producttypeid and cardtype form index group 0:
// productsettings_producttypeidcardtype_idx.
constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"},
    {{1, 0, 0, 0, 0}, 1, "producttypeid", "INTEGER NOT NULL"},
    {{1, 0, 0, 0, 0}, 1, "cardtype", "INTEGER NOT NULL"},
    {{}, 0, "quantity", "VARCHAR(256)"},
    {{}, 0, "duration", "VARCHAR(256)"},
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
  static TTableRes res = {.tableName = "productsettings",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = createDefaultProductSetting,
                          .onUpgrade = upgradeProductSettings,
                          .versionAction = nullptr};
  return &res;
}
