// tbooksTable: the table object of "books", one row per physical copy.
//
// Besides the framework's filtered reading it filters by place (a folder with
// or without its subfolders, or a tag with or without its subtags), title,
// GUID, library number, ISBN, borrower, a free search text, publication dates
// and shelf state; it offers a grouped view with one row per ISBN and the
// number of copies of each group; and it moves, retags and deletes books in
// bulk. Tags are folders of the book folder table ("ffolder") below the tag
// root folder; a book carries a tag through a row of "ftagRelation".
//
// Every change that returns -1 leaves the table as it was: the bulk changes
// run in one transaction that is rolled back when they fail.
//
// One thread per object; the connection is shared and not owned.
#pragma once

#include "kel_common/strings_types.h"
#include "kel_db/table.h"
#include "orlix_db/books_record.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#ifndef ORLIX_RECORD_EXISTS_RESULTS
#define ORLIX_RECORD_EXISTS_RESULTS
// Results of the recordExists checks of the library's tables.
enum : int { erNotExist = 0, erSame = 1, erPartialSame = 2 };
#endif

// Order values of setOrderBy (any other value: IID order).
enum tbooksorder : int {
  BOOKS_ORDER_NONE = 0,
  BOOKS_ORDER_IID = 1,
  BOOKS_ORDER_LIBIID = 2,
  BOOKS_ORDER_BOOKNAME = 3,
  BOOKS_ORDER_BOOKSTATUS = 4,
  BOOKS_ORDER_SHELFNO = 5,
  BOOKS_ORDER_POSITIONID = 6,
  BOOKS_ORDER_AUTHORS = 7,
  BOOKS_ORDER_PUBLISHER = 8,
  BOOKS_ORDER_PUBLISHEDDATE = 9,
  BOOKS_ORDER_PRINTDATE = 10,
  BOOKS_ORDER_ISBN = 11,
  BOOKS_ORDER_BOOKSIZE = 12,
  BOOKS_ORDER_DESCRIPTION = 13,
  BOOKS_ORDER_OWNER = 14,
  BOOKS_ORDER_FOLDERID = 15,
  BOOKS_ORDER_BRROWEDTIMES = 16,
  BOOKS_ORDER_TRANSLATORS = 17,
  BOOKS_ORDER_EDITION = 18,
  BOOKS_ORDER_LANG = 19,
  BOOKS_ORDER_PAPER = 20,
  BOOKS_ORDER_PACK = 21,
  BOOKS_ORDER_IMPRESSION = 22,
  BOOKS_ORDER_PAGES = 23,
  BOOKS_ORDER_WORDNUMBER = 24,
  BOOKS_ORDER_PRICE = 25,
  BOOKS_ORDER_BORROWER = 26,
};

// Columns that updateRecords sets from the record, one bit each.
enum : unsigned {
  BOOKS_UPDATE_OWNER = 1u << 0,
  BOOKS_UPDATE_SHELFNO = 1u << 1,
  BOOKS_UPDATE_FOLDERID = 1u << 2,
  BOOKS_UPDATE_BOOKSTATUS = 1u << 3,
  BOOKS_UPDATE_ISBN = 1u << 4,
  BOOKS_UPDATE_AUTHORS = 1u << 5,
  BOOKS_UPDATE_PUBLISHER = 1u << 6,
  BOOKS_UPDATE_LANG = 1u << 7,
};

// Keys of recordExists.
enum : int { BOOKS_KEY_BOOKGUID = 0, BOOKS_KEY_LIBIID = 1 };

// The filters of a books table object, as reset leaves them.
struct ORLIX_DB_API tbooks_filter {
  std::string bookname;   // exact title, ignoring the case of Latin letters
  std::string searchText; // found anywhere in ISBN, number, title, remarks, publisher,
                          // authors or translators; "%", "_" and quotes match themselves
  GUID bookguid = {};     // all zero: any
  GUID borrower = {};     // all zero: any
  std::string libiid;
  std::string ISBN;
  int64_t folderID = -1; // -1 any folder; 0 no folder; else that folder
  bool includeSubfolders = false;
  int64_t tagID = -1; // above 0: books with that tag (then the folder is ignored)
  bool includeSubtags = false;
  std::string folderISBN;     // the books of one ISBN group
  uint64_t publishedFrom = 0; // packed dates; 0: open end
  uint64_t publishedTo = 0;
  int bookstatus = 0; // 1 in the library; other non-zero values lent out; 0 any
  int orderBy = 0;
  bool grouped = false;
};

// The operations the books table adds to ttable_interface, in their fixed
// order (positions 41-63 of the table of virtual operations).
class ORLIX_DB_API tbookstable_interface : public ttable {
public:
  // 41: -1 failure; 1, or the new IID when returnIID is non-zero.
  virtual int64_t append(const tbook_record *record, int returnIID) = 0;
  // 42: 1; -1 statement failure (error 18); -3 record without title (error 36).
  virtual int updateRecord(int64_t iid, const tbook_record *record) = 0;
  // 43: sets the columns chosen by mask (BOOKS_UPDATE_...) in every listed
  // book. 1 when every listed book changed, else -1 with nothing changed.
  virtual int updateRecords(const int64_t *iids, int count, const tbook_record *record,
                            unsigned mask) = 0;
  // 44: files the books in the folder. 1, or -1 with nothing changed.
  virtual int moveTo(const int64_t *iids, int count, int64_t folderIID) = 0;
  // 45: files every book of the folders in the target. 1, or -1 with
  // nothing changed (also when a batch of folders holds no book).
  virtual int moveRecsInFoldersTo(const int64_t *folderIIDs, int count, int64_t targetIID) = 0;
  // 46: the number of assignments added; -1 bad arguments or failure.
  virtual int assignToTag(const int64_t *iids, int count, int64_t tagIID) = 0;
  // 47: removes the books from the tag (tag 0: from every tag); rows removed,
  // -1 failure, -2 when neither books nor a tag are given (nothing removed).
  virtual int deleteFromTagByIIDs(const int64_t *iids, int count, int64_t tagIID) = 0;
  virtual void setbookname(const char *title) = 0;                        // 48
  virtual void setbookguid(const GUID *guid) = 0;                         // 49: null = none
  virtual void setlibiid(const char *libiid) = 0;                         // 50
  virtual void setISBN(const char *isbn) = 0;                             // 51
  virtual void setOrderBy(int order) = 0;                                 // 52
  virtual void setSearchText(const char *text) = 0;                       // 53
  virtual void setFolderISBN(const char *isbn) = 0;                       // 54
  virtual void setPulishDate(uint64_t from, uint64_t to) = 0;             // 55
  virtual tbookstable_interface *byFolder(int grouped) = 0;               // 56
  virtual void setTagID(int64_t tagIID, int includeSubtags) = 0;          // 57
  virtual void setFolderID(int64_t folderIID, int includeSubfolders) = 0; // 58
  virtual void setborrower(const GUID *guid) = 0;                         // 59: null = none
  virtual void setbookstatus(int shelfState) = 0;                         // 60
  // 61: copies title, book GUID, library number, ISBN, search text and ISBN
  // group filter; the other filters stay.
  virtual void assignFilter(const tbooks_filter *filter) = 0;
  // 62: the number of copies of the group at that position of the grouped
  // view; 0 outside the result or when the table is not open.
  virtual int getGroupCount(unsigned position) = 0;
  // 63: deletes the books of the folders with their tag assignments, all or
  // nothing. The number of books deleted, or -1.
  virtual int deleteByFolderIIDs(const int64_t *folderIIDs, int count) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tbooksTable
    : public tlibrary_table<tbookstable_interface, tbooksTable, tbooks_filter> {
public:
  explicit tbooksTable(CppSQLite3DB *db);
  // The framework's deletions, each in one transaction with the removal of
  // the deleted books' tag assignments; -1 with nothing deleted when that
  // removal fails.
  int deleteByIID(int64_t iid) override;
  int deleteByIIDs(const int64_t *iids, int count) override;
  int deleteAll() override;

  int64_t append(const tbook_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tbook_record *record) override;
  int updateRecords(const int64_t *iids, int count, const tbook_record *record,
                    unsigned mask) override;
  // updateRecord of a record read from the table as stored and changed in
  // memory: the same checks and answers, but only the columns that differ
  // are written (a lending or return touches three columns of the row).
  int updateChangedColumns(int64_t iid, const tbook_record &stored, const tbook_record &changed);
  int moveTo(const int64_t *iids, int count, int64_t folderIID) override;
  int moveRecsInFoldersTo(const int64_t *folderIIDs, int count, int64_t targetIID) override;
  int assignToTag(const int64_t *iids, int count, int64_t tagIID) override;
  int deleteFromTagByIIDs(const int64_t *iids, int count, int64_t tagIID) override;
  void setbookname(const char *title) override;
  void setbookguid(const GUID *guid) override;
  void setlibiid(const char *libiid) override;
  void setISBN(const char *isbn) override;
  void setOrderBy(int order) override;
  void setSearchText(const char *text) override;
  void setFolderISBN(const char *isbn) override;
  void setPulishDate(uint64_t from, uint64_t to) override;
  tbookstable_interface *byFolder(int grouped) override;
  void setTagID(int64_t tagIID, int includeSubtags) override;
  void setFolderID(int64_t folderIID, int includeSubfolders) override;
  void setborrower(const GUID *guid) override;
  void setbookstatus(int shelfState) override;
  void assignFilter(const tbooks_filter *filter) override;
  int getGroupCount(unsigned position) override;
  int deleteByFolderIIDs(const int64_t *folderIIDs, int count) override;

  // Looks for books with the record's GUID (key BOOKS_KEY_BOOKGUID) or library
  // number (BOOKS_KEY_LIBIID): erSame when one agrees in every field but IID
  // and GUID; erPartialSame when books match but differ (the last one is
  // copied into outRecord); erNotExist otherwise. outIID receives the IID of
  // the last book looked at. The filters are reset.
  int recordExists(const tbook_record *record, int64_t *outIID, int key, tbook_record *outRecord);
  // The book with that GUID (16 bytes), or null; valid as readRecord's.
  tbook_record *readRecordByBookid(const GUID *guid);

  // The composed own condition, built when it is empty.
  const char *ownCondition() { return onGetQueryFilter(); }

protected:
  long onCommand(long command, long first, long second) override;
  // The column of the held order (orderBy), without the table's name.
  const char *getQueryOrder() override;
  // Row callback of recordExists.
  static int matchBookRow(void *match, int columns, sqlite3_stmt *row);

private:
  friend tlibrary_table;
  std::string composeCondition();
  static int collectGroupCount(void *table, int columnCount, sqlite3_stmt *row);
  void buildGroupedQuery(TAnsiString &query);
  // The place part of the condition ("" when no place is set).
  std::string placeCondition();
  // Removes the tag assignments of deleted books (none given: of every book
  // that no longer exists). Rows removed, or -1.
  int removeTagsOfDeletedBooks(const int64_t *iids, int64_t count);
  // Runs "<head><batch ids>)" for batches of at most 10000 ids in one
  // transaction; -1 (rolled back) when a batch fails or changes no row.
  int updateInBatches(const char *name, const std::string &head, const int64_t *ids, int count);
  // Runs one of the framework's deletions together with its tag clean-up.
  int deleteWithTags(const std::function<int()> &deletion);
  bool placeDependsOnOtherTables() const;
  void changed() { condition_.clear(); }

  std::vector<int> groupCounts_;
  int tagCleanupResult_ = 0; // of the last clean-up after a deletion
};
extern template class tlibrary_table<tbookstable_interface, tbooksTable, tbooks_filter>;
