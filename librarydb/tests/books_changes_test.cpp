// Storing, changing, moving, tagging and deleting books, and what a failed
// change leaves behind.
#include "books_fixture.h"
#include "library_test_support.h"
#include "kel_db/db_exports.h"
#include "orlix_db/books_exports.h"

#include <sqlcipher/sqlite3.h>

#include <string>
#include <vector>

namespace {

using books_test::book;
using books_test::BooksFixture;
using books_test::guidOf;

// Supports tests of changes to books. snapshot renders rows for before-and-after comparisons,
// count and booksIn count with plain SQL, and insertMany fills many rows quickly.
class BooksChangesTest : public BooksFixture {
protected:
  // Every row of books and ftagRelation as text, to compare before and after.
  std::string snapshot() {
    std::string text;
    // The callback captures nothing, so the output string arrives through the void pointer passed
    // as the last argument of execRows. Each column is appended as text followed by '|', NULL as
    // "<null>", and each row ends with a newline.
    auto onRow = [](void *arg, int, sqlite3_stmt *row) {
      auto *out = static_cast<std::string *>(arg);
      for (int i = 0; i < sqlite3_column_count(row); ++i) {
        const unsigned char *value = sqlite3_column_text(row, i);
        *out += value != nullptr ? reinterpret_cast<const char *>(value) : "<null>";
        *out += '|';
      }
      *out += '\n';
      return 0;
    };
    // owner is a blob, so hex() turns it into comparable text. Ordering by IID keeps the text
    // stable between two snapshots.
    db()->execRows("SELECT IID,folderid,libiid,ISBN,bookname,authors,publisher,shelfno,"
                   "bookstatus,lang,hex(owner) FROM books ORDER BY IID",
                   nullptr, 0, onRow, &text);
    db()->execRows("SELECT tagid,objectid FROM ftagRelation ORDER BY IID", nullptr, 0, onRow,
                   &text);
    return text;
  }
  int64_t count(const std::string &where = "") {
    // An empty where counts every book; any other text is appended after WHERE as it stands.
    return scalar("SELECT COUNT(*) FROM books" + (where.empty() ? "" : " WHERE " + where));
  }
  int64_t booksIn(int64_t folder) { return count("folderid=" + std::to_string(folder)); }
  // Inserts count plain books without folder (fast, for the batch cases);
  // their IIDs.
  std::vector<int64_t> insertMany(int count) {
    std::vector<int64_t> iids;
    // One transaction around all inserts keeps 25000 rows fast. A failed insert stops the loop and
    // leaves the list short, so the caller's size assertion fails; endTransaction_db runs either
    // way.
    EXPECT_GT(beginTransaction_db(db()), 0);
    for (int i = 0; i < count; ++i) {
      const std::string sql =
          "INSERT INTO books (folderid,bookname) VALUES(0,'b" + std::to_string(i) + "')";
      if (db()->execUpdate(sql.c_str()) != 1) {
        ADD_FAILURE() << sql;
        break;
      }
      iids.push_back(db()->lastInsertRowId());
    }
    endTransaction_db(db());
    return iids;
  }
};

// ---- append and read ----

TEST_F(BooksChangesTest, AppendedBookReadsBackWithEveryField) {
  tbook_record record = book("夏洛的网", "9787532734059", 0, "A-0001");
  record.bookguid = guidOf(0x5A);
  record.shelfno = 3;
  // 1 << 40 and the publisheddate value both need more than 32 bits, so they check that 64-bit
  // columns round-trip.
  record.positionid = int64_t{1} << 40;
  record.brrowedtimes = 7;
  record.authors = "E.B.怀特";
  record.translators = "任溶溶";
  record.publisher = "上海译文出版社";
  record.edition = 2;
  record.publisheddate = 0x7E80000000000001ull;
  record.printdate = 42;
  record.booksize = 16;
  record.lang = 1;
  record.paper = 2;
  record.pack = 3;
  record.impression = 4;
  record.pages = 190;
  record.wordnumber = 80000;
  record.price = 2500;
  record.borrower = guidOf(0x01);
  record.owner = guidOf(0x02);
  // The zero byte in icon and the quotes in description check binary data and quoted text.
  record.icon = {0x89, 'P', 'N', 'G', 0, 1};
  record.description = "it's \"quoted\"";
  const int64_t iid = addBook(record);

  tbooksTable books(db());
  const auto *read = static_cast<const tbook_record *>(books.readRecord(iid));
  ASSERT_NE(nullptr, read);
  EXPECT_EQ(iid, read->IID);
  EXPECT_TRUE(bookRecordsHaveSameContent(record, *read));
  // The GUID is compared byte for byte on its own.
  EXPECT_EQ(0, std::memcmp(&record.bookguid, &read->bookguid, sizeof(GUID)));
}

TEST_F(BooksChangesTest, AppendReturnsOneOrTheNewIID) {
  tbooksTable books(db());
  const tbook_record first = book("T");
  const tbook_record second = book("T");
  // Flag 0 returns 1 and flag 1 the new IID, which must be the largest IID in the table.
  EXPECT_EQ(1, books.append(&first, 0));
  const int64_t iid = books.append(&second, 1);
  EXPECT_EQ(scalar("SELECT MAX(IID) FROM books"), iid);
}

TEST_F(BooksChangesTest, BooksWithoutLibraryNumberAreStoredWithNull) {
  addBook(book("One"));
  addBook(book("Two"));
  // Books created without a library number are stored with NULL, so two of them coexist. A second
  // use of "N-1" is refused with -1, leaving three rows.
  EXPECT_EQ(2, count("libiid IS NULL"));
  tbooksTable books(db());
  const tbook_record first = book("A", "", 0, "N-1");
  const tbook_record duplicate = book("B", "", 0, "N-1");
  EXPECT_EQ(1, books.append(&first, 0));
  EXPECT_EQ(-1, books.append(&duplicate, 0));
  EXPECT_EQ(3, count());
}

// Holds the column name expected in the error text, the tbook_record member that holds the column,
// and the column's width in characters.
struct tlong_text_case {
  const char *column;
  std::string tbook_record::*field;
  size_t allowed;
};

void PrintTo(const tlong_text_case &c, std::ostream *os) {
  *os << c.column;
}

class BooksLongTextTest : public BooksChangesTest,
                          public testing::WithParamInterface<tlong_text_case> {};

TEST_P(BooksLongTextTest, TextBeyondTheColumnWidthIsRefusedWithNothingStored) {
  const tlong_text_case &c = GetParam();
  tbook_record fits = book("Fits");
  std::string wide;
  // Each "书" is three bytes, so ISBN's 16 characters make 48 bytes and are still accepted: the
  // width counts characters, not bytes.
  for (size_t i = 0; i < c.allowed; ++i)
    wide += "书"; // 3 bytes, one character
  fits.*c.field = wide;
  const int64_t iid = addBook(fits);
  const std::string before = snapshot();

  tbook_record tooLong = fits;
  (tooLong.*c.field) += "x";
  tbooksTable books(db());
  orlix_test::LogTail log;
  // Both append and updateRecord refuse with -1 and KEL_ERROR_INVALID_RECORD, and the error text
  // names the column. The snapshot shows that neither touched the stored book.
  EXPECT_EQ(-1, books.append(&tooLong, 1));
  EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
  EXPECT_NE(nullptr, std::strstr(getLastErrorText(), c.column));
  EXPECT_EQ(-1, books.updateRecord(iid, &tooLong));
  EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
  EXPECT_TRUE(log.contains("longer than")) << log.text();
  EXPECT_EQ(before, snapshot());
}

INSTANTIATE_TEST_SUITE_P(
    Columns, BooksLongTextTest,
    testing::Values(tlong_text_case{"libiid", &tbook_record::libiid, 32},
                    tlong_text_case{"ISBN", &tbook_record::ISBN, 16},
                    tlong_text_case{"bookname", &tbook_record::bookname, 1024},
                    tlong_text_case{"authors", &tbook_record::authors, 1024},
                    tlong_text_case{"translators", &tbook_record::translators, 1024},
                    tlong_text_case{"publisher", &tbook_record::publisher, 1024}),
    [](const testing::TestParamInfo<tlong_text_case> &info) {
      // Each instance is named after its column.
      return std::string(info.param.column);
    });

TEST_F(BooksChangesTest, NullRecordsAreRefused) {
  tbooksTable books(db());
  const int64_t iid = 1;
  // Each call gets a null record or pointer. append answers -1 with KEL_ERROR_INVALID_PARAMS,
  // updateRecord -3, updateRecords -1 and recordExists erNotExist; the rest give null or false,
  // and no row is written.
  EXPECT_EQ(-1, books.append(nullptr, 1));
  EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
  EXPECT_EQ(-3, books.updateRecord(1, nullptr));
  EXPECT_EQ(-1, books.updateRecords(&iid, 1, nullptr, BOOKS_UPDATE_LANG));
  EXPECT_EQ(erNotExist, books.recordExists(nullptr, nullptr, 0, nullptr));
  EXPECT_EQ(nullptr, books.readRecordByBookid(nullptr));
  EXPECT_FALSE(checkbookRecordValid(nullptr));
  EXPECT_EQ(0, count());
}

TEST_F(BooksChangesTest, GUIDColumnOfWrongLengthReadsAsZeroWithAnAssertionLine) {
  const int64_t iid = addBook(book("T"));
  // A two-byte borrower and a NULL bookguid do not fit a GUID. The read still succeeds, both
  // fields come back zero-filled, and a "Fatal Error" line naming bookstable is logged.
  ASSERT_EQ(1, db()->execUpdate(("UPDATE books SET borrower=x'0102', bookguid=NULL WHERE IID=" +
                                 std::to_string(iid))
                                    .c_str()));
  tbooksTable books(db());
  orlix_test::LogTail log;
  const auto *read = static_cast<const tbook_record *>(books.readRecord(iid));
  ASSERT_NE(nullptr, read);
  const GUID zero = {};
  EXPECT_EQ(0, std::memcmp(&zero, &read->borrower, sizeof(GUID)));
  EXPECT_EQ(0, std::memcmp(&zero, &read->bookguid, sizeof(GUID)));
  EXPECT_TRUE(log.contains("Fatal Error:FileName:bookstable")) << log.text();
}

// ---- updateRecord ----

TEST_F(BooksChangesTest, UpdateRecordChangesTheRowOrReportsWhy) {
  const int64_t iid = addBook(book("Old", "1", 0, "K-1"));
  tbooksTable books(db());
  tbook_record changed = book("New", "2");
  // The whole row is replaced. The new record has no library number, so "K-1" becomes NULL, and
  // the ISBN changes from 1 to 2.
  EXPECT_EQ(1, books.updateRecord(iid, &changed));
  EXPECT_EQ(1, count("bookname='New' AND libiid IS NULL AND ISBN='2'"));

  tbook_record untitled = book("");
  // An empty title gives -3 with KEL_ERROR_BOOK_STATE; a missing IID gives -1 with
  // KEL_ERROR_DB_OPERATION.
  EXPECT_EQ(-3, books.updateRecord(iid, &untitled));
  EXPECT_EQ(KEL_ERROR_BOOK_STATE, getLastErrorCode());
  EXPECT_EQ(-1, books.updateRecord(iid + 100, &changed));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
}

// ---- updateRecords ----

TEST_F(BooksChangesTest, UpdateRecordsSetsOnlyTheMaskedColumns) {
  const int64_t a = addBook(book("A", "1"));
  const int64_t b = addBook(book("B", "2"));
  const int64_t untouched = addBook(book("C", "3"));
  tbook_record values = book("ignored", "999");
  values.owner = guidOf(0xAB);
  values.lang = 4;
  values.shelfno = 9;
  // a appears twice; the call still returns 1, and only two rows change.
  const int64_t iids[] = {a, b, a};
  tbooksTable books(db());
  // Only owner, lang and ISBN are in the mask, so shelfno 9 and the title "ignored" are never
  // written.
  EXPECT_EQ(1, books.updateRecords(iids, 3, &values,
                                   BOOKS_UPDATE_OWNER | BOOKS_UPDATE_LANG | BOOKS_UPDATE_ISBN));
  std::string ownerHex;
  // hex() yields upper-case digits, so sixteen 0xAB bytes read as "AB" sixteen times.
  for (int i = 0; i < 16; ++i)
    ownerHex += "AB";
  EXPECT_EQ(2, count("lang=4 AND ISBN='999' AND hex(owner)='" + ownerHex + "'"));
  EXPECT_EQ(0, count("shelfno=9"));
  EXPECT_EQ(1, count("IID=" + std::to_string(untouched) + " AND ISBN='3'"));
}

TEST_F(BooksChangesTest, UpdateRecordsNamingAMissingBookChangesNothing) {
  const int64_t a = addBook(book("A"));
  const int64_t b = addBook(book("B"));
  const std::string before = snapshot();
  const int64_t iids[] = {a, b, b + 50};
  tbook_record values = book("x");
  values.shelfno = 5;
  tbooksTable books(db());
  // The third IID has no row. The call fails and the snapshot shows a and b unchanged too, so the
  // update is all or nothing.
  EXPECT_EQ(-1, books.updateRecords(iids, 3, &values, BOOKS_UPDATE_SHELFNO));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
  EXPECT_EQ(before, snapshot());
}

TEST_F(BooksChangesTest, UpdateRecordsRefusesBadArguments) {
  const int64_t a = addBook(book("A"));
  tbook_record values = book("x");
  tbooksTable books(db());
  // A zero mask, a mask holding bit 12, a null array and counts of 0 or -3 are all refused with
  // -1.
  EXPECT_EQ(-1, books.updateRecords(&a, 1, &values, 0));
  EXPECT_EQ(-1, books.updateRecords(&a, 1, &values, 1u << 12));
  EXPECT_EQ(-1, books.updateRecords(nullptr, 1, &values, BOOKS_UPDATE_LANG));
  EXPECT_EQ(-1, books.updateRecords(&a, 0, &values, BOOKS_UPDATE_LANG));
  EXPECT_EQ(-1, books.updateRecords(&a, -3, &values, BOOKS_UPDATE_LANG));
  EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
}

// ---- moves ----

TEST_F(BooksChangesTest, MoveToFilesTheBooksInTheFolder) {
  const int64_t shelf = addFolder("Shelf");
  const int64_t a = addBook(book("A"));
  const int64_t b = addBook(book("B"));
  addBook(book("C"));
  const int64_t iids[] = {a, b};
  tbooksTable books(db());
  // Only the listed books get the folder; C stays outside.
  EXPECT_EQ(1, books.moveTo(iids, 2, shelf));
  EXPECT_EQ(2, booksIn(shelf));
}

// Three UPDATE statements for 25000 books fit batches of 10000 IIDs (10000 + 10000 + 5000). The
// next test fits the same size, since its 10005 IIDs reach a second batch.
TEST_F(BooksChangesTest, MoveOf25000BooksRunsThreeStatementsInOneTransaction) {
  const int64_t shelf = addFolder("Shelf");
  const std::vector<int64_t> iids = insertMany(25000);
  ASSERT_EQ(25000u, iids.size());
  std::vector<std::string> updates;
  // SQLITE_TRACE_STMT passes the prepared statement, and sqlite3_sql returns its original text.
  // Only statements starting with the 12 bytes "UPDATE books" are collected into updates.
  sqlite3_trace_v2(
      db()->handle(), SQLITE_TRACE_STMT,
      [](unsigned, void *context, void *statement, void *) -> int {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        if (sql != nullptr && std::strncmp(sql, "UPDATE books", 12) == 0)
          static_cast<std::vector<std::string> *>(context)->push_back(sql);
        return 0;
      },
      &updates);
  tbooksTable books(db());
  EXPECT_EQ(1, books.moveTo(iids.data(), 25000, shelf));
  // The trace is cleared before further queries run and before the vector it points to goes out of
  // scope.
  sqlite3_trace_v2(db()->handle(), 0, nullptr, nullptr);
  EXPECT_EQ(3u, updates.size());
  EXPECT_EQ(25000, booksIn(shelf));
}

TEST_F(BooksChangesTest, MoveWhoseLaterBatchFindsNoBookLeavesEveryBookWhereItWas) {
  const int64_t shelf = addFolder("Shelf");
  std::vector<int64_t> iids = insertMany(10005);
  ASSERT_EQ(10005u, iids.size());
  for (int i = 10000; i < 10005; ++i)
    iids[i] += 100000; // the second batch names no book
  tbooksTable books(db());
  // A batch that finds no book fails the whole move, and the first batch's 10000 moves are undone,
  // so the shelf stays empty.
  EXPECT_EQ(-1, books.moveTo(iids.data(), 10005, shelf));
  EXPECT_EQ(0, booksIn(shelf));
}

TEST_F(BooksChangesTest, MoveRecsInFoldersToMovesWholeFolders) {
  const int64_t from1 = addFolder("From1");
  const int64_t from2 = addFolder("From2");
  const int64_t to = addFolder("To");
  addBook(book("A", "", from1));
  addBook(book("B", "", from2));
  addBook(book("C", "", to));
  const int64_t folders[] = {from1, from2};
  tbooksTable books(db());
  // The books of both source folders move; with C already there, the target holds 3.
  EXPECT_EQ(1, books.moveRecsInFoldersTo(folders, 2, to));
  EXPECT_EQ(3, booksIn(to));
}

TEST_F(BooksChangesTest, MoveRecsOfEmptyFoldersFailsAndChangesNothing) {
  const int64_t empty = addFolder("Empty");
  const int64_t to = addFolder("To");
  addBook(book("A", "", to));
  const std::string before = snapshot();
  tbooksTable books(db());
  // A source folder without books fails with -1, and nothing changes.
  EXPECT_EQ(-1, books.moveRecsInFoldersTo(&empty, 1, to));
  EXPECT_EQ(before, snapshot());
}

TEST_F(BooksChangesTest, MovesRefuseMissingArraysAndCounts) {
  const int64_t a = addBook(book("A"));
  const std::string before = snapshot();
  tbooksTable books(db());
  orlix_test::LogTail log;
  EXPECT_EQ(-1, books.moveTo(nullptr, 1, 2));
  EXPECT_EQ(-1, books.moveTo(&a, 0, 2));
  EXPECT_EQ(-1, books.moveRecsInFoldersTo(nullptr, 3, 2));
  EXPECT_EQ(-1, books.moveRecsInFoldersTo(&a, -1, 2));
  // The refusals log an Error line naming bookstable, and no row changes.
  EXPECT_TRUE(log.contains("Error:FileName:bookstable")) << log.text();
  EXPECT_EQ(before, snapshot());
}

// ---- tags ----

TEST_F(BooksChangesTest, AssignToTagAddsOnlyMissingAssignments) {
  const int64_t tagIID = addTag("T");
  const int64_t a = addBook(book("A"));
  const int64_t b = addBook(book("B"));
  tbooksTable books(db());
  const int64_t both[] = {a, b};
  // assignToTag returns 1 when it adds assignments and 0 when every book already holds the tag.
  // The second call adds only b, leaving two relations. A null array, a count of 0 or tag 0 gives
  // -1.
  EXPECT_EQ(1, books.assignToTag(&a, 1, tagIID));
  EXPECT_EQ(1, books.assignToTag(both, 2, tagIID));
  EXPECT_EQ(0, books.assignToTag(both, 2, tagIID));
  EXPECT_EQ(-1, books.assignToTag(nullptr, 2, tagIID));
  EXPECT_EQ(-1, books.assignToTag(both, 0, tagIID));
  EXPECT_EQ(-1, books.assignToTag(both, 2, 0));
  EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM ftagRelation"));
}

TEST_F(BooksChangesTest, DeleteFromTagRemovesFromOneTagOrFromAll) {
  const int64_t t1 = addTag("T1");
  const int64_t t2 = addTag("T2");
  const int64_t a = addBook(book("A"));
  const int64_t b = addBook(book("B"));
  tag({a, b}, t1);
  tag({a, b}, t2);
  tbooksTable books(db());
  // The results count the removed assignments. Of the four, a loses t1 (1), and tag 0 takes b off
  // both tags (2), leaving a on t2.
  EXPECT_EQ(1, books.deleteFromTagByIIDs(&a, 1, t1));
  EXPECT_EQ(2, books.deleteFromTagByIIDs(&b, 1, 0));
  EXPECT_EQ(1, scalar("SELECT COUNT(*) FROM ftagRelation"));
}

TEST_F(BooksChangesTest, DeleteFromTagWithNothingGivenKeepsEveryAssignment) {
  const int64_t t1 = addTag("T1");
  tag({addBook(book("A")), addBook(book("B"))}, t1);
  tbooksTable books(db());
  orlix_test::LogTail log;
  // With neither books nor a tag, the call returns -2 instead of clearing every assignment.
  EXPECT_EQ(-2, books.deleteFromTagByIIDs(nullptr, 0, 0));
  EXPECT_TRUE(log.contains("neither books nor a tag")) << log.text();
  EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM ftagRelation"));
}

// ---- deletions ----

TEST_F(BooksChangesTest, DeletedBooksTakeTheirTagAssignmentsAlong) {
  const int64_t t1 = addTag("T1");
  const int64_t a = addBook(book("A"));
  const int64_t b = addBook(book("B"));
  const int64_t c = addBook(book("C"));
  tag({a, b, c}, t1);
  tbooksTable books(db());
  // Deleting by one IID or by a list also removes the books' rows in ftagRelation, leaving only
  // c's.
  EXPECT_EQ(1, books.deleteByIID(a));
  EXPECT_EQ(1, books.deleteByIIDs(&b, 1));
  EXPECT_EQ(1, scalar("SELECT COUNT(*) FROM ftagRelation"));
  EXPECT_EQ(c, scalar("SELECT objectid FROM ftagRelation"));
}

TEST_F(BooksChangesTest, DeleteAllWithAFilterKeepsTheTagsOfTheBooksThatStay) {
  const int64_t t1 = addTag("T1");
  const int64_t lent = addBook(book("Lent"));
  const int64_t kept = addBook(book("Kept"));
  ASSERT_EQ(1, db()->execUpdate(
                   ("UPDATE books SET bookstatus=0 WHERE IID=" + std::to_string(lent)).c_str()));
  tag({lent, kept}, t1);
  tbooksTable books(db());
  // Status 2 selects lent books (bookstatus 0), so deleteAll removes only "Lent" and its
  // assignment.
  books.setbookstatus(2);
  EXPECT_EQ(1, books.deleteAll());
  EXPECT_EQ(1, count());
  EXPECT_EQ(kept, scalar("SELECT objectid FROM ftagRelation"));
}

TEST_F(BooksChangesTest, DeleteByFolderIIDsDeletesBooksAndTheirTags) {
  const int64_t t1 = addTag("T1");
  const int64_t f1 = addFolder("F1");
  const int64_t f2 = addFolder("F2");
  const int64_t empty = addFolder("Empty");
  const int64_t a = addBook(book("A", "", f1));
  const int64_t b = addBook(book("B", "", f2));
  const int64_t stays = addBook(book("C", "", 0));
  tag({a, b, stays}, t1);
  const int64_t folders[] = {f1, f2, empty};
  tbooksTable books(db());
  // The result counts the deleted books: one each in f1 and f2 and none in the empty folder, so a
  // call naming only that folder returns 0. C, without a folder, keeps its assignment.
  EXPECT_EQ(2, books.deleteByFolderIIDs(folders, 3));
  EXPECT_EQ(1, count());
  EXPECT_EQ(stays, scalar("SELECT objectid FROM ftagRelation"));
  EXPECT_EQ(0, books.deleteByFolderIIDs(&empty, 1));
}

TEST_F(BooksChangesTest, DeleteByFolderIIDsRefusesBadArguments) {
  const int64_t f1 = addFolder("F1");
  addBook(book("A", "", f1));
  tbooksTable books(db());
  // A null array gives -1 with KEL_ERROR_INVALID_PARAMS, and a count of 0 also gives -1; the book
  // stays.
  EXPECT_EQ(-1, books.deleteByFolderIIDs(nullptr, 1));
  EXPECT_EQ(KEL_ERROR_INVALID_PARAMS, getLastErrorCode());
  EXPECT_EQ(-1, books.deleteByFolderIIDs(&f1, 0));
  EXPECT_EQ(1, count());
}

// ---- lookups ----

TEST_F(BooksChangesTest, RecordExistsTellsSamePartlySameAndMissing) {
  tbook_record stored = book("Stored", "1", 0, "LIB-7");
  stored.bookguid = guidOf(0x44);
  const int64_t iid = addBook(stored);
  tbooksTable books(db());
  // This filter lets the checks at the end show that recordExists cleared it.
  books.setISBN("nothing"); // the check resets the filters

  tbook_record same = stored;
  same.bookguid = guidOf(0x99); // the GUID plays no part in the comparison
  int64_t found = -1;
  tbook_record copy;
  {
    // The identical book ends the look-up early, which is no failure: no
    // Error line (an import asks this for every book it already holds).
    orlix_test::LogTail log;
    // The lookup uses library number "LIB-7". The GUID differs, yet the answer is erSame, and
    // found receives the stored IID.
    EXPECT_EQ(erSame, books.recordExists(&same, &found, BOOKS_KEY_LIBIID, &copy));
    EXPECT_FALSE(log.contains("[E-")) << log.text();
  }
  EXPECT_EQ(iid, found);

  tbook_record partly = stored;
  partly.price = 999;
  // The lookup uses the stored GUID, and the price difference gives erPartialSame. copy holds the
  // stored row, so its price is 0, not 999.
  EXPECT_EQ(erPartialSame, books.recordExists(&partly, &found, BOOKS_KEY_BOOKGUID, &copy));
  EXPECT_EQ("Stored", copy.bookname);
  EXPECT_EQ(0, copy.price);

  tbook_record missing = book("Missing", "", 0, "");
  missing.bookguid = guidOf(0x12);
  // No book has this GUID or an empty library number, and key 5 is not a known key; all three give
  // erNotExist.
  EXPECT_EQ(erNotExist, books.recordExists(&missing, &found, BOOKS_KEY_BOOKGUID, nullptr));
  EXPECT_EQ(erNotExist, books.recordExists(&missing, &found, BOOKS_KEY_LIBIID, nullptr));
  EXPECT_EQ(erNotExist, books.recordExists(&stored, &found, 5, nullptr));
  EXPECT_EQ(0, books.active());
  // The table was left closed, and opening it sees the one book even though ISBN "nothing" was set
  // above.
  EXPECT_EQ(1, books.open()); // no condition of the check stays behind
}

TEST_F(BooksChangesTest, ReadRecordByBookidFindsTheCopy) {
  tbook_record stored = book("Stored");
  stored.bookguid = guidOf(0x61);
  addBook(stored);
  tbooksTable books(db());
  const tbook_record *found = books.readRecordByBookid(&stored.bookguid);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ("Stored", found->bookname);
  const GUID other = guidOf(0x62);
  // A GUID that was never stored gives null.
  EXPECT_EQ(nullptr, books.readRecordByBookid(&other));
}

// ---- factories ----

TEST_F(BooksChangesTest, FactoriesWorkOnTheSharedConnectionAndLog) {
  addBook(book("Shared"));
  orlix_test::LogTail log;
  // The factory's table works on the fixture's connection, as getDB shows. newInstance gives a
  // second table that opens on the same book and is freed with delete; the factory object goes
  // back through its destroy function.
  tbookstable_interface *books = create_com_bookstable_obj();
  ASSERT_NE(nullptr, books);
  EXPECT_EQ(db(), books->getDB());
  EXPECT_EQ(1, books->open());
  ttable_interface *twin = books->newInstance();
  EXPECT_EQ(1, twin->open());
  delete twin;
  destroy_com_bookstable_obj(books);
  tattachs_table_interface *attachs = create_com_attachs_table_obj();
  ASSERT_NE(nullptr, attachs);
  destroy_com_attachs_table_obj(attachs);
  // Each factory call logs its name and the object's address.
  EXPECT_TRUE(log.contains("create_com_bookstable_obj() result = 0x")) << log.text();
  EXPECT_TRUE(log.contains("destroy_com_bookstable_obj() result = 0x")) << log.text();
  EXPECT_TRUE(log.contains("create_com_attachs_table_obj() result = 0x")) << log.text();
  EXPECT_TRUE(log.contains("destroy_com_attachs_table_obj() result = 0x")) << log.text();

  const tbook_record titled = book("T");
  const tbook_record untitled = book("");
  // A record without a title is invalid.
  EXPECT_TRUE(checkbookRecordValid(&titled));
  EXPECT_FALSE(checkbookRecordValid(&untitled));
}

} // namespace
