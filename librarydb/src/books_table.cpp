// tbooksTable: construction, hooks, filters and the composed condition.
#include "orlix_db/books_table.h"

#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_db/folder_table.h"
#include "kel_db/tag_relation_table.h"
#include "kel_db/transaction.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace kel_db;
using namespace orlix_sql;

namespace {

// Passed to the tlibrary_table base by the constructor.
constexpr int kWindowSize = 10;
constexpr char kTableName[] = "books";
// The folder table that the unfiled-books condition in placeCondition looks up.
constexpr char kBookFolderTable[] = "ffolder";

// Joins the parts with the separator in between; for example {"a","b"} with " AND " gives "a AND
// b", and no parts give "".
std::string joined(const std::vector<std::string> &parts, const char *separator) {
  std::string text;
  for (const std::string &part : parts) {
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

} // namespace

// No auxiliary column is selected by default: the IID queries then read
// nothing but what an index holds (the IID, the order column), instead of
// every row of the result.
tbooksTable::tbooksTable(CppSQLite3DB *db) : tlibrary_table(db, kWindowSize) {
  // collectGroupCount is called with this table as its context argument.
  setAuxFun(collectGroupCount, this);
}

// When the grouped filter is on and the row has more than one column, column 1 is appended;
// buildGroupedQuery puts COUNT(IID) there. groupCounts_ therefore follows row order and is cleared
// before each open.
int tbooksTable::collectGroupCount(void *table, int columnCount, sqlite3_stmt *row) {
  auto *self = static_cast<tbooksTable *>(table);
  if (self->filter_.grouped && columnCount > 1)
    self->groupCounts_.push_back(sqlite3_column_int(row, 1));
  return 0;
}

// ---- hooks ----

// The order of books is their orderBy filter, so getQueryOrder is the
// table's own; the rest of the hooks are the shared ones.
struct tbooksTable_traits : orlix_tables::described<kTableName, books_columns> {
  // A function-local static, built once on first use and then shared by every tbooksTable object.
  static orlix_columns::RowReader<tbook_record> &reader() {
    static orlix_columns::RowReader<tbook_record> reader(books_columns(), {}, "bookstable");
    return reader;
  }
};
tbooksTable_traits libraryTableTraits(tbooksTable *);
template class tlibrary_table<tbookstable_interface, tbooksTable, tbooks_filter>;

long tbooksTable::onCommand(long command, long first, long second) {
  switch (command) {
  case KEL_ONCMD_BEFORE_OPEN:
    // Counts from the previous result would otherwise be mixed with those of the new one.
    groupCounts_.clear();
    // The place part lists the folders and tagged books as they are now; a
    // table closed and opened again must see books filed or tagged since.
    if (placeDependsOnOtherTables()) changed();
    return 0;
  case KEL_ONCMD_IID_QUERY:
    if (!filter_.grouped) return 0;
    // Only for grouped books does the table write its own IID query into the TAnsiString passed in
    // first, and return 1. The 0 returned otherwise leaves the query as it is.
    buildGroupedQuery(*reinterpret_cast<TAnsiString *>(first));
    return 1;
  case KEL_ONCMD_DELETED:
    // first is the array of deleted IIDs and second is their count. deleteWithTags reads the
    // stored result once the deletion returns.
    tagCleanupResult_ = removeTagsOfDeletedBooks(reinterpret_cast<const int64_t *>(first), second);
    return 0;
  default:
    return 0;
  }
}

// For example, with no aux columns, no condition and an ISBN order, the text before
// calculate_orderbysql is "SELECT IID, COUNT(IID) AS foldercount,ISBN FROM books GROUP BY
// books.ISBN".
void tbooksTable::buildGroupedQuery(TAnsiString &query) {
  // Every copy counts, also in the group of books without ISBN, whose ISBN
  // is NULL and would not be counted by COUNT(ISBN). The count is column 1,
  // where the row hook reads it.
  std::string sql = "SELECT IID, COUNT(IID) AS foldercount";
  const std::string aux = auxColumns() != nullptr ? auxColumns() : "";
  if (!aux.empty()) sql += "," + aux;
  const std::string order = getQueryOrder();
  // The order column is selected so the grouped rows can be ordered by it. "IID" is left out
  // because it is already the first column.
  if (!order.empty() && order != "IID") sql += "," + order;
  sql += " FROM ";
  sql += kTableName;
  const std::string condition = getQueryFilter();
  if (!condition.empty()) sql += " WHERE " + condition;
  sql += " GROUP BY ";
  sql += kTableName;
  sql += ".ISBN";
  calculate_orderbysql(sql);
  query = sql.c_str();
}

// These place filters are built from the folder and tag tables, not from the books table, so their
// lists can go stale between opens.
bool tbooksTable::placeDependsOnOtherTables() const {
  return filter_.tagID > 0 || (filter_.folderID > 0 && filter_.includeSubfolders);
}

// The place part is chosen in this order. A positive tag gives the books tagged with it, or with
// any subtag. A positive folder gives that folder, or the folder with its subfolders. Folder 0
// gives unfiled books. A negative folder with no tag adds no place part.
std::string tbooksTable::placeCondition() {
  if (filter_.tagID > 0) {
    std::vector<int64_t> tagIDs;
    if (filter_.includeSubtags) {
      tfoldertable folders(db());
      folders.retrieveFolderIDs(filter_.tagID);
      tagIDs = folders.getIIDs();
    } else {
      tagIDs.push_back(filter_.tagID);
    }
    std::vector<int64_t> bookIDs;
    // With no tag ids the book list stays empty and the part becomes "(IID IN ()) ", which SQLite
    // accepts and which matches no book.
    if (!tagIDs.empty()) {
      ttagRelationTable tags(db());
      tags.retrieveObjectIDs(bookIDs, tagIDs.data(), static_cast<int64_t>(tagIDs.size()));
    }
    // A book in several of the tags is listed once.
    std::sort(bookIDs.begin(), bookIDs.end());
    bookIDs.erase(std::unique(bookIDs.begin(), bookIDs.end()), bookIDs.end());
    std::string part = "(IID IN (";
    kel_db::appendIIDList(part, bookIDs.data(), bookIDs.size());
    return part + ")) ";
  }
  if (filter_.folderID > 0) {
    if (!filter_.includeSubfolders) return formatSql("(folderid = %lld)", ll(filter_.folderID));
    tfoldertable folders(db());
    folders.retrieveFolderIDs(filter_.folderID);
    std::vector<int64_t> folderIDs = folders.getIIDs();
    std::sort(folderIDs.begin(), folderIDs.end());
    std::string part = "(folderid IN (";
    kel_db::appendIIDList(part, folderIDs.data(), folderIDs.size());
    return part + ")) ";
  }
  // For folder 0, a book counts as unfiled when its folderid is 0 or 1, or when it points to a
  // folder no longer in ffolder. For example, a book in deleted folder 57 is listed.
  if (filter_.folderID == 0)
    return formatSql("((folderid<=1) OR (folderid NOT IN (select IID from %s)))", kBookFolderTable);
  return std::string();
}

// Each part that holds a "?" adds its parameter right after it. Parameters are therefore bound in
// the same order as the parts, and moving a part without its addParam would bind values to the
// wrong columns. The place part binds nothing.
std::string tbooksTable::composeCondition() {
  std::vector<std::string> parts;
  if (std::string place = placeCondition(); !place.empty()) parts.push_back(std::move(place));
  if (!filter_.bookname.empty()) {
    parts.emplace_back("(bookname=? COLLATE NOCASE)");
    addParam(textParam(filter_.bookname));
  }
  // A GUID compared equal to a value-initialized GUID means that the GUID filter is unset.
  if (!guidIsNull(filter_.bookguid)) {
    parts.push_back(formatSql("(%s.bookguid=?)", kTableName));
    addParam(guidParam(filter_.bookguid));
  }
  if (!filter_.libiid.empty()) {
    parts.push_back(formatSql("(%s.libiid=?)", kTableName));
    addParam(textParam(filter_.libiid));
  }
  if (!filter_.ISBN.empty()) {
    parts.push_back(formatSql("(%s.ISBN=?)", kTableName));
    addParam(textParam(filter_.ISBN));
  }
  if (!guidIsNull(filter_.borrower)) {
    parts.push_back(formatSql("(%s.borrower=?)", kTableName));
    addParam(guidParam(filter_.borrower));
  }
  if (!filter_.searchText.empty()) {
    // The text is found as it was typed: "%" and "_" are escaped so that
    // they match themselves, and %q doubles single quotes.
    parts.push_back(
        orlix_columns::searchCondition(books_columns(), filter_.searchText, LikeEscape::always));
  }
  if (!filter_.folderISBN.empty()) {
    parts.emplace_back("(ISBN=?)");
    addParam(textParam(filter_.folderISBN));
  }
  // A value of 0 leaves that end open, and both bounds include their day. For example, from 0 and
  // to X gives only "(publisheddate <= X)".
  if (filter_.publishedFrom != 0)
    parts.push_back(formatSql("(publisheddate >= %llu)", ull(filter_.publishedFrom)));
  if (filter_.publishedTo != 0)
    parts.push_back(formatSql("(publisheddate <= %llu)", ull(filter_.publishedTo)));
  // Status 1 selects books with a status above 0, 0 adds no part, and any other value selects
  // status 0. For example, setbookstatus(2) gives "(bookstatus=0)".
  if (filter_.bookstatus == 1)
    parts.emplace_back("(bookstatus>0)");
  else if (filter_.bookstatus != 0)
    parts.emplace_back("(bookstatus=0)");
  return joined(parts, " AND ");
}

// An order with no column in books_columns gives an empty text, which the grouped query treats as
// no extra column.
const char *tbooksTable::getQueryOrder() {
  const char *column = orlix_columns::orderColumn(books_columns(), filter_.orderBy);
  return column != nullptr ? column : "";
}

// ---- filters ----

namespace {
// A null text becomes an empty one, which composeCondition treats as an unset filter.
std::string textOf(const char *text) {
  return text != nullptr ? std::string(text) : std::string();
}
GUID guidOf(const GUID *guid) {
  return guid != nullptr ? *guid : GUID{};
}
} // namespace

void tbooksTable::setbookname(const char *title) {
  KEL_Log_Info("tbooksTable::setbookname");
  // storeChanged stores the new value and reports whether it differed, so setting the same title
  // again leaves the current query as it is.
  if (storeChanged(filter_.bookname, textOf(title))) changed();
}

void tbooksTable::setbookguid(const GUID *guid) {
  KEL_Log_Info("tbooksTable::setbookguid");
  const GUID value = guidOf(guid);
  if (guidsEqual(filter_.bookguid, value)) return;
  filter_.bookguid = value;
  changed();
}

void tbooksTable::setlibiid(const char *libiid) {
  KEL_Log_Info("tbooksTable::setlibiid");
  if (storeChanged(filter_.libiid, textOf(libiid))) changed();
}

void tbooksTable::setISBN(const char *isbn) {
  KEL_Log_Info("tbooksTable::setISBN");
  if (storeChanged(filter_.ISBN, textOf(isbn))) changed();
}

void tbooksTable::setOrderBy(int order) {
  KEL_Log_Info("tbooksTable::setOrderBy(%d)", order);
  if (order != 0 && orlix_columns::orderColumn(books_columns(), order) == nullptr)
    KEL_Log_Warning("tbooksTable::setOrderBy(),unknown order %d, books come in IID order", order);
  filter_.orderBy = order;
}

void tbooksTable::setSearchText(const char *text) {
  KEL_Log_Info("tbooksTable::setSearchText");
  if (storeChanged(filter_.searchText, textOf(text))) changed();
}

void tbooksTable::setFolderISBN(const char *isbn) {
  KEL_Log_Info("tbooksTable::setFolderISBN");
  if (storeChanged(filter_.folderISBN, textOf(isbn))) changed();
}

void tbooksTable::setPulishDate(uint64_t from, uint64_t to) {
  KEL_Log_Info("tbooksTable::setPulishDate(%llu,%llu)", ull(from), ull(to));
  const bool fromChanged = storeChanged(filter_.publishedFrom, from);
  // The start is stored before the || is evaluated, so a changed end cannot short-circuit past it.
  if (storeChanged(filter_.publishedTo, to) || fromChanged) changed();
}

tbookstable_interface *tbooksTable::byFolder(int grouped) {
  KEL_Log_Info("tbooksTable::byFolder(%d)", grouped);
  // The flag only takes effect through the IID query hook and collectGroupCount, and it is stored
  // without calling changed(). Returning this lets calls be chained.
  filter_.grouped = grouped != 0;
  return this;
}

void tbooksTable::setTagID(int64_t tagIID, int includeSubtags) {
  KEL_Log_Info("tbooksTable::setTagID(%lld,%d)", ll(tagIID), includeSubtags);
  // Only 1 turns subtags on; for example, 2 is taken as without subtags.
  const bool include = includeSubtags == 1;
  if (filter_.tagID == tagIID && filter_.includeSubtags == include) return;
  filter_.tagID = tagIID;
  filter_.includeSubtags = include;
  changed();
}

void tbooksTable::setFolderID(int64_t folderIID, int includeSubfolders) {
  KEL_Log_Info("tbooksTable::setFolderID(%lld,%d)", ll(folderIID), includeSubfolders);
  const bool include = includeSubfolders == 1;
  if (filter_.folderID == folderIID && filter_.includeSubfolders == include) return;
  filter_.folderID = folderIID;
  filter_.includeSubfolders = include;
  changed();
}

void tbooksTable::setborrower(const GUID *guid) {
  KEL_Log_Info("tbooksTable::setborrower");
  const GUID value = guidOf(guid);
  if (guidsEqual(filter_.borrower, value)) return;
  filter_.borrower = value;
  changed();
}

void tbooksTable::setbookstatus(int shelfState) {
  KEL_Log_Info("tbooksTable::setbookstatus(%d)", shelfState);
  if (storeChanged(filter_.bookstatus, shelfState)) changed();
}

// Only the six text and GUID fields are copied. The place, the borrower, the dates, the status,
// the order and the grouped flag keep their values. A null filter is logged and changes nothing.
void tbooksTable::assignFilter(const tbooks_filter *filter) {
  KEL_Log_Info("tbooksTable::assignFilter");
  if (filter == nullptr) {
    KEL_Error(0, "bookstable", __LINE__);
    return;
  }
  filter_.bookname = filter->bookname;
  filter_.bookguid = filter->bookguid;
  filter_.libiid = filter->libiid;
  filter_.ISBN = filter->ISBN;
  filter_.searchText = filter->searchText;
  filter_.folderISBN = filter->folderISBN;
  changed();
}

// A closed table, a position past the collected counts, or a table that was not grouped all give
// 0.
int tbooksTable::getGroupCount(unsigned position) {
  if (active() == 0) {
    KEL_Error(0, "bookstable", __LINE__);
    return 0;
  }
  return position < groupCounts_.size() ? groupCounts_[position] : 0;
}

// ---- lookups ----

namespace {

// What recordExists learns from the rows that carry the key.
struct tbookMatch {
  // Reads each row through onReadRecord.
  tbooksTable *table;
  const tbook_record *wanted;
  int64_t *outIID;
  tbook_record *outRecord;
  // Stays erNotExist when no row carries the key.
  int result = erNotExist;
};

} // namespace

int tbooksTable::recordExists(const tbook_record *record, int64_t *outIID, int key,
                              tbook_record *outRecord) {
  if (record == nullptr) return erNotExist;
  if (active() != 0) {
    KEL_Error(0, "bookstable", __LINE__);
    close();
  }
  // Only the bookguid and libiid keys are accepted; any other key is logged and reported as not
  // existing.
  if (key != BOOKS_KEY_BOOKGUID && key != BOOKS_KEY_LIBIID) {
    KEL_Error(0, "bookstable", __LINE__);
    return erNotExist;
  }
  reset();
  if (db() == nullptr) return erNotExist;
  // One statement kept on the connection: bulk imports ask this once per
  // line, and preparing the table's open for each cost most of their time.
  const _TParamContentType param =
      key == BOOKS_KEY_BOOKGUID ? guidParam(record->bookguid) : textParam(record->libiid);
  // For example, the libiid key gives "SELECT * FROM books WHERE books.libiid=? ORDER BY
  // books.IID", so rows are visited oldest first.
  const std::string sql =
      formatSql("SELECT * FROM %s WHERE %s.%s=? ORDER BY %s.IID", kTableName, kTableName,
                key == BOOKS_KEY_BOOKGUID ? "bookguid" : "libiid", kTableName);
  tbookMatch match{this, record, outIID, outRecord};
  // matchBookRow runs once per row, with match as its argument, until it returns 1.
  db()->execRowsCached(sql.c_str(), &param, 1, matchBookRow, &match);
  return match.result;
}

// outIID is overwritten for every row read, so without an identical book it holds the last row's
// IID. outRecord likewise holds the last differing book.
int tbooksTable::matchBookRow(void *argument, int, sqlite3_stmt *row) {
  auto *match = static_cast<tbookMatch *>(argument);
  trecordobject *read = nullptr;
  // A row that cannot be read is skipped, and the walk goes on with the next one.
  if (match->table->onReadRecord(&read, row) < 0 || read == nullptr) return 0;
  // The unique_ptr owns the record that was read and deletes it when the row has been handled.
  const std::unique_ptr<tbook_record> book(static_cast<tbook_record *>(read));
  if (match->outIID != nullptr) *match->outIID = book->IID;
  if (bookRecordsHaveSameContent(*book, *match->wanted)) {
    match->result = erSame;
    return 1; // stop: an identical book settles it
  }
  if (match->outRecord != nullptr) *match->outRecord = *book;
  KEL_Log_Info("tbooksTable::recordExists():table, erPartialSame");
  match->result = erPartialSame;
  return 0;
}

tbook_record *tbooksTable::readRecordByBookid(const GUID *guid) {
  if (guid == nullptr) {
    KEL_Error(0, "bookstable", __LINE__);
    return nullptr;
  }
  TAnsiString text;
  KEL_Log_Info("ttable::readRecordByBookid(iid:%s)", GUIDToNewText(*guid, text));
  const _TParamContentType param = guidParam(*guid);
  // The GUID is bound as a 16-byte blob rather than written into the filter text.
  return static_cast<tbook_record *>(readRecordByFilter("bookguid=?", &param, 1));
}
