// ttable: reading single rows, the reads by condition and the counts.
#include <sqlcipher/sqlite3.h>

#include "kel_common/log.h"
#include "kel_db/bound_sql.h"
#include "kel_db/table.h"
#include "sql_text.h"
#include "table_impl.h"

using kel_db::orEmpty;

namespace {

// Every row overwrites the value, so the last row's stands; a second row is
// a broken expectation of the caller's condition.
int lastScalarRow(void *arg, int, sqlite3_stmt *row) {
  auto *target = static_cast<TScalar64Target *>(arg);
  // The assertion fires once, when the count reaches exactly 2. A third or later row logs nothing
  // more.
  if (++target->rowCount == 2) KEL_Log_AssertA(false, "ttable_impl", __LINE__);
  *target->value = sqlite3_column_int64(row, 0);
  return 0;
}

// Only the first row's value is kept, but rowCount still counts every row. That count lets
// queryInt64Value tell "no row" apart from a value of 0.
int firstScalarRow(void *arg, int, sqlite3_stmt *row) {
  auto *target = static_cast<TScalar64Target *>(arg);
  if (target->rowCount++ == 0) *target->value = sqlite3_column_int64(row, 0);
  return 0;
}

} // namespace

// Ownership of whatever onReadRecord produced is taken before its result is checked, so a record
// returned with a failure is freed. Returning -1 stops the rows. A row that yields no record
// leaves the earlier record in place.
int ttable_impl::keepLastRecord(void *arg, int, sqlite3_stmt *row) {
  auto *reader = static_cast<SingleRecordReader *>(arg);
  trecordobject *record = nullptr;
  const int result = reader->table->onReadRecord(&record, row);
  std::unique_ptr<trecordobject> owned(record);
  if (result < 0) return -1;
  if (owned) reader->record = std::move(owned);
  return 0;
}

// The result is null when there is no connection, when the statement fails, or when no row
// produced a record.
std::unique_ptr<trecordobject>
ttable_impl::readOne(const std::string &sql, const _TParamContentType *params, int paramCount) {
  SingleRecordReader reader{&owner, nullptr};
  if (db == nullptr || db->execRows(sql.c_str(), params, paramCount, keepLastRecord, &reader) < 0)
    return nullptr;
  return std::move(reader.record);
}

// The text ends in "IID=" and the IID is bound as a value after it, so the text is identical for
// every IID.
std::unique_ptr<trecordobject> ttable_impl::readByIID(int64_t iid) {
  kel_db::BoundSql sql;
  sql.text(kel_db::formatSql("SELECT %s from %s WHERE IID=", orEmpty(owner.getFieldsStr()),
                             sqlTableName()))
      .value(iid);
  SingleRecordReader reader{&owner, nullptr};
  if (db == nullptr || db->execRowsCached(sql, keepLastRecord, &reader) < 0) return nullptr;
  return std::move(reader.record);
}

// The index must lie within both windowStart..windowEnd and the entries actually held. For
// example, with windowStart 100 and 20 entries held, index 105 rereads entry 5. The IID comes from
// the held record, or from the IID list when that entry is empty.
trecordobject *ttable::reloadRecord(int64_t index) {
  KEL_Log_Info("ttable::reloadRecord()");
  if (!impl_->active) {
    KEL_Log_Error("ttable::reloadRecord(),table is not active.");
    return nullptr;
  }
  const int64_t held = static_cast<int64_t>(impl_->window.size());
  if (impl_->windowStart < 0 || index < impl_->windowStart || index > impl_->windowEnd ||
      index >= impl_->windowStart + held) {
    KEL_Log_Error("ttable::reloadRecord(),index(%d) out of buffer range.", static_cast<int>(index));
    return nullptr;
  }
  auto &entry = impl_->window[static_cast<size_t>(index - impl_->windowStart)];
  const int64_t iid = entry ? entry->IID : impl_->iids[static_cast<size_t>(index)];
  auto record = impl_->readByIID(iid);
  // A failed reread keeps the old entry, so the returned pointer can be the earlier record or
  // null.
  if (record) entry = std::move(record);
  return entry.get();
}

// There is no active check here. A successful read replaces singleRecord, which makes the pointer
// from the previous readRecord or readRecordByFilter invalid. A failed read leaves singleRecord as
// it was.
trecordobject *ttable::readRecord(int64_t iid) {
  KEL_Log_Info("ttable::readRecord(iid:%lld)", static_cast<long long>(iid));
  auto record = impl_->readByIID(iid);
  if (!record) return nullptr;
  impl_->singleRecord = std::move(record);
  return impl_->singleRecord.get();
}

// Refused while the table is active. The condition is appended verbatim after WHERE, and when
// several rows match, the last one's record is kept.
trecordobject *ttable::readRecordByFilter(const char *condition, const _TParamContentType *params,
                                          int paramCount) {
  if (impl_->active) {
    KEL_Error(0, "ttable_impl", __LINE__);
    return nullptr;
  }
  KEL_Log_Info("ttable::readRecordByFilter(filter:%s)", orEmpty(condition));
  std::string sql =
      kel_db::formatSql("SELECT %s from %s WHERE ", orEmpty(getFieldsStr()), impl_->sqlTableName());
  sql += orEmpty(condition);
  auto record = impl_->readOne(sql, params, paramCount);
  if (!record) return nullptr;
  impl_->singleRecord = std::move(record);
  return impl_->singleRecord.get();
}

// The result is 0 for failure, for no match and for a null connection alike. With parameters, the
// rows go through lastScalarRow. Without them, execScalar64 must report exactly 1.
int64_t ttable::getIIDByFilter(const char *condition, const _TParamContentType *params,
                               int paramCount) {
  if (impl_->active) {
    KEL_Error(0, "ttable_impl", __LINE__);
    return 0;
  }
  KEL_Log_Info("ttable::readRecordByFilter(filter:%s)", orEmpty(condition));
  if (impl_->db == nullptr) return 0;
  std::string sql = kel_db::formatSql("SELECT IID from %s WHERE ", impl_->sqlTableName());
  sql += orEmpty(condition);
  int64_t iid = 0;
  if (paramCount > 0) {
    TScalar64Target target{0, &iid};
    if (impl_->db->execRows(sql.c_str(), params, paramCount, lastScalarRow, &target) < 0) return 0;
    return iid;
  }
  return impl_->db->execScalar64(sql.c_str(), &iid) == 1 ? iid : 0;
}

// The IID list is replaced and the window cleared before the read. Each row also passes through
// the row hook. On failure the list is left empty and -1 is returned; otherwise the result is the
// number of IIDs.
int64_t ttable::openIIDsByFilter(const char *condition, const _TParamContentType *params,
                                 int paramCount) {
  if (impl_->active) {
    KEL_Error(0, "ttable_impl", __LINE__);
    return 0;
  }
  KEL_Log_Info("ttable::getIIDsByFilter(filter:%s)", orEmpty(condition));
  impl_->iids.clear();
  impl_->clearWindow();
  if (impl_->db == nullptr) return -1;
  std::string sql = kel_db::formatSql("SELECT IID from %s WHERE ", impl_->sqlTableName());
  sql += orEmpty(condition);
  kel_db::IIDCollector collector{&impl_->iids, impl_->rowHook, impl_->rowHookArg};
  if (impl_->db->execRows(sql.c_str(), params, paramCount, kel_db::collectIIDRow, &collector) < 0) {
    impl_->iids.clear();
    return -1;
  }
  return static_cast<int64_t>(impl_->iids.size());
}

// Column 0 of each row is appended to the caller's list, which is not cleared first. The result is
// the list's whole size, so it includes any earlier entries.
int64_t ttable::retriveInt64List(std::vector<int64_t> &list, const char *sql,
                                 const _TParamContentType *params, int paramCount) {
  if (impl_->db == nullptr) return -1;
  kel_db::IIDCollector collector{&list, nullptr, nullptr};
  if (impl_->db->execRows(sql, params, paramCount, kel_db::collectIIDRow, &collector) < 0)
    return -1;
  return static_cast<int64_t>(list.size());
}

// The result is 1 only when the statement succeeded and returned at least one row. In every other
// case *out receives 0.
int ttable::queryInt64Value(const char *sql, int64_t *out, const _TParamContentType *params,
                            int paramCount) {
  int64_t value = 0;
  TScalar64Target target{0, &value};
  const bool ok = impl_->db != nullptr &&
                  impl_->db->execRows(sql, params, paramCount, firstScalarRow, &target) >= 0 &&
                  target.rowCount > 0;
  if (out != nullptr) *out = ok ? value : 0;
  return ok ? 1 : 0;
}

// A failed count returns 0, the same as an empty table.
int64_t ttable::totalRecordsCount() {
  int64_t count = 0;
  if (impl_->db == nullptr ||
      impl_->db->execScalar64(
          kel_db::formatSql("SELECT COUNT(IID) from %s", impl_->sqlTableName()).c_str(), &count) !=
          1)
    return 0;
  return count;
}

// The result is 0 when there is no connection or execScalar64 does not report 1.
int64_t ttable::maxIID() {
  int64_t iid = 0;
  if (impl_->db == nullptr ||
      impl_->db->execScalar64(
          kel_db::formatSql("SELECT MAX(IID) from %s", impl_->sqlTableName()).c_str(), &iid) != 1)
    return 0;
  return iid;
}
