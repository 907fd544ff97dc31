// Schema of "books": one row per physical copy of a book.
#include "kel_db/table_res.h"
#include "orlix_db/books_record.h"
#include "orlix_db/books_table.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using R = tbook_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, BOOKS_ORDER_IID},
    {"folderid", "INTEGER", &R::folderid, 1, BOOKS_ORDER_FOLDERID},
    // NULL when the copy has no number, so that any number of such copies fit
    // beside the UNIQUE constraint.
    {"libiid", "CHAR(32) UNIQUE", &R::libiid, 1, BOOKS_ORDER_LIBIID, 2},
    {"bookguid", "BLOB UNIQUE", &R::bookguid, 1},
    {"shelfno", "INTEGER", &R::shelfno, 0, BOOKS_ORDER_SHELFNO},
    {"positionid", "INTEGER", &R::positionid, 0, BOOKS_ORDER_POSITIONID},
    {"bookstatus", "INTEGER", &R::bookstatus, 0, BOOKS_ORDER_BOOKSTATUS},
    {"ISBN", "CHAR(16)", &R::ISBN, 1, BOOKS_ORDER_ISBN, 1},
    {"brrowedtimes", "INTEGER", &R::brrowedtimes, 0, BOOKS_ORDER_BRROWEDTIMES},
    {"bookname", "VARCHAR(1024)", &R::bookname, 1, BOOKS_ORDER_BOOKNAME, 3},
    {"authors", "VARCHAR(1024)", &R::authors, 1, BOOKS_ORDER_AUTHORS, 6},
    {"translators", "VARCHAR(1024)", &R::translators, 1, BOOKS_ORDER_TRANSLATORS, 7},
    {"publisher", "VARCHAR(1024)", &R::publisher, 1, BOOKS_ORDER_PUBLISHER, 5},
    {"edition", "INTEGER", &R::edition, 0, BOOKS_ORDER_EDITION},
    {"publisheddate", "INTEGER", &R::publisheddate, 0, BOOKS_ORDER_PUBLISHEDDATE},
    {"printdate", "INTEGER", &R::printdate, 0, BOOKS_ORDER_PRINTDATE},
    {"booksize", "INTEGER", &R::booksize, 0, BOOKS_ORDER_BOOKSIZE},
    {"lang", "INTEGER", &R::lang, 0, BOOKS_ORDER_LANG},
    {"paper", "INTEGER", &R::paper, 0, BOOKS_ORDER_PAPER},
    {"pack", "INTEGER", &R::pack, 0, BOOKS_ORDER_PACK},
    {"impression", "INTEGER", &R::impression, 0, BOOKS_ORDER_IMPRESSION},
    {"pages", "INTEGER", &R::pages, 0, BOOKS_ORDER_PAGES},
    {"wordnumber", "INTEGER", &R::wordnumber, 0, BOOKS_ORDER_WORDNUMBER},
    {"price", "INTEGER", &R::price, 1, BOOKS_ORDER_PRICE},
    {"borrower", "BLOB", &R::borrower, 0, BOOKS_ORDER_BORROWER},
    {"owner", "BLOB", &R::owner, 0, BOOKS_ORDER_OWNER},
    {"icon", "LONGBLOB", &R::icon},
    {"description", "TEXT", &R::description, 0, BOOKS_ORDER_DESCRIPTION, 4},
};

} // namespace

TTableRes *books_table_res() {
  return orlix_columns::describedTable<kColumns>("books");
}

std::span<const orlix_columns::Column<R>> books_columns() {
  return kColumns;
}
