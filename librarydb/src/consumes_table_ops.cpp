// tconsumesTable: writing rows, look-ups for the import and the account
// operations, and the table's exported factories and record check.
#include "kel_db/results.h"
#include "orlix_db/consumes.h"
#include "shared_table_factory.h"

#include "card_number_rows.h"
#include "data_table_rows.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "library_lifetime.h"
#include "library_sql.h"

#include <sqlcipher/sqlite3.h>

using orlix_sql::ll;
using orlix_sql::ull;

namespace {

// The table name for the formatted SQL and the shared helpers. The INSERT and MAX queries below
// spell "consumes" out in their own text, so renaming the table means changing those strings as
// well.
constexpr char kTableName[] = "consumes";

// The columns that tell two rows of the same member, card, kind and time
// apart; texts compare as equal when both are empty.
bool sameContent(const tconsume_record &a, const tconsume_record &b) {
  // Member, card number, kind and consume time are not compared here because the SQL condition in
  // recordExists already matches them. Each row that condition finds is checked on the remaining
  // columns, and an empty description equals an empty description.
  return a.account == b.account && a.discount == b.discount &&
         a.productquantity == b.productquantity && a.producstarttime == b.producstarttime &&
         a.productendtime == b.productendtime && a.cardRemainTimes == b.cardRemainTimes &&
         a.cardid == b.cardid && a.description == b.description;
}

} // namespace

// Returns TABLE_WRITE_FAILED for a null record, a member id of zero or below, or an empty card
// number; only these cases set KEL_ERROR_INVALID_RECORD here. Otherwise it returns the new row's
// IID when returnIID is non-zero, or TABLE_WRITE_DONE when it is zero.
int64_t tconsumesTable::append(const tconsume_record *record, int returnIID) {
  // The tick log shows the member id, or 0 for a null record, because the null check only comes
  // after this line.
  TKELLogAutoTicks ticks("tconsumesTable::append", " %llu",
                         record != nullptr ? ull(static_cast<uint64_t>(record->memberid)) : 0ULL);
  if (record == nullptr || record->memberid <= 0 || record->cardid.empty()) {
    setLastError(KEL_ERROR_INVALID_RECORD, nullptr);
    return TABLE_WRITE_FAILED;
  }
  // Numbers are written into the SQL text, while the two texts (card number and description) are
  // bound as parameters. NULL in the first place lets SQLite give the INTEGER PRIMARY KEY its IID.
  // The VALUES must stay in the schema's column order, from memberid through description.
  kel_db::BoundSql sql;
  sql.text("INSERT INTO consumes VALUES(NULL,")
      .value(record->memberid)
      .text(",")
      .param(kel_db::textParam(record->cardid))
      .text(",")
      .value(static_cast<unsigned>(record->consumetype))
      .text(",")
      .value(record->account)
      .text(",")
      .value(record->discount)
      .text(",")
      .unsignedValue(record->consumetime)
      .text(",")
      .value(record->productquantity)
      .text(",")
      .unsignedValue(record->producstarttime)
      .text(",")
      .unsignedValue(record->productendtime)
      .text(",")
      .value(record->cardRemainTimes)
      .text(",")
      .param(kel_db::textParam(record->description))
      .text(")");
  // Any result other than exactly one inserted row counts as a failure.
  if (db()->execUpdateCached(sql) != 1) return TABLE_WRITE_FAILED;
  // lastIID is read straight after the insert on the same connection, so it is the IID of this
  // row.
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

// Validation here is checkconsumeRecordValid, not append's check: it needs a non-zero member id
// and a non-zero consumetime, but it accepts an empty card number. An invalid record gives -3 and
// is only logged.
int tconsumesTable::updateRecord(int64_t iid, const tconsume_record *record) {
  TKELLogAutoTicks ticks("tconsumesTable::updateRecord");
  if (checkconsumeRecordValid(record) != 1) {
    KEL_Log_Error("tconsumesTable::updateRecord(),record is invalid.");
    return -3;
  }
  // The two "?" are bound in order from params: cardid first, then description. An iid that
  // matches no row changes nothing, so execUpdate does not return 1 and the result is
  // TABLE_WRITE_FAILED.
  const std::string sql = kel_db::formatSql(
      "UPDATE %s SET memberid=%llu,cardid=?,consumetype=%u,account=%d,discount=%d,"
      "consumetime=%llu,productquantity=%d,producstarttime=%llu,productendtime=%llu,"
      "cardRemainTimes=%d,description=? WHERE iid=%lld",
      kTableName, ull(static_cast<uint64_t>(record->memberid)),
      static_cast<unsigned>(record->consumetype), record->account, record->discount,
      ull(record->consumetime), record->productquantity, ull(record->producstarttime),
      ull(record->productendtime), record->cardRemainTimes, ll(iid));
  const _TParamContentType params[] = {kel_db::textParam(record->cardid),
                                       kel_db::textParam(record->description)};
  return db()->execUpdate(sql.c_str(), params, 2) == 1 ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

// The SQL narrows the search to rows with the same member, card, kind and consume time;
// sameContent then decides on each such row. The outcome, outIID and outRecord all come from
// matchRowsWhere. When readyForLookUp fails, the result is erNotExist.
int tconsumesTable::recordExists(const tconsume_record *record, int64_t *outIID,
                                 tconsume_record *outRecord) {
  if (!readyForLookUp(*this, record, kTableName, __LINE__)) return erNotExist;
  // filter_ is saved here and restored below, so later selections on this table keep the caller's
  // filter.
  const tconsumes_filter heldFilter = filter_;
  const int result = matchRowsWhere(
      *this, condition_,
      kel_db::formatSql(
          "%s.memberid=%lld AND %s.cardid=? AND %s.consumetype=%d AND %s.consumetime=%llu",
          kTableName, ll(record->memberid), kTableName, kTableName, record->consumetype, kTableName,
          ull(record->consumetime)),
      {kel_db::textParam(record->cardid)}, "tconsumesTable", outIID, outRecord,
      [record](const tconsume_record &row) { return sameContent(row, *record); });
  // The look-up's condition is not a filter: the table selects as before.
  filter_ = heldFilter;
  return result;
}

// Returns the latest consumetime of the member's product consumptions on that card. It returns 0
// when cardid is null, when the query fails, or when no row matches, because MAX over no rows is
// NULL and reads as 0.
uint64_t tconsumesTable::getLastConsumeTime(int64_t memberid, const char *cardid) {
  if (cardid == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return 0;
  }
  const std::string number = cardid;
  // The product kind is inserted twice: consumetype&K=K holds when every bit of K is set. So a
  // kind that combines the product bits with other bits also counts, while a kind missing any of
  // them does not.
  const std::string productKind =
      kel_db::formatSql("%u", static_cast<unsigned>(CONSUME_TYPE_PRODUCT));
  kel_db::BoundSql sql;
  sql.text("SELECT MAX(consumetime) FROM consumes WHERE memberid=")
      .value(memberid)
      .text(" AND cardid=")
      .param(kel_db::textParam(number))
      .text(" AND (consumetype&" + productKind + "=" + productKind + ")");
  uint64_t latest = 0;
  // The callback stores column 0 of the row. MAX always returns one row, and a NULL in it gives 0.
  auto onRow = [](void *arg, int, sqlite3_stmt *row) {
    *static_cast<uint64_t *>(arg) = static_cast<uint64_t>(sqlite3_column_int64(row, 0));
    return 0;
  };
  // A failed query returns 0, the same value as "no consumption".
  if (db()->execRowsCached(sql, onRow, &latest) < 0) return 0;
  return latest;
}

// The rows of oldCardID are moved to newCardID by the shared helper, whose result is returned
// unchanged.
int tconsumesTable::resetCardid(const char *oldCardID, const char *newCardID) {
  return moveRowsToCardNumber(db(), kTableName, "tconsumesTable", kTableName, oldCardID, newCardID);
}

// ---- exports ----

ORLIX_SHARED_TABLE_EXPORTS(tconsumesTable, tconsumestable_interface, create_com_consumestable_obj,
                           destroy_com_consumestable_obj)

int checkconsumeRecordValid(const tconsume_record *record) {
  // The last error is cleared first, so a record that passes leaves no error behind from earlier
  // calls.
  clearLastError();
  // Only zero is refused; a negative member id passes this check.
  if (record == nullptr || record->memberid == 0) {
    setLastError(KEL_ERROR_INVALID_RECORD, "member id is null");
    return -1;
  }
  if (record->consumetime == 0) {
    setLastError(KEL_ERROR_INVALID_RECORD, "consumetime id is null");
    return -1;
  }
  return 1;
}
