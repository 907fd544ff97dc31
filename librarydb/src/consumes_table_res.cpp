// Schema of "consumes": the journal of card charges and product consumptions.
#include "kel_db/table_res.h"
#include "orlix_db/consumes.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using R = tconsume_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    // The key asks for an index, which the framework skips for the primary key.
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 1, CONSUMES_ORDER_IID},
    {"memberid", "INTEGER", &R::memberid, 1},
    {"cardid", "CHAR(32)", &R::cardid, 1},
    {"consumetype", "INTEGER", &R::consumetype, 1, CONSUMES_ORDER_CONSUMETYPE},
    {"account", "INTEGER", &R::account, 1, CONSUMES_ORDER_ACCOUNT},
    {"discount", "INTEGER", &R::discount, 0, CONSUMES_ORDER_DISCOUNT},
    {"consumetime", "INTEGER", &R::consumetime, 1, CONSUMES_ORDER_CONSUMETIME},
    {"productquantity", "INTEGER", &R::productquantity, 0, CONSUMES_ORDER_QUANTITY},
    // The column name is spelled so in existing files.
    {"producstarttime", "INTEGER", &R::producstarttime, 1},
    {"productendtime", "INTEGER", &R::productendtime, 1},
    {"cardRemainTimes", "INTEGER", &R::cardRemainTimes},
    {"description", "TEXT", &R::description},
};

} // namespace

TTableRes *consumes_table_res() {
  return orlix_columns::describedTable<kColumns>("consumes");
}

std::span<const orlix_columns::Column<R>> consumes_columns() {
  return kColumns;
}
