// thisTable: writing rows, the return of a book, the look-up for the import,
// and the table's exported factories.
#include "kel_db/results.h"
#include "orlix_db/history.h"
#include "shared_table_factory.h"

#include "card_number_rows.h"
#include "data_table_rows.h"
#include "kel_common/log.h"
#include "kel_common/strings.h"
#include "kel_db/bound_sql.h"
#include "kel_db/connection.h"
#include "library_lifetime.h"
#include "library_sql.h"

#include <cstring>

using orlix_sql::ll;
using orlix_sql::ull;

namespace {

constexpr char kTableName[] = "his";
constexpr char kErrorLocation[] = "histable";
constexpr int kStatusReturned = 1;

// Compares only the columns the look-up's SQL does not already match: the borrower bytewise, plus
// action, status, rtime, due, payment and description. IID, bookid, cardid and eventtime are left
// out.
bool sameContent(const t_his_record &a, const t_his_record &b) {
  return a.action == b.action && a.status == b.status && a.rtime == b.rtime && a.due == b.due &&
         a.payment == b.payment && orlix_sql::guidsEqual(a.borrower, b.borrower) &&
         a.description == b.description;
}

} // namespace

// Inserts one row with IID given as NULL, so the engine assigns it. Gives TABLE_WRITE_FAILED for a
// null record or when the insert does not change exactly one row. Otherwise gives the new IID when
// returnIID is nonzero, or TABLE_WRITE_DONE.
int64_t thisTable::append(const t_his_record *record, int returnIID) {
  TAnsiString member;
  TKELLogAutoTicks ticks("thisTable::append", " member:%s",
                         record != nullptr ? GUIDToNewText(record->borrower, member) : "");
  if (record == nullptr) return TABLE_WRITE_FAILED;
  kel_db::BoundSql sql;
  // Values follow the column order of the his schema. Numbers are written into the text; the GUID
  // and the two texts are bound.
  sql.text("INSERT INTO his VALUES(NULL,")
      .value(record->bookid)
      .text(",")
      .param(kel_db::guidParam(record->borrower))
      .text(",")
      .param(kel_db::textParam(record->cardid))
      .text(",")
      .value(record->action)
      .text(",")
      .value(record->status)
      .text(",")
      .unsignedValue(record->eventtime)
      .text(",")
      .unsignedValue(record->rtime)
      .text(",")
      .value(record->due)
      .text(",")
      .value(record->payment)
      .text(",")
      .param(kel_db::textParam(record->description))
      .text(")");
  if (db()->execUpdateCached(sql) != 1) return TABLE_WRITE_FAILED;
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

// Overwrites every column but IID of row iid. Refuses with -3 a null record, a bookid of 0 or
// less, an empty cardid or a borrower that guidIsNull accepts. An iid that matches no row gives
// TABLE_WRITE_FAILED.
int thisTable::updateRecord(int64_t iid, const t_his_record *record) {
  TKELLogAutoTicks ticks("thisTable::updateRecord");
  if (record == nullptr || record->bookid <= 0 || record->cardid.empty() ||
      orlix_sql::guidIsNull(record->borrower)) {
    KEL_Log_Error("thisTable::updateRecord(),record is invalid.");
    return -3;
  }
  const std::string sql = kel_db::formatSql(
      "UPDATE %s SET bookid=%lld,borrower=?,cardid=?,action=%d,status=%d,eventtime=%llu,"
      "rtime=%llu,due=%d,payment=%d,description=? WHERE iid=%lld",
      kTableName, ll(record->bookid), record->action, record->status, ull(record->eventtime),
      ull(record->rtime), record->due, record->payment, ll(iid));
  // Bound in the order of the three ? in the statement: borrower, cardid, description.
  const _TParamContentType params[] = {kel_db::guidParam(record->borrower),
                                       kel_db::textParam(record->cardid),
                                       kel_db::textParam(record->description)};
  return db()->execUpdate(sql.c_str(), params, 3) == 1 ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

// Refused with -1 for a bookid of 0 or less or while active() is true. Otherwise sets status on
// every history row of the book, not only its open lending, and returns execUpdateCached's result.
int thisTable::changeBookReturn(int64_t bookid) {
  TKELLogAutoTicks ticks("thisTable::changeBookReturn");
  if (bookid <= 0 || active()) {
    KEL_Error(0, kErrorLocation, __LINE__);
    return -1;
  }
  KEL_Log_Info("bookid=%lld", ll(bookid));
  kel_db::BoundSql sql;
  sql.text("UPDATE his SET status=").value(kStatusReturned).text(" WHERE bookid=").value(bookid);
  return db()->execUpdateCached(sql);
}

// SQL narrows the rows to those with the same bookid, eventtime and cardid, and sameContent checks
// the rest. Returns erNotExist when readyForLookUp refuses. filter_ and joined_ are held and put
// back afterwards.
int thisTable::recordExists(const t_his_record *record, int64_t *outIID, t_his_record *outRecord) {
  if (!readyForLookUp(*this, record, kErrorLocation, __LINE__)) return erNotExist;
  const this_filter heldFilter = filter_;
  const bool heldJoin = joined_;
  // The import looks for the stored row whether or not its member and book
  // still exist, so the look-up runs without the join.
  joined_ = false;
  const int result =
      matchRowsWhere(*this, condition_,
                     kel_db::formatSql("%s.bookid=%llu AND %s.eventtime=%llu AND %s.cardid=?",
                                       kTableName, ull(static_cast<uint64_t>(record->bookid)),
                                       kTableName, ull(record->eventtime), kTableName),
                     {kel_db::textParam(record->cardid)}, "thisTable", outIID, outRecord,
                     [record](const t_his_record &row) { return sameContent(row, *record); });
  // The look-up's condition is not a filter: the table selects as before.
  filter_ = heldFilter;
  joined_ = heldJoin;
  return result;
}

// Carries a changed card number over to the his rows through the shared helper.
int thisTable::resetCardid(const char *oldCardID, const char *newCardID) {
  return moveRowsToCardNumber(db(), kTableName, "thisTable", kErrorLocation, oldCardID, newCardID);
}

// ---- exports ----

ORLIX_SHARED_TABLE_EXPORTS(thisTable, thistable_interface, create_com_histable_obj,
                           destroy_com_histable_obj)
