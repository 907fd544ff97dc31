// tfoldertable: construction, filters, the hooks of ttable and the reads by key.
#include "kel_db/folder_table.h"

#include "folder_sql.h"
#include "kel_common/log.h"
#include "kel_db/tag_relation_table.h"
#include "mtree_cache.h"
#include "sql_text.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace {
constexpr int kWindowSize = 10;
constexpr char kDefaultTableName[] = "ffolder";
} // namespace

tfoldertable::tfoldertable(CppSQLite3DB *db) : tfoldertable(db, kDefaultTableName) {}

// tableName_ takes whatever checkedTableName returns, and tree_ starts as a fresh cache that
// retriveAllFolders fills later.
tfoldertable::tfoldertable(CppSQLite3DB *db, const char *tableName)
    : tfoldertable_interface(db, kWindowSize),
      tableName_(kel_db::checkedTableName(tableName, kDefaultTableName)),
      tree_(std::make_unique<mtree_cache>()) {}

tfoldertable::~tfoldertable() = default;

// The copy shares the database and the table name but gets its own fresh tree cache; no filter
// values are copied here.
ttable_interface *tfoldertable::newInstance() {
  auto *copy = new tfoldertable(db(), tableName_.c_str());
  // A refused name stays refused: the copy must not fall back to the default table.
  copy->tableName_ = tableName_;
  return copy;
}

// Returns 0 without touching the table; folders are removed through deleteFolder and
// deleteByAppIDs, which also close the gap in the left and right values.
int tfoldertable::deleteByIID(int64_t) {
  return 0;
}
int tfoldertable::deleteByIIDs(const int64_t *, int) {
  return 0;
}
int tfoldertable::deleteAll() {
  return 0;
}

// ---- filters ----

void tfoldertable::setFilterFolderLeftRight(int64_t left, int64_t right) {
  // The range filter applies only when both bounds are positive, so a 0 on either side turns it
  // off. Every setter clears cachedCondition_, so the next onGetQueryFilter rebuilds the text and
  // its parameters.
  rangeLeft_ = left;
  rangeRight_ = right;
  cachedCondition_.clear();
}

void tfoldertable::setAppID(uint64_t appid) {
  // -1 means no appid filter, so an appid whose bits are all set converts to -1 and also turns the
  // filter off.
  appidFilter_ = static_cast<int64_t>(appid);
  cachedCondition_.clear();
}

void tfoldertable::setGUID(const void *guid) {
  // A null pointer leaves the value that folder_guid_is_null reports as null, which turns the GUID
  // filter off.
  guidFilter_ = GUID{};
  if (guid) std::memcpy(&guidFilter_, guid, sizeof(GUID));
  cachedCondition_.clear();
}

void tfoldertable::setSearchText(const char *text) {
  searchText_ = text ? text : "";
  cachedCondition_.clear();
}

void tfoldertable::setName(const char *name) {
  nameFilter_ = name ? name : "";
  cachedCondition_.clear();
}

void tfoldertable::setTagRelativeIID(int64_t objectIID) {
  // Any value of 0 or more selects folders by tag relation and overrides the GUID filter; -1 turns
  // it off.
  tagRelativeIID_ = objectIID;
  cachedCondition_.clear();
}

void tfoldertable::onreset() {
  rangeLeft_ = rangeRight_ = 0;
  appidFilter_ = -1;
  guidFilter_ = GUID{};
  tagRelativeIID_ = -1;
  searchText_.clear();
  nameFilter_.clear();
  cachedCondition_.clear();
}

// The condition is kept until a filter changes, together with the parameters bound
// when it was built.
const char *tfoldertable::onGetQueryFilter() {
  // An early return reuses the parameters bound during the last build; clearParams runs only on a
  // rebuild, so placeholders and bound values stay paired in order.
  if (!cachedCondition_.empty()) return cachedCondition_.c_str();
  clearParams();
  std::vector<std::string> parts;
  // Strict bounds keep only descendants, not the folder that owns the range: with 1 and 10, the
  // rows with leftv 1 or rightv 10 are excluded.
  if (rangeLeft_ > 0 && rangeRight_ > 0)
    parts.push_back(kel_db::formatSql("(leftv>%lld AND rightv<%lld)",
                                      static_cast<long long>(rangeLeft_),
                                      static_cast<long long>(rangeRight_)));
  if (tagRelativeIID_ >= 0) {
    ttagRelationTable tags(db());
    std::vector<int64_t> tagIDs;
    // Collects the IDs linked to this single object and matches them against this table's IID
    // column.
    tags.retrieveTagIDs(tagIDs, &tagRelativeIID_, 1);
    // An object without tags selects nothing: "IID IN ()" matches no row.
    std::string condition = "(IID IN (";
    kel_db::appendIIDList(condition, tagIDs.data(), tagIDs.size());
    parts.push_back(condition + "))");
  } else if (!folder_guid_is_null(guidFilter_)) {
    parts.emplace_back("(GUID=?)");
    addParam(_TParamContentType{&guidFilter_, sizeof(GUID), KEL_PARAM_BLOB});
  }
  if (appidFilter_ != -1)
    parts.push_back(kel_db::formatSql("(appid=%lld)", static_cast<long long>(appidFilter_)));
  // Search text overrides the name filter. '%%' in the format yields a literal '%', so a row
  // matches when either column contains the text anywhere.
  if (!searchText_.empty()) {
    // %q doubles single quotes, so the search text cannot end the literal.
    parts.push_back(kel_db::formatSql("(fcaption LIKE '%%%q%%' OR fname LIKE '%%%q%%')",
                                      searchText_.c_str(), searchText_.c_str()));
  } else if (!nameFilter_.empty()) {
    parts.emplace_back("(fname=?)");
    addParam(folder_sql::textParam(nameFilter_));
  }
  // Parts are joined with AND in the order they were built, which is also the order of the '?'
  // placeholders. With no filter set the result is empty, so every call rebuilds and clears the
  // parameters.
  for (const std::string &part : parts) {
    if (!cachedCondition_.empty()) cachedCondition_ += " AND ";
    cachedCondition_ += part;
  }
  return cachedCondition_.c_str();
}

// ---- hooks ----

const char *tfoldertable::getQueryOrder() {
  return "";
}
const char *tfoldertable::getTableName() {
  return tableName_.c_str();
}

// Column indexes follow the order of kFolderColumns: IID, leftv, rightv, appid, data, GUID, fname,
// fcaption.
int tfoldertable::onReadRecord(trecordobject **out, sqlite3_stmt *row) {
  auto record = std::make_unique<tfoldertable_record>();
  record->IID = sqlite3_column_int64(row, 0);
  record->leftv = sqlite3_column_int64(row, 1);
  record->rightv = sqlite3_column_int64(row, 2);
  record->appid = sqlite3_column_int64(row, 3);
  record->data = sqlite3_column_int64(row, 4);
  // A GUID blob of any other size, NULL included, leaves guid as the new record holds it and is
  // only asserted.
  if (sqlite3_column_bytes(row, 5) == static_cast<int>(sizeof(GUID)))
    std::memcpy(&record->guid, sqlite3_column_blob(row, 5), sizeof(GUID));
  else
    KEL_Log_AssertA(false, __FILE__, __LINE__);
  record->fname = kel_db::columnText(row, 6);
  record->fcaption = kel_db::columnText(row, 7);
  *out = record.release();
  return 1;
}

// ---- reads by key ----

tfoldertable_record *tfoldertable::readRecordByGUID(const void *guid) {
  if (!guid) return nullptr;
  const _TParamContentType param{guid, sizeof(GUID), KEL_PARAM_BLOB};
  return static_cast<tfoldertable_record *>(readRecordByFilter("(GUID=?)", &param, 1));
}

tfoldertable_record *tfoldertable::readRecordByAppID(int64_t appid) {
  const std::string condition = kel_db::formatSql("(appid=%lld)", static_cast<long long>(appid));
  return static_cast<tfoldertable_record *>(readRecordByFilter(condition.c_str(), nullptr, 0));
}

// The bounds are inclusive, unlike the range filter, so the folder itself is listed along with
// every descendant. An unknown IID empties the IID list and returns 0.
int64_t tfoldertable::retrieveFolderIDs(int64_t folderIID) {
  int64_t left = 0;
  int64_t right = 0;
  if (!readFolderRange(folderIID, &left, &right)) {
    iidList().clear();
    return 0;
  }
  const std::string condition = kel_db::formatSql(
      "leftv>=%lld AND rightv<=%lld", static_cast<long long>(left), static_cast<long long>(right));
  return openIIDsByFilter(condition.c_str(), nullptr, 0);
}

// The appid map answers first when it is present, and a miss falls through to the database; the
// result is -1 when the query yields no value.
int64_t tfoldertable::getrightbyappid(int64_t appid) {
  if (tree_->hasAppIDMap()) {
    if (mtree_node *node = tree_->findByAppID(appid)) return node->rightv;
  }
  const std::string sql = kel_db::formatSql("SELECT rightv FROM %s WHERE appid=%lld",
                                            tableName_.c_str(), static_cast<long long>(appid));
  int64_t right = 0;
  return queryInt64Value(sql.c_str(), &right, nullptr, 0) == 1 ? right : -1;
}

// ---- values the structural changes check before they change anything ----

namespace {
struct folder_range {
  int rows = 0;
  int64_t left = 0;
  int64_t right = 0;
};

int readRangeRow(void *target, int, sqlite3_stmt *row) {
  auto *range = static_cast<folder_range *>(target);
  ++range->rows;
  range->left = sqlite3_column_int64(row, 0);
  range->right = sqlite3_column_int64(row, 1);
  return 0;
}
} // namespace

// Returns false on a failed query or when the IID matches no row or several; the outputs are
// written only on success.
bool tfoldertable::readFolderRange(int64_t iid, int64_t *left, int64_t *right) {
  const std::string sql = kel_db::formatSql("SELECT leftv,rightv FROM %s WHERE IID=%lld",
                                            tableName_.c_str(), static_cast<long long>(iid));
  folder_range range;
  if (db()->execRows(sql.c_str(), nullptr, 0, readRangeRow, &range) < 0 || range.rows != 1)
    return false;
  *left = range.left;
  *right = range.right;
  return true;
}

// True only when exactly one row carries both values; moves and deletions use it to check that a
// pair names a folder.
bool tfoldertable::isFolder(int64_t left, int64_t right) {
  const std::string sql = kel_db::formatSql(
      "SELECT COUNT(IID) FROM %s WHERE leftv=%lld AND rightv=%lld", tableName_.c_str(),
      static_cast<long long>(left), static_cast<long long>(right));
  int64_t count = 0;
  return queryInt64Value(sql.c_str(), &count, nullptr, 0) == 1 && count == 1;
}

int64_t tfoldertable::rootRight() {
  const std::string sql =
      kel_db::formatSql("SELECT rightv FROM %s WHERE leftv=1", tableName_.c_str());
  int64_t right = 0;
  return queryInt64Value(sql.c_str(), &right, nullptr, 0) == 1 ? right : -1;
}
