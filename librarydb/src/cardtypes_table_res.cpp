// Schema of "cardtypes", its default card type and its upgrades from the
// layouts of older files.
#include "kel_common/log.h"
#include "kel_db/table_res.h"
#include "orlix_db/cardtypes.h"
#include "table_columns.h"
#include "table_descriptors.h"
#include "table_hooks.h"

#include <vector>

namespace {

using R = tcardtype_record;

// name, type, field, single index, order value
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    {"consumeType", "INTEGER", &R::consumeType},
    {"cycleUnitType", "INTEGER", &R::cycleUnitType},
    {"defaultNumber", "INTEGER", &R::defaultNumber},
    {"defaultDuration", "INTEGER", &R::defaultDuration},
    {"account", "INTEGER", &R::account, 1},
    {"maxbookskeep", "INTEGER", &R::maxbookskeep, 1},
    {"status", "INTEGER", &R::status, 1},
    {"typename", "TEXT", &R::typeName},
    {"description", "TEXT", &R::description},
};

// A new file starts with card type 1, 5 books.
void fillDefaultCardType(tcardtype_record &record) {
  record.IID = 1;
  record.maxbookskeep = 5;
  record.typeName = "年卡"; // the system's code page is UTF-8
}

// Files of version 0 knew neither how a card was counted nor its period: the
// card types of those files are completed with the values they stood for.
void completeVersion0CardType(tcardtype_record &record) {
  record.consumeType = 0;
  record.defaultNumber = 1;
  record.defaultDuration = 1;
  switch (record.IID) {
  case 1:
  case 4:
    record.cycleUnitType = 0;
    break;
  case 2:
    record.cycleUnitType = 1;
    break;
  case 3:
    record.consumeType = 1;
    record.cycleUnitType = 1;
    record.defaultNumber = 10;
    record.defaultDuration = 3;
    break;
  default:
    KEL_Error(0, "cardtypes", __LINE__);
    break;
  }
}

bool completeVersion0CardTypes(CppSQLite3DB *db) {
  tcardtypesTable table(db, 100);
  std::vector<tcardtype_record> rows;
  if (table.open() < 0) return false;
  if (table.isEnd() == 0) {
    do {
      if (const auto *row = static_cast<const tcardtype_record *>(table.getCurrentRecord()))
        rows.push_back(*row);
    } while (table.next() == 1);
  }
  table.close();
  for (tcardtype_record &row : rows) {
    completeVersion0CardType(row);
    if (table.updateRecord(row.IID, &row) != 1) return false;
  }
  return true;
}

constexpr orlix_columns::OlderLayout kOlderLayouts[] = {
    {0, orlix_columns::OlderLayout::rebuilt, "IID, account,maxbookskeep,typename,description"},
    // Version 2 added the status column.
    {1, orlix_columns::OlderLayout::rebuilt,
     "IID,consumeType,cycleUnitType,defaultNumber,defaultDuration,account,maxbookskeep,typename,"
     "description"},
};

bool upgradeCardTypes(CppSQLite3DB *db, int versionInFile, TTableRes *res) {
  if (!orlix_columns::upgradesFrom<kOlderLayouts>(db, versionInFile, res)) return false;
  return versionInFile != 0 || completeVersion0CardTypes(db);
}

} // namespace

TTableRes *cardtypes_table_res() {
  return orlix_columns::describedTable<kColumns>(
      "cardtypes", orlix_columns::appendsDefaultRow<tcardtypesTable, fillDefaultCardType>,
      upgradeCardTypes);
}

std::span<const orlix_columns::Column<R>> cardtypes_columns() {
  return kColumns;
}
