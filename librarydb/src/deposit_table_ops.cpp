// tdepositTable: writing rows, look-ups for the import and the account
// operations, and the table's exported factories and record check.
#include "kel_db/results.h"
#include "orlix_db/deposit.h"
#include "shared_table_factory.h"

#include "card_number_rows.h"
#include "data_table_rows.h"
#include "kel_common/log.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "library_lifetime.h"
#include "library_sql.h"

#include <sqlcipher/sqlite3.h>

using orlix_sql::ll;
using orlix_sql::ull;

namespace {

constexpr char kTableName[] = "deposit";

// Where the grouped rows of getProductTotals go.
struct tproductTotalsTarget {
  // The caller's array; capacity is its element count and filled is how many elements have been
  // written.
  tproduct_consumeitem *items;
  int capacity;
  int filled;
  // Makes sure only one error line is logged per getProductTotals call, however many groups do not
  // fit.
  bool overflowReported;
};

// Reads one group of getProductTotals's SELECT: column 0 is the product type, 1 the summed total
// quantity and 2 the summed instorage.
int readProductTotal(void *arg, int, sqlite3_stmt *row) {
  auto *target = static_cast<tproductTotalsTarget *>(arg);
  if (target->filled >= target->capacity) {
    // More product types than the caller has room for: keep what fits.
    if (!target->overflowReported) KEL_Error(0, "deposittable", __LINE__);
    target->overflowReported = true;
    // Returns 0 here as in the normal case, so any further groups are dropped one by one rather
    // than written past the array.
    return 0;
  }
  tproduct_consumeitem &item = target->items[target->filled++];
  item.producttypeid = sqlite3_column_int(row, 0);
  item.quantity = sqlite3_column_int(row, 1);
  item.instorage = sqlite3_column_int(row, 2);
  return 0;
}

} // namespace

// IID is passed as NULL so SQLite assigns the INTEGER PRIMARY KEY itself. The values must follow
// the column order in deposit_table_res: member, card, product type, total, instorage, expiry.
int64_t tdepositTable::append(const tdeposit_record *record, int returnIID) {
  TKELLogAutoTicks ticks("tdepositTable::append");
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  kel_db::BoundSql sql;
  sql.text("INSERT INTO deposit VALUES(NULL,")
      .value(record->memberid)
      .text(",")
      .param(kel_db::textParam(record->cardid))
      .text(",")
      .value(record->producttypeid)
      .text(",")
      .value(record->totalquantity)
      .text(",")
      .value(record->instorage)
      .text(",")
      .unsignedValue(record->expiredtime)
      .text(")");
  // Exactly one inserted row counts as success.
  if (db()->execUpdateCached(sql) != 1) return TABLE_WRITE_FAILED;
  // The new row's IID only when the caller asked for it.
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

int tdepositTable::updateRecord(int64_t iid, const tdeposit_record *record) {
  TKELLogAutoTicks ticks("tdepositTable::updateRecord");
  clearLastError();
  // checkdepositRecordValid sets its own last error; it is replaced here with
  // KEL_ERROR_INVALID_RECORD, and -3 tells an invalid record apart from a failed write.
  if (checkdepositRecordValid(record) != 1) {
    setLastError(KEL_ERROR_INVALID_RECORD, "record data is invalid.");
    KEL_Log_Error("tdepositTable::updateRecord(),record is invalid.");
    return -3;
  }
  kel_db::BoundSql sql;
  sql.text("UPDATE deposit SET memberid=")
      .value(record->memberid)
      .text(",cardid=")
      .param(kel_db::textParam(record->cardid))
      .text(",producttypeid=")
      .value(record->producttypeid)
      .text(",totalquantity=")
      .value(record->totalquantity)
      .text(",instorage=")
      .value(record->instorage)
      .text(",expiredtime=")
      .unsignedValue(record->expiredtime)
      .text(" WHERE iid=")
      .value(iid);
  // An iid that is not in the table changes no row and is reported as a database error.
  if (db()->execUpdateCached(sql) == 1) return TABLE_WRITE_DONE;
  setLastError(KEL_ERROR_DB_OPERATION, nullptr);
  return TABLE_WRITE_FAILED;
}

int tdepositTable::recordExists(const tdeposit_record *record, int64_t *outIID,
                                tdeposit_record *outRecord) {
  // readyForLookUp is false only for a null record; an open table is closed first and the look-up
  // goes on.
  if (!readyForLookUp(*this, record, "deposittable", __LINE__)) return erNotExist;
  // The row key is member, card, expiry and product type. filter_ is copied before the walk and
  // assigned back after it.
  const tdeposit_filter heldFilter = filter_;
  const int result = matchRowsWhere(
      *this, condition_,
      kel_db::formatSql(
          "%s.memberid=%lld AND %s.cardid=? AND expiredtime=%llu AND producttypeid=%d", kTableName,
          ll(record->memberid), kTableName, ull(record->expiredtime), record->producttypeid),
      {kel_db::textParam(record->cardid)}, "tdepositTable", outIID, outRecord,
      [record](const tdeposit_record &row) {
        // Example: a stored row of 10 total and 4 instorage matches a record of 10/4 as erSame; a
        // record of 10/3 gives erPartialSame, with the row copied out.
        return row.totalquantity == record->totalquantity && row.instorage == record->instorage;
      });
  // The look-up's condition is not a filter: the table selects as before.
  filter_ = heldFilter;
  return result;
}

// Returns the number of groups written, at most capacity, or -1 for bad arguments or a failed
// query.
int tdepositTable::getProductTotals(int64_t memberid, const char *cardid, uint64_t time,
                                    tproduct_consumeitem *items, int capacity) {
  if (cardid == nullptr || items == nullptr || capacity <= 0) {
    KEL_Error(0, "deposittable", __LINE__);
    return -1;
  }
  // One statement of bound values, kept prepared on the connection: the
  // account operations ask for every member's totals again and again. A
  // single SELECT needs no transaction of its own (a nested call shares the
  // caller's).
  static const std::string sql = kel_db::formatSql(
      "SELECT producttypeid,SUM(totalquantity),SUM(instorage) from %s WHERE (memberid=? AND "
      "cardid=? AND expiredtime>?) GROUP BY producttypeid",
      kTableName);
  const std::string number = cardid;
  const int64_t member = memberid;
  // The time is bound as a signed 64-bit value, so times above INT64_MAX become negative after the
  // cast.
  const int64_t after = static_cast<int64_t>(time);
  const _TParamContentType params[] = {{&member, sizeof(member), KEL_PARAM_INT64},
                                       kel_db::textParam(number),
                                       {&after, sizeof(after), KEL_PARAM_INT64}};
  tproductTotalsTarget target{items, capacity, 0, false};
  // member and after are passed by address, so they must live until this call returns; 3 is the
  // element count of params.
  if (db()->execRowsCached(sql.c_str(), params, 3, readProductTotal, &target) < 0) return -1;
  return target.filled;
}

int tdepositTable::resetCardid(const char *oldCardID, const char *newCardID) {
  return moveRowsToCardNumber(db(), kTableName, "tdepositTable", "deposittable", oldCardID,
                              newCardID);
}

// ---- exports ----

ORLIX_SHARED_TABLE_EXPORTS(tdepositTable, tdepositTable_interface, create_com_deposittable_obj,
                           destroy_com_deposittable_obj)

int checkdepositRecordValid(const tdeposit_record *record) {
  // Returns 1 or 0, and sets a last error on 0. instorage may equal the total: 5 and 5 pass, while
  // 5 and 6 fail as too small.
  clearLastError();
  if (record == nullptr || record->memberid <= 0) {
    setLastError(KEL_ERROR_OTHER, "invalid member");
    return 0;
  }
  if (record->totalquantity <= 0) {
    setLastError(KEL_ERROR_OTHER, "invalid total quantity");
    return 0;
  }
  if (record->totalquantity < record->instorage) {
    setLastError(KEL_ERROR_OTHER, "total quantity is too small");
    return 0;
  }
  return 1;
}
