// Deleting books and members, refused while a book is lent out or a member
// holds books.
#include "circulation_tables.h"
#include "kel_common/log.h"
#include "orlix_db/books_exports.h"
#include "orlix_db/circulation.h"
#include "orlix_db/record_deletion.h"
#include "records_delete_support.h"

#include <utility>

using namespace orlix_internal;

namespace orlix_internal {

int64_t scalarOf(CppSQLite3DB *db, const kel_db::BoundSql &sql) {
  int64_t value = 0;
  TScalar64Target target = {0, &value};
  if (db->execRowsCached(sql, sqlite3_scalar64_callback, &target) < 0) return -1;
  return value;
}

} // namespace orlix_internal

namespace {

// Collects the records of iids for which the statement made by query(iid)
// counts a row: the records at fault, in the order given. Their number, or -1
// when a statement failed.
template <class Query>
int collectFaults(CppSQLite3DB *db, const int64_t *iids, int count, Query &&query,
                  int64_t *faults) {
  int found = 0;
  for (int i = 0; i < count; ++i) {
    kel_db::BoundSql sql;
    query(sql, iids[i]);
    const int64_t rows = scalarOf(db, sql);
    if (rows < 0) return -1;
    if (rows == 0) continue;
    if (faults != nullptr) faults[found] = iids[i];
    ++found;
  }
  return found;
}

// Checks the records as collectFaults does: 1 when none is at fault, else
// the operation's answer: the refusal, naming the records at fault in faults
// and *faultCount (what says why), or a failure.
template <class Query>
int checkNoneAtFault(CppSQLite3DB *db, const int64_t *iids, int count, Query &&query,
                     int64_t *faults, int *faultCount, const char *what) {
  const int found = collectFaults(db, iids, count, std::forward<Query>(query), faults);
  if (found < 0) return RECORDS_DELETE_FAILED;
  if (found == 0) return 1;
  if (faultCount != nullptr) *faultCount = found;
  KEL_Log_Error("%d %s, nothing deleted.", found, what);
  setLastError(KEL_ERROR_OTHER, what);
  return RECORDS_DELETE_IN_USE;
}

int deleteUnlentBooks(CppSQLite3DB *db, const int64_t *iids, int count, int64_t *lentIIDs,
                      int *lentCount) {
  const auto lentQuery = [](kel_db::BoundSql &sql, int64_t iid) {
    sql.text("SELECT count(*) FROM books WHERE IID=")
        .value(iid)
        .text(" AND (bookstatus&")
        .value(BOOK_STATUS_IN_LIBRARY)
        .text(")=0");
  };
  const int checked =
      checkNoneAtFault(db, iids, count, lentQuery, lentIIDs, lentCount, "books are lent out");
  if (checked != 1) return checked;
  for (int i = 0; i < count; ++i) {
    const int deleted = books_delete_fullrecord(iids[i]);
    if (deleted == BOOK_DELETE_NO_BOOKS_TABLE) return RECORDS_DELETE_NO_TABLE;
    if (deleted != BOOK_DELETE_DONE) return RECORDS_DELETE_FAILED;
  }
  return count;
}

int deleteMembersWithoutBooks(CppSQLite3DB *db, const int64_t *iids, int count, int64_t *holderIIDs,
                              int *holderCount) {
  const auto holderQuery = [](kel_db::BoundSql &sql, int64_t iid) {
    sql.text("SELECT count(*) FROM members WHERE IID=").value(iid).text(" AND borrowbooks>0");
  };
  const int checked =
      checkNoneAtFault(db, iids, count, holderQuery, holderIIDs, holderCount, "members hold books");
  if (checked != 1) return checked;
  MembersTable members{create_com_memberstable_obj()};
  if (!members) {
    setLastError(KEL_ERROR_CREATE_TABLE, nullptr);
    return RECORDS_DELETE_NO_TABLE;
  }
  const int deleted = members->deleteByIIDs(iids, count);
  return deleted > 0 ? deleted : int{RECORDS_DELETE_FAILED};
}

} // namespace

extern "C" ORLIX_DB_API int books_delete_records(const int64_t *bookIIDs, int count,
                                                 int64_t *lentIIDs, int *lentCount) {
  TKELLogAutoTicks ticks("books_delete_records");
  clearLastError();
  clearFaultCount(lentCount);
  if (bookIIDs == nullptr || count <= 0) return refuseArguments(RECORDS_DELETE_BAD_ARGUMENTS);
  return inDeletionTransaction([&](CppSQLite3DB *db) {
    return deleteUnlentBooks(db, bookIIDs, count, lentIIDs, lentCount);
  });
}

extern "C" ORLIX_DB_API int members_delete_records(const int64_t *memberIIDs, int count,
                                                   int64_t *holderIIDs, int *holderCount) {
  TKELLogAutoTicks ticks("members_delete_records");
  clearLastError();
  clearFaultCount(holderCount);
  if (memberIIDs == nullptr || count <= 0) return refuseArguments(RECORDS_DELETE_BAD_ARGUMENTS);
  return inDeletionTransaction([&](CppSQLite3DB *db) {
    return deleteMembersWithoutBooks(db, memberIIDs, count, holderIIDs, holderCount);
  });
}
