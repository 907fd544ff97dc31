// ttable: deleting rows.
#include <algorithm>

#include "kel_common/log.h"
#include "kel_db/table.h"
#include "kel_db/transaction.h"
#include "sql_text.h"
#include "table_impl.h"

// An active table only writes the error-location line, and the delete still runs. The result is -1
// with no connection, otherwise the count from execUpdate.
int ttable::deleteByIID(int64_t iid) {
  if (impl_->active) KEL_Error(0, "ttable_impl", __LINE__);
  if (impl_->db == nullptr) return -1;
  const int deleted =
      impl_->db->execUpdate(kel_db::formatSql("DELETE from %s WHERE IID=%lld",
                                              impl_->sqlTableName(), static_cast<long long>(iid))
                                .c_str());
  // Listeners are notified only when a row went away, and they get the address of the local IID
  // with a count of 1.
  if (deleted > 0) onCommand(KEL_ONCMD_DELETED, reinterpret_cast<long>(&iid), 1);
  return deleted;
}

// The IIDs are deleted in batches of kBatch, all inside one transaction scope. For example, 25000
// IIDs run as three statements of 10000, 10000 and 5000. The result is -2 while the table is
// active and -1 for a null array, a count of zero or less, or no connection.
int ttable::deleteByIIDs(const int64_t *iids, int count) {
  TKELLogAutoTicks ticks("ttable::deleteByIIDs");
  if (impl_->active) {
    KEL_Log_AssertA(false, "ttable_impl", __LINE__);
    return -2;
  }
  if (iids == nullptr || count <= 0 || impl_->db == nullptr) {
    KEL_Log_AssertA(false, "ttable_impl", __LINE__);
    return -1;
  }
  constexpr int kBatch = 10000; // IIDs per statement
  ttransactionScope scope(impl_->db);
  const std::string head =
      kel_db::formatSql("DELETE from %s WHERE iid IN (", impl_->sqlTableName());
  int total = 0;
  for (int start = 0; start < count; start += kBatch) {
    const int size = std::min(kBatch, count - start);
    std::string sql = head;
    kel_db::appendIIDList(sql, iids + start, static_cast<size_t>(size));
    sql += ")";
    const int deleted = impl_->db->execUpdate(sql.c_str());
    // A batch that deletes no rows counts as a failure, for example when all its IIDs are already
    // gone. The scope is marked failed and the call returns -1.
    if (deleted <= 0) {
      scope.setFailed();
      return -1;
    }
    total += deleted;
  }
  // Listeners get the caller's IID array with the total deleted count. The call returns that total
  // only when the commit succeeds.
  onCommand(KEL_ONCMD_DELETED, reinterpret_cast<long>(iids), total);
  return scope.commit() ? total : -1;
}

// Only the rows matching the current query filter are deleted, with its parameters bound. With an
// empty filter, every row is deleted.
int ttable::deleteAll() {
  KEL_Log_Info("ttable::deleteAll()");
  if (impl_->active) KEL_Error(0, "ttable_impl", __LINE__);
  if (impl_->db == nullptr) return -1;
  std::string sql = kel_db::formatSql("DELETE from %s", impl_->sqlTableName());
  const std::string filter = getQueryFilter();
  if (!filter.empty()) sql += " WHERE " + filter;
  const int deleted = impl_->db->execUpdate(sql.c_str(), getQueryParams(), getQueryParamsCount());
  if (deleted > 0) onCommand(KEL_ONCMD_DELETED, 0, 0);
  return deleted;
}
