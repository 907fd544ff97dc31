#include "orlix_db/books_record.h"

#include "library_sql.h"

#include <tuple>

bool bookRecordsHaveSameContent(const tbook_record &a, const tbook_record &b) {
  // Texts compare byte by byte, and an empty text is the stored form of a
  // missing one, so a missing and an empty text are equal.
  const auto fields = [](const tbook_record &r) {
    return std::tie(r.folderid, r.ISBN, r.libiid, r.positionid, r.shelfno, r.bookstatus,
                    r.brrowedtimes, r.bookname, r.authors, r.translators, r.publisher, r.edition,
                    r.publisheddate, r.printdate, r.booksize, r.lang, r.paper, r.pack, r.impression,
                    r.pages, r.wordnumber, r.price, r.icon, r.description);
  };
  return fields(a) == fields(b) && orlix_sql::guidsEqual(a.borrower, b.borrower) &&
         orlix_sql::guidsEqual(a.owner, b.owner);
}
