// Schema of "books": one row per physical copy of a book.
#include "kel_db/table_res.h"
#include "orlix_db/books_record.h"
#include "table_columns.h"
#include "table_descriptors.h"

namespace {

using R = tbook_record;

// name, type, field, single index, order value, place in the search text,
// composite index groups
constexpr orlix_columns::Column<R> kColumns[] = {
    {"IID", "INTEGER PRIMARY KEY", &R::IID, 0, 1},
    {"folderid", "INTEGER", &R::folderid, 1, 15},
    // beside the UNIQUE constraint.
    {"libiid", "CHAR(32) UNIQUE", &R::libiid, 1, 2, 2},
    {"bookguid", "BLOB UNIQUE", &R::bookguid, 1},
    {"shelfno", "INTEGER", &R::shelfno, 0, 5},
    {"positionid", "INTEGER", &R::positionid, 0, 6},
    {"bookstatus", "INTEGER", &R::bookstatus, 0, 4},
    {"ISBN", "CHAR(16)", &R::ISBN, 1, 11, 1},
    {"brrowedtimes", "INTEGER", &R::brrowedtimes, 0, 16},
    {"bookname", "VARCHAR(1024)", &R::bookname, 1, 3, 3},
    {"authors", "VARCHAR(1024)", &R::authors, 1, 7, 6},
    {"translators", "VARCHAR(1024)", &R::translators, 1, 17, 7},
    {"publisher", "VARCHAR(1024)", &R::publisher, 1, 8, 5},
    {"edition", "INTEGER", &R::edition, 0, 18},
    {"publisheddate", "INTEGER", &R::publisheddate, 0, 9},
    {"printdate", "INTEGER", &R::printdate, 0, 10},
    {"booksize", "INTEGER", &R::booksize, 0, 12},
    {"lang", "INTEGER", &R::lang, 0, 19},
    {"paper", "INTEGER", &R::paper, 0, 20},
    {"pack", "INTEGER", &R::pack, 0, 21},
    {"impression", "INTEGER", &R::impression, 0, 22},
    {"pages", "INTEGER", &R::pages, 0, 23},
    {"wordnumber", "INTEGER", &R::wordnumber, 0, 24},
    {"price", "INTEGER", &R::price, 1, 25},
    {"borrower", "BLOB", &R::borrower, 0, 26},
    {"owner", "BLOB", &R::owner, 0, 14},
    {"icon", "LONGBLOB", &R::icon},
    {"description", "TEXT", &R::description, 0, 13, 4},
};

} // namespace

TTableRes *books_table_res() {
  return orlix_columns::describedTable<kColumns>("books");
}

std::span<const orlix_columns::Column<R>> books_columns() {
  return kColumns;
}
