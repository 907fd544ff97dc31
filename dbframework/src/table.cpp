// ttable: state, filters, open/close and the cursor.
#include "kel_db/table.h"

#include <algorithm>
#include <cstring>
#include <sqlcipher/sqlite3.h>

#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "sql_text.h"
#include "table_impl.h"

using kel_db::orEmpty;

namespace {

// Shared by every table; ids start at 1 and serve the log lines.
int tableCounter = 0;

} // namespace

namespace kel_db {

// Column 0 is the IID in the queries iidQuery builds; the hook sees each row after its IID is
// stored, and the 0 result lets stepping continue.
int collectIIDRow(void *arg, int, sqlite3_stmt *row) {
  auto *collector = static_cast<IIDCollector *>(arg);
  collector->iids->push_back(sqlite3_column_int64(row, 0));
  if (collector->rowHook != nullptr)
    collector->rowHook(collector->rowHookArg, sqlite3_column_count(row), row);
  return 0;
}

} // namespace kel_db

ttable_impl::ttable_impl(ttable &owner, CppSQLite3DB *db, int windowSize)
    : owner(owner), db(db), windowSize(std::max(windowSize, 1)), tableId(++tableCounter) {}

const char *ttable_impl::sqlTableName() {
  const char *name = owner.getTableName();
  if (kel_db::isPlainIdentifier(name)) return name;
  // A name that is not a plain identifier is never placed into SQL; the
  // statement then fails on the empty name.
  KEL_Log_Error("ttable(id:%d),invalid table name:%s", tableId, orEmpty(name));
  return "";
}

ttable::ttable(CppSQLite3DB *db, int windowSize)
    : impl_(std::make_unique<ttable_impl>(*this, db, windowSize)) {
  KEL_Log_Info("ttable::ttable(),tableid:%d,this:%p", impl_->tableId, static_cast<void *>(this));
  if (impl_->db != nullptr) {
    // The connection's counter is held by pointer and must outlive this table; the destructor
    // undoes the increment.
    impl_->connectionTables = impl_->db->liveTableCounter();
    ++*impl_->connectionTables;
  }
}

ttable::~ttable() {
  KEL_Log_Info("ttable::~ttable(),tableid:%d,this:%p", impl_->tableId, static_cast<void *>(this));
  if (impl_->connectionTables) --*impl_->connectionTables;
}

// Most tables read every column of their own table and leave the result to
// the framework; these two hooks say so unless a table overrides them.
long ttable::onCommand(long, long, long) {
  return 0;
}

const char *ttable::getFieldsStr() {
  return "*";
}

CppSQLite3DB *ttable::getDB() {
  return impl_->db;
}
CppSQLite3DB *ttable::db() {
  return impl_->db;
}
int64_t ttable::lastIID() {
  // The connection's last inserted row, which need not belong to this table.
  return impl_->db != nullptr ? impl_->db->lastInsertRowId() : 0;
}
const std::vector<int64_t> &ttable::getIIDs() const {
  return impl_->iids;
}
std::vector<int64_t> &ttable::iidList() {
  return impl_->iids;
}
int ttable::tableId() const {
  return impl_->tableId;
}
tsorttypeu ttable::getSortType() const {
  return impl_->sortType;
}
void ttable::setAuxColumns(const char *columns) {
  impl_->auxColumns = orEmpty(columns);
}
const char *ttable::auxColumns() const {
  return impl_->auxColumns.c_str();
}

void ttable::setAuxFun(TTableRowHook hook, void *arg) {
  impl_->rowHook = hook;
  impl_->rowHookArg = arg;
}

uint64_t ttable::doCommond(long command, uint64_t first, uint64_t) {
  switch (command) {
  case KEL_TABLE_CMD_WINDOW_START:
    return static_cast<uint64_t>(impl_->windowStart);
  case KEL_TABLE_CMD_WINDOW_END:
    return static_cast<uint64_t>(impl_->windowEnd);
  case KEL_TABLE_CMD_POSITION_OF_IID: {
    const auto &iids = impl_->iids;
    const auto found = std::find(iids.begin(), iids.end(), static_cast<int64_t>(first));
    // A linear search over the loaded IIDs; an IID not loaded gives all bits set.
    return found == iids.end() ? ~uint64_t{0} : static_cast<uint64_t>(found - iids.begin());
  }
  default:
    return 0;
  }
}

// --- filters -------------------------------------------------------------

void ttable::reset() {
  // Resetting an open table is reported but still carried out.
  if (impl_->active) KEL_Error(0, "ttable_impl", __LINE__);
  impl_->rangeOffset = 0;
  impl_->rangeLimit = 0;
  impl_->sortType = KEL_SORT_ASC;
  impl_->iidFilter = -1;
  impl_->iidSetFilter.clear();
  onreset();
}

void ttable::setIID(int64_t iid) {
  // A negative value turns the single-IID filter off.
  impl_->iidFilter = iid;
}

void ttable::setIIDs(const int64_t *iids, int64_t count) {
  // The IDs are copied; null or a non-positive count clears the set filter.
  if (iids == nullptr || count <= 0)
    impl_->iidSetFilter.clear();
  else
    impl_->iidSetFilter.assign(iids, iids + count);
}

void ttable::setSortType(tsorttypeu sortType) {
  impl_->sortType = sortType;
}

void ttable::setRecordRange(long offset, long limit) {
  // A limit of 0 means no LIMIT clause, and the offset then has no effect.
  impl_->rangeOffset = static_cast<int>(offset);
  impl_->rangeLimit = static_cast<int>(limit);
}

std::string ttable::cal_ttablebasefilter() {
  std::string filter;
  const char *table = impl_->sqlTableName();
  // The single IID wins over the set. Example: table folders with set {3,7} gives (folders.IID IN
  // (3,7)).
  if (impl_->iidFilter >= 0) {
    filter =
        kel_db::formatSql("%s.IID=%lld", orEmpty(table), static_cast<long long>(impl_->iidFilter));
  } else if (!impl_->iidSetFilter.empty()) {
    // Appended rather than assigned: GCC 12 at -O3 misreads the assignment of
    // a literal to an empty string as an overlapping copy (-Wrestrict).
    filter.append("(").append(orEmpty(table)).append(".IID IN (");
    kel_db::appendIIDList(filter, impl_->iidSetFilter.data(), impl_->iidSetFilter.size());
    filter += "))";
  }
  return filter;
}

const char *ttable::getQueryFilter() {
  const std::string own = orEmpty(onGetQueryFilter());
  const std::string framework = cal_ttablebasefilter();
  // Example: own filter deleted=0 with folders.IID=5 gives (deleted=0) AND(folders.IID=5). The
  // returned pointer stays valid only until the next call.
  if (!own.empty() && !framework.empty())
    impl_->composedFilter = "(" + own + ") AND(" + framework + ")";
  else
    impl_->composedFilter = own.empty() ? framework : own;
  return impl_->composedFilter.c_str();
}

std::string ttable_impl::orderByClause() {
  std::string order = orEmpty(owner.getQueryOrder());
  // IID always breaks ties, so that equal rows come in one fixed order.
  if (order.find("IID") == std::string::npos) {
    if (!order.empty()) order += ',';
    order += sqlTableName();
    order += ".IID";
  }
  // Each comma becomes " DESC, " and the last term gets " DESC": name,folders.IID turns into name
  // DESC, folders.IID DESC.
  if (sortType == KEL_SORT_DESC) {
    std::string descending;
    for (char c : order) {
      if (c == ',')
        descending += " DESC, ";
      else
        descending += c;
    }
    order = descending + " DESC ";
  }
  return " ORDER BY " + order;
}

void ttable::calculate_orderbysql(std::string &sql) {
  sql += impl_->orderByClause();
}

void ttable::calculate_orderbysql(TAnsiString &sql) {
  sql += impl_->orderByClause().c_str();
}

// --- parameters ------------------------------------------------------------

void ttable::addParam(const _TParamContentType &param) {
  _TParamContentType copy = param;
  // The bytes are copied, so the caller's buffer need not outlive the table; unique_ptr arrays
  // keep their address when paramData grows.
  if (param.data != nullptr && param.size > 0) {
    auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(param.size));
    std::memcpy(bytes.get(), param.data, static_cast<size_t>(param.size));
    copy.data = bytes.get();
    impl_->paramData.push_back(std::move(bytes));
  } else {
    copy.data = nullptr;
    copy.size = 0;
  }
  impl_->params.push_back(copy);
}

void ttable::clearParams() {
  // Cleared together, since params point into paramData.
  impl_->params.clear();
  impl_->paramData.clear();
}

const _TParamContentType *ttable::getQueryParams() const {
  return impl_->params.empty() ? nullptr : impl_->params.data();
}

int ttable::getQueryParamsCount() const {
  return static_cast<int>(impl_->params.size());
}
const std::vector<_TParamContentType> &ttable::sqlParams() const {
  return impl_->params;
}

// --- open, close, cursor ------------------------------------------------------

int ttable::open() {
  TKELLogAutoTicks ticks("ttable::open", " id:%d", impl_->tableId);
  // Opening an open table is refused with -1.
  if (impl_->active) {
    KEL_Log_AssertA(false, "ttable_impl", __LINE__);
    return -1;
  }
  // A subclass that handles the open itself gets the current IID count back, and the table is not
  // marked active.
  if (onCommand(KEL_ONCMD_BEFORE_OPEN, 0, 0) >= 1) return static_cast<int>(impl_->iids.size());

  impl_->iids.clear();
  impl_->clearWindow();
  impl_->currentIndex = -1;
  const std::string sql = iidQuery(true);

  kel_db::IIDCollector collector{&impl_->iids, impl_->rowHook, impl_->rowHookArg};
  if (impl_->db == nullptr ||
      impl_->db->execRows(sql.c_str(), getQueryParams(), getQueryParamsCount(),
                          kel_db::collectIIDRow, &collector) < 0) {
    // Rows collected before a failure are dropped.
    impl_->iids.clear();
    return -1;
  }
  impl_->active = true;
  KEL_Log_Info("recordcount:%d", static_cast<int>(impl_->iids.size()));
  // currentIndex is -1 here, so this always takes effect and loads the window around the first
  // row.
  setCurrentByIndex(0);
  return static_cast<int>(impl_->iids.size());
}

std::string ttable::iidQuery(bool ordered) {
  std::string sql;
  TAnsiString tableQuery;
  // A subclass may supply the whole query text; the third argument tells it whether order is
  // wanted.
  if (onCommand(KEL_ONCMD_IID_QUERY, reinterpret_cast<long>(&tableQuery),
                ordered ? 0L : long{KEL_IID_QUERY_UNORDERED}) != 0) {
    sql = tableQuery.GetBuffer();
  } else {
    const char *table = impl_->sqlTableName();
    const std::string order = orEmpty(getQueryOrder());
    sql = "SELECT IID";
    if (!impl_->auxColumns.empty()) sql += "," + impl_->auxColumns;
    // Order columns are selected alongside IID. Example: order name with filter deleted=0 gives
    // SELECT IID,name FROM folders WHERE deleted=0 ORDER BY name,folders.IID.
    if (!order.empty() && order != "IID") sql += "," + order;
    sql += " FROM ";
    sql += table;
    const std::string filter = getQueryFilter();
    if (!filter.empty()) sql += " WHERE " + filter;
    if (ordered) sql += impl_->orderByClause();
  }
  // Appended after any ORDER BY and to subclass text as well, so counts honour the range too.
  if (impl_->rangeLimit > 0)
    sql += kel_db::formatSql(" LIMIT %d OFFSET %d", impl_->rangeLimit, impl_->rangeOffset);
  return sql;
}

int64_t ttable::countRows() {
  TKELLogAutoTicks ticks("ttable::countRows", " id:%d", impl_->tableId);
  // An open table answers from its loaded IIDs without querying.
  if (impl_->active) return static_cast<int64_t>(impl_->iids.size());
  // A subclass that handles the open itself cannot be counted here, so the result is -1.
  if (impl_->db == nullptr || onCommand(KEL_ONCMD_BEFORE_OPEN, 0, 0) >= 1) return -1;
  // Without its order: the engine counts the rows without sorting them.
  const std::string sql = "SELECT COUNT(*) FROM (" + iidQuery(false) + ")";
  int64_t count = 0;
  TScalar64Target target{0, &count};
  if (impl_->db->execRows(sql.c_str(), getQueryParams(), getQueryParamsCount(),
                          sqlite3_scalar64_callback, &target) < 0)
    return -1;
  return count;
}

int ttable::close() {
  // The IID list is kept after closing; only the window and the cursor are dropped.
  impl_->clearWindow();
  impl_->currentIndex = -1;
  impl_->active = false;
  return 1;
}

int ttable::active() {
  return impl_->active ? 1 : 0;
}

int64_t ttable::getRecordCount() {
  // Reported when the table is not open, but the size of any kept IID list is still returned.
  if (!impl_->active) KEL_Error(0, "ttable_impl", __LINE__);
  return static_cast<int64_t>(impl_->iids.size());
}

const int64_t *ttable::getIIDsPtr() {
  return impl_->iids.empty() ? nullptr : impl_->iids.data();
}

trecordobject *ttable::getRecordByIID(int64_t iid) {
  const auto &iids = impl_->iids;
  const auto found = std::find(iids.begin(), iids.end(), iid);
  // Null when the IID is not among the loaded rows.
  return found == iids.end() ? nullptr : getRecordByIndex(found - iids.begin());
}

trecordobject *ttable::getRecordByIndex(int64_t index) {
  // windowEnd bounds the span the window is meant to cover; any index outside it reloads the
  // window around that index.
  if (index < impl_->windowStart || index > impl_->windowEnd) impl_->moveWindowTo(index);
  const int64_t held = static_cast<int64_t>(impl_->window.size());
  // The window may hold fewer records than its span, near the end of the list or after a failed
  // load. Example: start 100 with 50 held serves indexes 100 to 149.
  if (impl_->windowStart >= 0 && index >= impl_->windowStart && index < impl_->windowStart + held)
    return impl_->window[static_cast<size_t>(index - impl_->windowStart)].get();
  KEL_Log_Info("ttable::getRecordByIndex(),index(%lld) out of range(bs:%lld - size:%d).",
               static_cast<long long>(index), static_cast<long long>(impl_->windowStart),
               static_cast<int>(held));
  return nullptr;
}

trecordobject *ttable::getCurrentRecord() {
  return getRecordByIndex(impl_->currentIndex);
}

void ttable::setCurrentByIndex(int64_t index) {
  // The index is not range-checked; repeating the current one does nothing.
  if (index == impl_->currentIndex) return;
  impl_->currentIndex = index;
  if (index < impl_->windowStart || index > impl_->windowEnd) impl_->moveWindowTo(index);
}

int64_t ttable::getCurrentIndex() {
  return impl_->currentIndex;
}

long ttable::next() {
  // Stops at the last row, so after a successful open isEnd becomes true only for an empty list or
  // an index set past the end.
  if (impl_->currentIndex + 1 >= static_cast<int64_t>(impl_->iids.size())) return 0;
  ++impl_->currentIndex;
  return 1;
}

long ttable::previous() {
  if (impl_->currentIndex <= 0) return 0;
  --impl_->currentIndex;
  return 1;
}

long ttable::isEnd() {
  return impl_->currentIndex >= static_cast<int64_t>(impl_->iids.size()) ? 1 : 0;
}

long ttable::isBegin() {
  // True both on the first row and at -1 before any open.
  return impl_->currentIndex <= 0 ? 1 : 0;
}

int ttable::first() {
  setCurrentByIndex(0);
  return isEnd() ? 0 : 1;
}

void ttable::setBufferSize(long size) {
  if (size == impl_->windowSize) return;
  KEL_Log_Info("ttable::setBufferSize(%d),tablename:%s", static_cast<int>(size),
               impl_->sqlTableName());
  // A window must hold at least the record under the cursor.
  impl_->windowSize = static_cast<int>(std::max(size, 1L));
  if (impl_->active && !impl_->window.empty()) {
    const int64_t last = static_cast<int64_t>(impl_->iids.size()) - 1;
    // Recentres the window. Example: start 40 with new size 20 moves to index 50, clamped to the
    // loaded rows.
    impl_->moveWindowTo(std::clamp<int64_t>(impl_->windowStart + impl_->windowSize / 2, 0, last));
  }
}
