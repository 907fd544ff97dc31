/*
 * Settles the lending state of the whole library after an import, with SQL run in a fixed order. A
 * temporary table of the standing lending of each book is built first, with indexes on book and
 * borrower; the updates that follow all read from it: open lendings not in it are closed, books in
 * it are lent to its borrower, others are shelved, and each member's count is recomputed. Each
 * update touches only rows that differ, so its change count reports real changes, and the
 * temporary table is dropped at the end.
 */
#include "data_import_lendings.h"

#include "kel_common/log.h"

namespace {

// The standing lending of each book: an open lending to a member who exists
// that no row of the same book follows. Kept for the statements that follow.
constexpr const char *kStandingLoans[] = {
    "DROP TABLE IF EXISTS temp.import_standing_loans",
    "CREATE TEMP TABLE import_standing_loans AS SELECT h.bookid,h.IID AS loan,h.borrower FROM "
    "his h WHERE h.action=0 AND h.status=0 AND h.bookid IN (SELECT IID FROM books) AND "
    "h.borrower IN (SELECT personid FROM members) AND NOT EXISTS (SELECT 1 FROM his o WHERE "
    "o.bookid=h.bookid AND (o.eventtime>h.eventtime OR (o.eventtime=h.eventtime AND "
    "o.IID>h.IID)))",
    "CREATE INDEX temp.import_standing_loans_book ON import_standing_loans(bookid)",
    "CREATE INDEX temp.import_standing_loans_borrower ON import_standing_loans(borrower)",
};

// Closes every open lending (action 0, status 0) that is not a standing one; its count becomes
// settled.loans.
constexpr const char *kCloseOtherLoans =
    "UPDATE his SET status=1 WHERE action=0 AND status=0 AND IID NOT IN (SELECT loan FROM "
    "temp.import_standing_loans)";

// Clears bit 1 of bookstatus and sets the borrower of the standing lending; IS NOT also counts a
// NULL borrower as different.
constexpr const char *kLendBooks =
    "UPDATE books SET bookstatus=bookstatus&~1,borrower=(SELECT s.borrower FROM "
    "temp.import_standing_loans s WHERE s.bookid=books.IID) WHERE IID IN (SELECT bookid FROM "
    "temp.import_standing_loans) AND ((bookstatus&1)<>0 OR borrower IS NOT (SELECT s.borrower "
    "FROM temp.import_standing_loans s WHERE s.bookid=books.IID))";

// A shelved book names nobody: a zero GUID (or none at all).
constexpr const char *kShelveBooks =
    "UPDATE books SET bookstatus=bookstatus|1,borrower=zeroblob(16) WHERE IID NOT IN (SELECT "
    "bookid FROM temp.import_standing_loans) AND ((bookstatus&1)=0 OR (borrower IS NOT NULL AND "
    "borrower<>zeroblob(16)))";

// A member with no standing lending gets 0; only members whose count differs are changed.
constexpr const char *kCountBooksKept =
    "UPDATE members SET borrowbooks=(SELECT count(*) FROM temp.import_standing_loans s WHERE "
    "s.borrower=members.personid) WHERE borrowbooks IS NOT (SELECT count(*) FROM "
    "temp.import_standing_loans s WHERE s.borrower=members.personid)";

// Executes one statement; a negative result is logged with the statement and gives false,
// otherwise changed gets the row count.
bool run(CppSQLite3DB *db, const char *sql, int *changed = nullptr) {
  const int rows = db->execUpdate(sql);
  if (rows < 0) {
    KEL_Log_Error("settleLendings():failed:%s", sql);
    return false;
  }
  if (changed != nullptr) *changed = rows;
  return true;
}

} // namespace

bool settleLendings(CppSQLite3DB *db, tsettledlendings &settled) {
  settled = {};
  for (const char *sql : kStandingLoans)
    if (!run(db, sql)) return false;
  int lent = 0;
  int shelved = 0;
  // The && chain stops at the first failing update, leaving the later counts at zero.
  const bool done = run(db, kCloseOtherLoans, &settled.loans) && run(db, kLendBooks, &lent) &&
                    run(db, kShelveBooks, &shelved) && run(db, kCountBooksKept, &settled.members);
  // Lent and shelved books are added: 3 lent and 2 shelved give books 5.
  settled.books = lent + shelved;
  // The temporary table is dropped whether the updates succeeded or not; this statement's own
  // result is not checked.
  run(db, kStandingLoans[0]);
  if (done && settled.any())
    KEL_Log_Warning("settleLendings():books:%d,loans closed:%d,members:%d", settled.books,
                    settled.loans, settled.members);
  return done;
}
