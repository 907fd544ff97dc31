// Helpers shared by the deletions of records that other rows rely on.
#pragma once

#include <cstdint>

#include "circulation_support.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "orlix_db/operation_results.h"

namespace orlix_internal {

// Column 0 of the statement's row (0 when there is none); -1 when it failed.
int64_t scalarOf(CppSQLite3DB *db, const kel_db::BoundSql &sql);

// Runs the check and the deletion (work, answering the operation's result) in
// one transaction holding the write lock from its start, so that nothing can
// change what the check read before the deletion. A refusal (0) has written
// nothing and leaves an enclosing transaction as it was; a failure rolls
// back. RECORDS_DELETE_FAILED when the write lock or the commit was refused.
template <class Work> int inDeletionTransaction(Work &&work) {
  CppSQLite3DB *db = operationsConnection();
  if (db == nullptr || !db->isOpen()) return RECORDS_DELETE_NO_TABLE;
  ttransactionScope scope(db);
  const int result = db->transactionFailed() ? int{RECORDS_DELETE_FAILED} : work(db);
  if (result < 0) scope.setFailed();
  if (!scope.commit() && result > 0) return RECORDS_DELETE_FAILED;
  return result;
}

// Clears the caller's count of records at fault (either may be null).
inline void clearFaultCount(int *count) {
  if (count != nullptr) *count = 0;
}

} // namespace orlix_internal
