// Schema of "books": one row per physical copy of a book.
#include "kel_db/table_res.h"
#include "table_descriptors.h"

#include <iterator>

namespace {

constexpr TTableColumnRes kColumns[] = {
    {{}, 0, "IID", "INTEGER PRIMARY KEY"},
    {{}, 1, "folderid", "INTEGER"},
    // NULL when the copy has no number, so that any number of such copies fit
    // beside the UNIQUE constraint.
    {{}, 1, "libiid", "CHAR(32) UNIQUE"},
    {{}, 1, "bookguid", "BLOB UNIQUE"},
    {{}, 0, "shelfno", "INTEGER"},
    {{}, 0, "positionid", "INTEGER"},
    {{}, 0, "bookstatus", "INTEGER"},
    {{}, 1, "ISBN", "CHAR(16)"},
    {{}, 0, "brrowedtimes", "INTEGER"},
    {{}, 1, "bookname", "VARCHAR(1024)"},
    {{}, 1, "authors", "VARCHAR(1024)"},
    {{}, 1, "translators", "VARCHAR(1024)"},
    {{}, 1, "publisher", "VARCHAR(1024)"},
    {{}, 0, "edition", "INTEGER"},
    {{}, 0, "publisheddate", "INTEGER"},
    {{}, 0, "printdate", "INTEGER"},
    {{}, 0, "booksize", "INTEGER"},
    {{}, 0, "lang", "INTEGER"},
    {{}, 0, "paper", "INTEGER"},
    {{}, 0, "pack", "INTEGER"},
    {{}, 0, "impression", "INTEGER"},
    {{}, 0, "pages", "INTEGER"},
    {{}, 0, "wordnumber", "INTEGER"},
    {{}, 1, "price", "INTEGER"},
    {{}, 0, "borrower", "BLOB"},
    {{}, 0, "owner", "BLOB"},
    {{}, 0, "icon", "LONGBLOB"},
    {{}, 0, "description", "TEXT"},
};

// The table has kept this layout in every version of the file.
bool upgradeBooksTable(CppSQLite3DB *, int, TTableRes *) {
  return true;
}

} // namespace

TTableRes *books_table_res() {
  static TTableRes res = {.tableName = "books",
                          .columnCount = static_cast<int>(std::size(kColumns)),
                          .columns = kColumns,
                          .onCreate = nullptr,
                          .onUpgrade = upgradeBooksTable,
                          .versionAction = nullptr};
  return &res;
}
