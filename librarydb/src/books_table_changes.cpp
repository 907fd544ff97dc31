// tbooksTable: storing, changing, moving, tagging and deleting books.
#include "kel_db/results.h"
#include "orlix_db/books_table.h"

#include "changed_columns.h"
#include "kel_common/log.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "kel_db/tag_relation_exports.h"
#include "kel_db/tag_relation_table.h"
#include "kel_db/transaction.h"
#include "library_sql.h"
#include "table_descriptors.h"

#include <algorithm>
#include <set>
#include <vector>

using namespace kel_db;
using namespace orlix_sql;

namespace {

constexpr char kTableName[] = "books";
// Batches of ids per statement; for example, 25000 ids run as 10000, 10000 and 5000.
constexpr int kIDsPerStatement = 10000;

// The declared widths of the text columns, in characters.
struct text_limit {
  const std::string tbook_record::*field;
  const char *column;
  std::size_t maxCharacters;
};
// Only these six text columns are checked; other texts are written at any length.
constexpr text_limit kTextLimits[] = {
    {&tbook_record::libiid, "libiid", 32},
    {&tbook_record::ISBN, "ISBN", 16},
    {&tbook_record::bookname, "bookname", 1024},
    {&tbook_record::authors, "authors", 1024},
    {&tbook_record::translators, "translators", 1024},
    {&tbook_record::publisher, "publisher", 1024},
};

// A text longer than its column is refused (error 28 naming the column)
// rather than stored beyond the width that every reader of the file expects.
bool textFits(const tbook_record &record, const text_limit &limit) {
  // For example, an ISBN of 17 characters fails with "ISBN is longer than 16 characters".
  if (characterCount(record.*limit.field) <= limit.maxCharacters) return true;
  const std::string text = formatSql("%s is longer than %d characters", limit.column,
                                     static_cast<int>(limit.maxCharacters));
  setLastError(KEL_ERROR_INVALID_RECORD, text.c_str());
  return false;
}

bool textsFit(const tbook_record &record) {
  // all_of stops at the first text that is too long, so the last error names the first failing
  // column in table order.
  return std::all_of(std::begin(kTextLimits), std::end(kTextLimits),
                     [&record](const text_limit &limit) { return textFits(record, limit); });
}

const text_limit &limitOf(const char *column) {
  // Called only with names that are listed in kTextLimits.
  return *std::find_if(
      std::begin(kTextLimits), std::end(kTextLimits),
      [column](const text_limit &limit) { return std::string(limit.column) == column; });
}

// The parameters of append and updateRecord, in statement order.
std::vector<_TParamContentType> rowParams(const tbook_record &record) {
  // libiid is added only when nonempty, because both writing statements put a NULL literal there
  // instead of a "?". The vector holds 11 parameters with a libiid and 10 without, in the same
  // order as the statements' "?" marks.
  std::vector<_TParamContentType> params;
  if (!record.libiid.empty()) params.push_back(textParam(record.libiid));
  params.push_back(guidParam(record.bookguid));
  params.push_back(textParam(record.ISBN));
  params.push_back(textParam(record.bookname));
  params.push_back(textParam(record.authors));
  params.push_back(textParam(record.translators));
  params.push_back(textParam(record.publisher));
  params.push_back(guidParam(record.borrower));
  params.push_back(guidParam(record.owner));
  // An empty icon is described by a null pointer and size 0.
  params.push_back(_TParamContentType{record.icon.empty() ? nullptr : record.icon.data(),
                                      static_cast<int>(record.icon.size()), KEL_PARAM_BLOB});
  params.push_back(textParam(record.description));
  return params;
}

} // namespace

int64_t tbooksTable::append(const tbook_record *record, int returnIID) {
  clearLastError();
  if (record == nullptr) {
    KEL_Error(0, "bookstable", __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return TABLE_WRITE_FAILED;
  }
  TKELLogAutoTicks ticks("tbooksTable::append", "%s", record->bookname.c_str());
  KEL_Log_Info("info:");
  KEL_Log_Info("isbn:%s", record->ISBN.c_str());
  KEL_Log_Info("libiid:%s", record->libiid.c_str());
  KEL_Log_Info("authors:%s", record->authors.c_str());
  KEL_Log_Info("publisher:%s", record->publisher.c_str());
  KEL_Log_Info("description:%s", record->description.c_str());
  // On refusal textFits has already set the error that names the column.
  if (!textsFit(*record)) return TABLE_WRITE_FAILED;

  // Folder ids are written signed: an unsigned form of a negative id would
  // be stored as a real number.
  // The values are bound (the log shows them written in): an import of many
  // books prepares the statement once.
  const std::vector<_TParamContentType> params = rowParams(*record);
  // The iterator is consumed in statement order. Each .param(*param++) below must stay in the same
  // order as the pushes in rowParams.
  auto param = params.begin();
  BoundSql sql;
  sql.text("INSERT INTO books VALUES(NULL,").value(record->folderid);
  if (record->libiid.empty())
    sql.text(",NULL");
  else
    sql.text(",").param(*param++);
  sql.text(",").param(*param++); // bookguid
  sql.text(",").value(record->shelfno).text(",").value(record->positionid);
  sql.text(",").value(record->bookstatus).text(",").param(*param++); // ISBN
  sql.text(",").value(record->brrowedtimes);
  for (int text = 0; text < 4; ++text) // bookname, authors, translators, publisher
    sql.text(",").param(*param++);
  sql.text(",").value(record->edition);
  // The two dates are unsigned 64-bit values and are written with unsignedValue.
  sql.text(",").unsignedValue(record->publisheddate).text(",").unsignedValue(record->printdate);
  for (const int number : {record->booksize, record->lang, record->paper, record->pack,
                           record->impression, record->pages, record->wordnumber, record->price})
    sql.text(",").value(number);
  // The four parameters left after the loop above are exactly borrower, owner, icon and
  // description.
  while (param != params.end()) // borrower, owner, icon, description
    sql.text(",").param(*param++);
  sql.text(")");
  // Anything but exactly one inserted row counts as a failure.
  if (db()->execUpdateCached(sql) != 1) return TABLE_WRITE_FAILED;
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

int tbooksTable::updateRecord(int64_t iid, const tbook_record *record) {
  TKELLogAutoTicks ticks("tbooksTable::updateRecord");
  clearLastError();
  // A record without a bookname is refused, with KEL_ERROR_BOOK_STATE.
  if (record == nullptr || record->bookname.empty()) {
    setLastError(KEL_ERROR_BOOK_STATE, nullptr);
    KEL_Log_Error("tbooksTable::updateRecord(),record is invalid.");
    return TABLE_WRITE_INVALID_RECORD;
  }
  if (!textsFit(*record)) return TABLE_WRITE_FAILED;
  std::string sql = formatSql("UPDATE %s SET folderid=%lld", kTableName, ll(record->folderid));
  // The NULL literal for an empty libiid matches rowParams, which then adds no libiid parameter,
  // so the "?" count still equals params.size().
  sql += record->libiid.empty() ? ",libiid=NULL" : ",libiid=?";
  sql += formatSql(
      ",bookguid=?,shelfno=%d,positionid=%lld,bookstatus=%d,ISBN=?,brrowedtimes=%d,bookname=?,"
      "authors=?,translators=?,publisher=?,edition=%d,publisheddate=%llu,printdate=%llu,"
      "booksize=%d,lang=%d,paper=%d,pack=%d,impression=%d,pages=%d,wordnumber=%d,price=%d,"
      "borrower=?,owner=?,icon=?,description=? WHERE iid=%lld",
      record->shelfno, ll(record->positionid), record->bookstatus, record->brrowedtimes,
      record->edition, ull(record->publisheddate), ull(record->printdate), record->booksize,
      record->lang, record->paper, record->pack, record->impression, record->pages,
      record->wordnumber, record->price, ll(iid));
  const std::vector<_TParamContentType> params = rowParams(*record);
  // An iid that names no row changes 0 rows and fails with KEL_ERROR_DB_OPERATION.
  if (db()->execUpdate(sql.c_str(), params.data(), static_cast<int>(params.size())) != 1) {
    setLastError(KEL_ERROR_DB_OPERATION, nullptr);
    return TABLE_WRITE_FAILED;
  }
  return TABLE_WRITE_DONE;
}

int tbooksTable::updateChangedColumns(int64_t iid, const tbook_record &stored,
                                      const tbook_record &changed) {
  TKELLogAutoTicks ticks("tbooksTable::updateRecord");
  clearLastError();
  if (changed.bookname.empty()) {
    setLastError(KEL_ERROR_BOOK_STATE, nullptr);
    KEL_Log_Error("tbooksTable::updateRecord(),record is invalid.");
    return TABLE_WRITE_INVALID_RECORD;
  }
  if (!textsFit(changed)) return TABLE_WRITE_FAILED;
  // orlix_columns::updateChangedColumns receives both the stored and the changed record and must
  // report 1 for success; a null connection fails the same way.
  if (db() == nullptr || orlix_columns::updateChangedColumns(*db(), kTableName, books_columns(),
                                                             iid, stored, changed) != 1) {
    setLastError(KEL_ERROR_DB_OPERATION, nullptr);
    return TABLE_WRITE_FAILED;
  }
  return TABLE_WRITE_DONE;
}

int tbooksTable::updateRecords(const int64_t *iids, int count, const tbook_record *record,
                               unsigned mask) {
  TKELLogAutoTicks ticks("tbooksTable::updateRecords");
  clearLastError();
  // The eight low bits are the known columns. A mask without any of them, such as 0x100, is
  // refused.
  constexpr unsigned kKnownColumns = 0xFFu;
  if ((mask & kKnownColumns) == 0 || iids == nullptr || count <= 0 || record == nullptr) {
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return -1;
  }

  std::vector<std::string> assignments;
  std::vector<_TParamContentType> params;
  // Checks the column's width, then adds its assignment and its bound value. Returning false makes
  // the caller stop with -1, with the error already set.
  const auto textColumn = [&](const char *column, const std::string &value) {
    if (!textFits(*record, limitOf(column))) return false;
    assignments.push_back(std::string(column) + "=?");
    params.push_back(textParam(value));
    return true;
  };
  // params is filled in the same order as the "?" marks that appear in assignments.
  if (mask & BOOKS_UPDATE_OWNER) {
    assignments.emplace_back("owner=?");
    params.push_back(guidParam(record->owner));
  }
  if (mask & BOOKS_UPDATE_SHELFNO) assignments.push_back(formatSql("shelfno=%d", record->shelfno));
  if (mask & BOOKS_UPDATE_FOLDERID)
    assignments.push_back(formatSql("folderid=%lld", ll(record->folderid)));
  if (mask & BOOKS_UPDATE_BOOKSTATUS)
    assignments.push_back(formatSql("bookstatus=%u", static_cast<unsigned>(record->bookstatus)));
  if ((mask & BOOKS_UPDATE_ISBN) && !textColumn("ISBN", record->ISBN)) return -1;
  if ((mask & BOOKS_UPDATE_AUTHORS) && !textColumn("authors", record->authors)) return -1;
  if ((mask & BOOKS_UPDATE_PUBLISHER) && !textColumn("publisher", record->publisher)) return -1;
  if (mask & BOOKS_UPDATE_LANG) assignments.push_back(formatSql("lang=%d", record->lang));

  std::string sql = formatSql("UPDATE %s SET ", kTableName);
  for (size_t i = 0; i < assignments.size(); ++i)
    sql += (i > 0 ? "," : "") + assignments[i];
  sql += formatSql(" WHERE %s.iid IN(", kTableName);
  kel_db::appendIIDList(sql, iids, static_cast<size_t>(count));
  sql += ")";

  // A book listed twice changes once.
  const size_t expected = std::set<int64_t>(iids, iids + count).size();
  ttransactionScope scope(db());
  const int changed = db()->execUpdate(sql.c_str(), params.data(), static_cast<int>(params.size()));
  // A count below the expected one, such as a listed book that was deleted, rolls back the whole
  // change.
  if (changed < 0 || static_cast<size_t>(changed) != expected) {
    // Some listed books are gone: nothing is changed, so that the desk
    // never shows an error over a half-done change.
    scope.setFailed();
    setLastError(KEL_ERROR_DB_OPERATION, nullptr);
    return -1;
  }
  // A failed commit also gives -1.
  return scope.commit() ? 1 : -1;
}

// head ends with "IN (". Each batch appends its ids and the closing ")". All batches share one
// transaction, so the move takes effect completely or not at all.
int tbooksTable::updateInBatches(const char *name, const std::string &head, const int64_t *ids,
                                 int count) {
  TKELLogAutoTicks ticks(name);
  if (ids == nullptr || count <= 0) {
    KEL_Error(0, "bookstable", __LINE__);
    return -1;
  }
  ttransactionScope scope(db());
  for (int start = 0; start < count; start += kIDsPerStatement) {
    const int batch = std::min(kIDsPerStatement, count - start);
    std::string sql = head;
    kel_db::appendIIDList(sql, ids + start, static_cast<size_t>(batch));
    sql += ")";
    // 0 changed rows counts as a failure here, and so does an error.
    if (db()->execUpdate(sql.c_str()) <= 0) {
      // A batch that moves nothing names books or folders that are not
      // there; the whole move is rolled back rather than left half done.
      scope.setFailed();
      return -1;
    }
  }
  return scope.commit() ? 1 : -1;
}

int tbooksTable::moveTo(const int64_t *iids, int count, int64_t folderIID) {
  const std::string head =
      formatSql("UPDATE %s SET folderid=%lld WHERE iid IN (", kTableName, ll(folderIID));
  return updateInBatches("tbooksTable::moveTo", head, iids, count);
}

int tbooksTable::moveRecsInFoldersTo(const int64_t *folderIIDs, int count, int64_t targetIID) {
  // The ids are folder ids. Because each batch must change at least one row, a batch of folders
  // that hold no books fails the whole move.
  const std::string head =
      formatSql("UPDATE %s SET folderid=%lld WHERE folderid IN (", kTableName, ll(targetIID));
  return updateInBatches("tcontacts_table::moveRecsInFoldersTo", head, folderIIDs, count);
}

// Deletes the books of the given folders in batches and returns the number deleted. The tags of
// those books are removed in the same transaction, so a failure leaves both the books and their
// tags in place. Unlike updateInBatches, a batch that deletes nothing is no failure.
int tbooksTable::deleteByFolderIIDs(const int64_t *folderIIDs, int count) {
  TKELLogAutoTicks ticks("ttable::deleteByFolderIIDs");
  clearLastError();
  // An open table is only logged; the deletion runs anyway.
  if (active() != 0) KEL_Error(0, "bookstable", __LINE__);
  if (folderIIDs == nullptr || count <= 0) {
    KEL_Error(0, "bookstable", __LINE__);
    setLastError(KEL_ERROR_INVALID_PARAMS, nullptr);
    return -1;
  }
  ttransactionScope scope(db());
  std::vector<int64_t> bookIDs;
  int deleted = 0;
  for (int start = 0; start < count; start += kIDsPerStatement) {
    std::string list;
    kel_db::appendIIDList(list, folderIIDs + start,
                          static_cast<size_t>(std::min(kIDsPerStatement, count - start)));
    const std::string select =
        formatSql("SELECT IID FROM %s WHERE folderid IN (", kTableName) + list + ")";
    const std::string remove =
        formatSql("DELETE from %s WHERE folderid IN (", kTableName) + list + ")";
    // The IIDs are read before the delete, because afterwards there is nothing left to read them
    // from. A failed read skips the delete.
    const int rows = retriveInt64List(bookIDs, select.c_str(), nullptr, 0) < 0
                         ? -1
                         : db()->execUpdate(remove.c_str());
    if (rows < 0) {
      scope.setFailed();
      setLastError(KEL_ERROR_DB_OPERATION, nullptr);
      return -1;
    }
    deleted += rows;
  }
  // With no books deleted there are no tags to remove.
  if (!bookIDs.empty() &&
      removeTagsOfDeletedBooks(bookIDs.data(), static_cast<int64_t>(bookIDs.size())) < 0) {
    scope.setFailed();
    setLastError(KEL_ERROR_DB_OPERATION, nullptr);
    return -1;
  }
  return scope.commit() ? deleted : -1;
}

// ---- deletions of the framework ----

int tbooksTable::deleteWithTags(const std::function<int()> &deletion) {
  // Runs the framework's deletion in a transaction. During the deletion, onCommand's
  // KEL_ONCMD_DELETED stores the tag cleanup result. A failed cleanup rolls back the deletion
  // itself.
  ttransactionScope scope(db());
  // Reset so that a result left by an earlier deletion is not taken for this one.
  tagCleanupResult_ = 0;
  const int deleted = deletion();
  if (deleted >= 0 && tagCleanupResult_ < 0) {
    scope.setFailed();
    return -1;
  }
  // A failed deletion returns its own negative result; otherwise a failed commit gives -1.
  return scope.commit() || deleted < 0 ? deleted : -1;
}

int tbooksTable::deleteByIID(int64_t iid) {
  // The qualified call runs the base version, not this override again.
  return deleteWithTags([this, iid] { return tbookstable_interface::deleteByIID(iid); });
}

int tbooksTable::deleteByIIDs(const int64_t *iids, int count) {
  return deleteWithTags(
      [this, iids, count] { return tbookstable_interface::deleteByIIDs(iids, count); });
}

int tbooksTable::deleteAll() {
  return deleteWithTags([this] { return tbookstable_interface::deleteAll(); });
}

int tbooksTable::removeTagsOfDeletedBooks(const int64_t *iids, int64_t count) {
  ttagRelationTable tags(db());
  // With a known list, only the assignments of those books are removed.
  if (iids != nullptr && count > 0) return tags.deleteAssignments(iids, static_cast<int>(count), 0);
  // The deleted books are not known one by one (deleteAll with a filter):
  // the assignments of every book that is gone are removed, and those of
  // the books that stay are kept.
  const std::string sql = formatSql("DELETE FROM %s WHERE objectid NOT IN (SELECT IID FROM %s)",
                                    tagRelation_default_tablename(), kTableName);
  // Returns the number of assignments removed, or the connection's negative result.
  return db()->execUpdate(sql.c_str());
}

// ---- tags ----

int tbooksTable::assignToTag(const int64_t *iids, int count, int64_t tagIID) {
  TKELLogAutoTicks ticks("tbooksTable::assignToTag");
  // A tag IID of 0 or below is refused along with empty book lists.
  if (iids == nullptr || count <= 0 || tagIID <= 0) {
    KEL_Error(0, "bookstable", __LINE__);
    return -1;
  }
  ttagRelationTable tags(db());
  return tags.insertAssignments(iids, count, tagIID);
}

int tbooksTable::deleteFromTagByIIDs(const int64_t *iids, int count, int64_t tagIID) {
  TKELLogAutoTicks ticks("tbooksTable::deleteFromTagByIIDs");
  // Only a call missing all three is refused. For example, null ids with tag 5 still reach
  // deleteAssignments.
  if (iids == nullptr && count <= 0 && tagIID == 0) {
    // A call that names neither books nor a tag removes nothing: emptying
    // every book's tags is never what such a call means.
    KEL_Log_Error("tbooksTable::deleteFromTagByIIDs(),neither books nor a tag given");
    return -2;
  }
  ttagRelationTable tags(db());
  return tags.deleteAssignments(iids, count, tagIID);
}
