// ttagRelationTable: rows, hooks and the set-wise assignment operations.
#include "kel_db/tag_relation_table.h"

#include "kel_common/log.h"
#include "kel_db/transaction.h"
#include "sql_text.h"

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <memory>

namespace {
constexpr int kWindowSize = 10;
// runInBatches puts at most this many IDs in one statement. For example, 25,000 IDs become
// statements of 10,000, 10,000 and 5,000, all inside one transaction.
constexpr int64_t kIDsPerStatement = 10000;
constexpr char kDefaultTableName[] = "ftagRelation";

// The %lld conversions need a long long, which int64_t need not be.
long long ll(int64_t value) {
  return static_cast<long long>(value);
}
} // namespace

ttagRelationTable::ttagRelationTable(CppSQLite3DB *db) : ttagRelationTable(db, kDefaultTableName) {
  KEL_Log_Info("ttagRelationTable::ttagRelationTable():this=%p", static_cast<void *>(this));
}

// The stored name is whatever kel_db::checkedTableName makes of the given name and the default.
// Every statement below formats tableName_ into its SQL text.
ttagRelationTable::ttagRelationTable(CppSQLite3DB *db, const char *tableName)
    : ttagRelationTable_interface(db, kWindowSize),
      tableName_(kel_db::checkedTableName(tableName, kDefaultTableName)) {}

ttagRelationTable::~ttagRelationTable() = default;

ttable_interface *ttagRelationTable::newInstance() {
  auto *copy = new ttagRelationTable(db(), tableName_.c_str());
  // A refused name stays refused: the copy must not fall back to the default table.
  copy->tableName_ = tableName_;
  return copy;
}

// ---- hooks ----

const char *ttagRelationTable::onGetQueryFilter() {
  // With no own condition, clearParams is called before the empty filter is returned. The returned
  // pointer stays valid only until ownCondition_ changes.
  if (ownCondition_.empty()) clearParams();
  return ownCondition_.c_str();
}

const char *ttagRelationTable::getQueryOrder() {
  return "";
}
const char *ttagRelationTable::getTableName() {
  return tableName_.c_str();
}
void ttagRelationTable::onreset() {}

int ttagRelationTable::onReadRecord(trecordobject **out, sqlite3_stmt *row) {
  // Columns are read by position in schema order. The unique_ptr frees the record if anything in
  // between throws, and ownership then passes to the caller through out. The function always
  // returns 1.
  auto record = std::make_unique<ttagRelationTable_record>();
  record->IID = sqlite3_column_int64(row, 0);
  record->tagid = sqlite3_column_int64(row, 1);
  record->objectid = sqlite3_column_int64(row, 2);
  *out = record.release();
  return 1;
}

// ---- single rows ----

int64_t ttagRelationTable::append(const ttagRelationTable_record *record, int64_t *outIID) {
  // Returns -1 for a null record and -2 when the insert changes anything other than one row.
  // record->IID is ignored because NULL lets the engine assign it, and lastIID is read straight
  // after the insert so outIID gets this row's IID.
  if (!record) return -1;
  const std::string sql =
      kel_db::formatSql("INSERT INTO %s VALUES(NULL,%lld,%lld)", tableName_.c_str(),
                        ll(record->tagid), ll(record->objectid));
  if (db()->execUpdate(sql.c_str()) != 1) return -2;
  if (outIID) *outIID = lastIID();
  return 1;
}

int ttagRelationTable::updateRecord(int64_t iid, const ttagRelationTable_record *record) {
  KEL_Log_Info("ttagRelationTable::updateRecord");
  if (!record) return -1;
  const std::string sql =
      kel_db::formatSql("UPDATE %s SET tagid=%lld,objectid=%lld WHERE IID=%lld", tableName_.c_str(),
                        ll(record->tagid), ll(record->objectid), ll(iid));
  // An IID that matches no row changes nothing, so it also yields -1.
  return db()->execUpdate(sql.c_str()) == 1 ? 1 : -1;
}

// ---- assignments ----

int ttagRelationTable::insertAssignments(const int64_t *objectIDs, int count, int64_t tagID) {
  if (!objectIDs || count <= 0) return -1;
  std::vector<int64_t> existing;
  // Example: tag 4 already holds objects 2 and 5, and the input is 5, 7, 2. After sorting, 2 and 5
  // are dropped and only 7 is inserted, so the result is 1. Repeats inside the input itself are
  // not merged.
  if (retrieveObjectIDs(existing, &tagID, 1) < 0) return -1;

  std::vector<int64_t> taken(objectIDs, objectIDs + count);
  if (!existing.empty()) {
    // binary_search needs sorted ranges. Sorting taken also makes the inserts run in ascending ID
    // order, while an empty existing list keeps the caller's order.
    std::sort(existing.begin(), existing.end());
    std::sort(taken.begin(), taken.end());
    std::erase_if(taken, [&existing](int64_t id) {
      return std::binary_search(existing.begin(), existing.end(), id);
    });
  }

  // The scope is opened after the read, so only the inserts share it. If every ID was already
  // assigned, nothing is inserted and a successful commit returns 0.
  ttransactionScope scope(db());
  for (int64_t objectID : taken) {
    const std::string sql = kel_db::formatSql("INSERT INTO %s VALUES(NULL,%lld,%lld)",
                                              tableName_.c_str(), ll(tagID), ll(objectID));
    if (db()->execUpdate(sql.c_str()) != 1) {
      // Marking the scope failed makes its destructor roll back the rows already inserted in this
      // loop.
      scope.setFailed();
      return -1;
    }
  }
  return scope.commit() ? static_cast<int>(taken.size()) : -1;
}

int ttagRelationTable::insertObjAssignments(int64_t objectID, const int64_t *tagIDs, long count) {
  // Unlike insertAssignments, existing pairs are not checked, so calling this twice adds the same
  // rows twice.
  if (!tagIDs || count < 1) return -1;
  ttransactionScope scope(db());
  for (long i = 0; i < count; ++i) {
    const std::string sql = kel_db::formatSql("INSERT INTO %s VALUES(NULL,%lld,%lld)",
                                              tableName_.c_str(), ll(tagIDs[i]), ll(objectID));
    if (db()->execUpdate(sql.c_str()) != 1) {
      scope.setFailed();
      return -1;
    }
  }
  return scope.commit() ? static_cast<int>(count) : -1;
}

int ttagRelationTable::deleteAssignments(const int64_t *objectIDs, int count, int64_t tagID) {
  // A zero count returns 0 before the null check. A tagID of 0 removes the listed objects under
  // every tag. The head leaves two parentheses open, which the "))" tail closes.
  if (count <= 0) return 0;
  if (!objectIDs) return -1;
  const std::string head =
      tagID != 0 ? kel_db::formatSql("DELETE from %s WHERE tagid=%lld AND (objectid IN (",
                                     tableName_.c_str(), ll(tagID))
                 : kel_db::formatSql("DELETE from %s WHERE (objectid IN (", tableName_.c_str());
  return runInBatches(head.c_str(), "))", objectIDs, count);
}

int ttagRelationTable::deleteTags(const int64_t *tagIDs, int64_t count) {
  TKELLogAutoTicks ticks("ttagRelationTable::deleteTags()");
  if (count <= 0) return 0;
  if (!tagIDs) return -1;
  const std::string head = kel_db::formatSql("DELETE FROM %s WHERE tagid IN (", tableName_.c_str());
  // The single open parenthesis of the IN list is closed by the ")" tail.
  return runInBatches(head.c_str(), ")", tagIDs, count);
}

int ttagRelationTable::runInBatches(const char *head, const char *tail, const int64_t *ids,
                                    int64_t count) {
  // All batches run in one transaction. A negative change count rolls back every earlier batch and
  // returns -1; otherwise the changed rows of all batches are summed.
  ttransactionScope scope(db());
  int64_t deleted = 0;
  for (int64_t start = 0; start < count; start += kIDsPerStatement) {
    std::string sql = head;
    kel_db::appendIIDList(sql, ids + start, std::min(kIDsPerStatement, count - start));
    sql += tail;
    const int changed = db()->execUpdate(sql.c_str());
    if (changed < 0) {
      scope.setFailed();
      return -1;
    }
    deleted += changed;
  }
  return scope.commit() ? static_cast<int>(deleted) : -1;
}

// ---- lists and statistics ----

int64_t ttagRelationTable::retrieveObjectIDs(std::vector<int64_t> &list, const int64_t *tagIDs,
                                             int64_t count) {
  // Selects objectid for rows whose tagid is among tagIDs. retrieveTagIDs below does the same with
  // the two columns swapped.
  return retrieveColumn(list, "objectid", "tagid", tagIDs, count);
}

int64_t ttagRelationTable::retrieveTagIDs(std::vector<int64_t> &list, const int64_t *objectIDs,
                                          int64_t count) {
  return retrieveColumn(list, "tagid", "objectid", objectIDs, count);
}

int64_t ttagRelationTable::retrieveColumn(std::vector<int64_t> &list, const char *selected,
                                          const char *keyColumn, const int64_t *ids,
                                          int64_t count) {
  // Without IDs the list "IN ()" matches no row.
  std::string condition = std::string("(") + keyColumn + " IN (";
  if (ids && count > 0) kel_db::appendIIDList(condition, ids, static_cast<size_t>(count));
  condition += ")) ";
  const std::string sql = kel_db::formatSql("SELECT %s FROM %s WHERE %s", selected,
                                            tableName_.c_str(), condition.c_str());
  // The result of retriveInt64List is returned unchanged.
  return retriveInt64List(list, sql.c_str(), nullptr, 0);
}

int ttagRelationTable::retriveTagsStatics() {
  TKELLogAutoTicks ticks("ttagRelationTable::retriveTagsStatics");
  // Counts are rebuilt from scratch. For example, rows with tagid 3, 3 and 9 give {3:2, 9:1}, and
  // the function returns 2, the number of distinct tags.
  tagCounts_.clear();
  const std::string sql = kel_db::formatSql("SELECT tagid from %s", tableName_.c_str());
  // A lambda without captures converts to the plain function pointer that execRows takes. The map
  // travels through the void pointer, and returning 0 keeps the rows coming.
  auto countRow = [](void *counts, int, sqlite3_stmt *row) {
    ++(*static_cast<std::map<int64_t, long> *>(counts))[sqlite3_column_int64(row, 0)];
    return 0;
  };
  if (db()->execRows(sql.c_str(), nullptr, 0, countRow, &tagCounts_) < 0) {
    // Clearing on failure means quickGetObjectCountInTag never sees a partial count.
    tagCounts_.clear();
    return -1;
  }
  KEL_Log_Info("tagrelation count:%u", static_cast<unsigned>(tagCounts_.size()));
  return static_cast<int>(tagCounts_.size());
}

long ttagRelationTable::quickGetObjectCountInTag(int64_t tagID) {
  // Reads only the cache filled by retriveTagsStatics. It returns 0 for an unknown tag or before
  // any count has been taken, and it goes stale after later inserts or deletes until the tags are
  // counted again.
  auto found = tagCounts_.find(tagID);
  return found == tagCounts_.end() ? 0 : found->second;
}
