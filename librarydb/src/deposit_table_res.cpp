// Schema of "deposit": the product allowances bought with card charges.
#include "kel_db/table_res.h"
#include "orlix_db/deposit.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using R = tdeposit_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, DEPOSIT_ORDER_IID},
    {"memberid", "INTEGER", &R::memberid, 1},
    {"cardid", "CHAR(32)", &R::cardid, 1},
    {"producttypeid", "INTEGER", &R::producttypeid, 1},
    {"totalquantity", "INTEGER", &R::totalquantity},
    {"instorage", "INTEGER", &R::instorage, 1},
    {"expiredtime", "INTEGER", &R::expiredtime, 1},
};

} // namespace

TTableRes *deposit_table_res() {
  return orlix_columns::describedTable<kColumns>("deposit");
}

std::span<const orlix_columns::Column<R>> deposit_columns() {
  return kColumns;
}
