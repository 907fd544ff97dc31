// tproductsettingsTable: product setting rows, their hooks, the one-row-per-
// pair rule and the table's exports.
#include "kel_db/results.h"
#include "orlix_db/productsettings.h"
#include "shared_table_factory.h"

#include "card_caches_store.h"
#include "data_table_rows.h"
#include "kel_common/log.h"
#include "library_lifetime.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "orlix_db/card_caches.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <memory>
#include <vector>

using orlix_sql::ll;

namespace {
// Used as the table name in every statement and error report below, and as a template argument of
// the traits, which needs a named array rather than a string literal.
constexpr char kTableName[] = "productsettings";

} // namespace

// Its return type pairs this class with kTableName and productsettings_columns; no body is given
// here.
orlix_tables::described<kTableName, productsettings_columns>
libraryTableTraits(tproductsettingsTable *);
// The explicit instantiation emits the shared table template's members for this class in this
// file.
template class tlibrary_table<tproductsettingstable_interface, tproductsettingsTable>;

// ---- hooks ----

std::string tproductsettingsTable::composeCondition() {
  // Builds the WHERE text from the positive filters only: product type 5 and card type 2 give
  // "(producttypeid = 5) AND (cardtype = 2)", card type 0 leaves "(producttypeid = 5)", and both
  // at 0 or below give an empty string.
  std::string condition;
  if (producttypeFilter_ > 0)
    condition = kel_db::formatSql("(producttypeid = %lld)", ll(producttypeFilter_));
  if (cardtypeFilter_ > 0) {
    // The AND joins the two parts only when the product type part was written first.
    if (!condition.empty()) condition += " AND ";
    condition += kel_db::formatSql("(cardtype = %lld)", ll(cardtypeFilter_));
  }
  return condition;
}

// ---- filters ----

void tproductsettingsTable::setProductTypeID(int64_t iid) {
  KEL_Log_Info("tproductsettingsTable::setProductTypeID(%lld)", ll(iid));
  // condition_ is emptied only when storeChanged reports a new value, which drops the text built
  // for the old filter.
  if (orlix_sql::storeChanged(producttypeFilter_, iid)) condition_.clear();
}

void tproductsettingsTable::setCardTypeID(int64_t iid) {
  KEL_Log_Info("tproductsettingsTable::setCardTypeID(%lld)", ll(iid));
  if (orlix_sql::storeChanged(cardtypeFilter_, iid)) condition_.clear();
}

void tproductsettingsTable::setOrderBy(int order) {
  KEL_Log_Info("tproductsettingsTable::setOrderBy(%d)", order);
  order_ = order;
}

// ---- operations ----

int64_t tproductsettingsTable::otherRowOfPair(int64_t producttypeid, int64_t cardtype,
                                              int64_t exceptIID) {
  // Read from the table rather than the cache: a row added earlier in the
  // same transaction is not in the cache until the commit.
  const std::string sql = kel_db::formatSql(
      "SELECT IID FROM %s WHERE producttypeid=%lld AND cardtype=%lld AND IID<>%lld LIMIT 1",
      kTableName, ll(producttypeid), ll(cardtype), ll(exceptIID));
  std::vector<int64_t> found;
  // A failed read answers -1, and callers treat that like a found row because they test only for
  // non-zero.
  if (retriveInt64List(found, sql.c_str(), nullptr, 0) < 0) return -1;
  return found.empty() ? 0 : found.front();
}

int64_t tproductsettingsTable::append(const tproductsetting_record *record, int returnIID) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  // exceptIID 0 excludes only a row with IID 0, so any existing row of the pair, or a failed
  // lookup, refuses the insert.
  if (otherRowOfPair(record->producttypeid, record->cardtype, 0) != 0) {
    KEL_Log_Info("tproductsettingsTable::append(),the setting of (%lld,%lld) exists",
                 ll(record->producttypeid), ll(record->cardtype));
    return TABLE_WRITE_FAILED;
  }
  // NULL in the INTEGER PRIMARY KEY column lets SQLite choose the IID; the values follow the
  // column order IID, producttypeid, cardtype, quantity, duration.
  const std::string sql = kel_db::formatSql(
      "INSERT INTO %s VALUES(NULL,%lld,%lld,%d,%d)", kTableName, ll(record->producttypeid),
      ll(record->cardtype), record->quantity, record->duration);
  if (db()->execUpdate(sql.c_str()) != 1) return TABLE_WRITE_FAILED;
  return returnIID != 0 ? lastIID() : int64_t{TABLE_WRITE_DONE};
}

int tproductsettingsTable::updateRecord(int64_t iid, const tproductsetting_record *record) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  // Passing iid keeps the row from clashing with itself: moving row 7 to (3, 2) goes ahead unless
  // another row, say 9, already holds (3, 2).
  if (otherRowOfPair(record->producttypeid, record->cardtype, iid) != 0) {
    KEL_Log_Info("tproductsettingsTable::updateRecord(),the setting of (%lld,%lld) exists",
                 ll(record->producttypeid), ll(record->cardtype));
    return TABLE_WRITE_FAILED;
  }
  const std::string sql = kel_db::formatSql(
      "UPDATE %s SET producttypeid=%lld,cardtype=%lld,quantity=%d,duration=%d WHERE iid=%lld",
      kTableName, ll(record->producttypeid), ll(record->cardtype), record->quantity,
      record->duration, ll(iid));
  // An iid that matches no row changes 0 rows and so fails.
  return db()->execUpdate(sql.c_str()) == 1 ? TABLE_WRITE_DONE : TABLE_WRITE_FAILED;
}

int tproductsettingsTable::recordExists(const tproductsetting_record *record, int64_t *outIID,
                                        tproductsetting_record *outRecord) {
  // Finds rows of the same pair within condition_, then the lambda also requires equal quantity
  // and duration; a null record, or tableIsClosed answering false, gives erNotExist without a
  // query.
  if (record == nullptr || !tableIsClosed(*this, kTableName, __LINE__)) return erNotExist;
  return matchRowsWhere(
      *this, condition_,
      kel_db::formatSql("producttypeid=%lld AND cardtype=%lld", ll(record->producttypeid),
                        ll(record->cardtype)),
      {}, "tproductsettingsTable", outIID, outRecord, [record](const tproductsetting_record &row) {
        return row.quantity == record->quantity && row.duration == record->duration;
      });
}

// ---- exports ----

ORLIX_SHARED_TABLE_EXPORTS(tproductsettingsTable, tproductsettingstable_interface,
                           create_com_productsettingstable_obj,
                           destroy_com_productsettingstable_obj)

int checkProductSettingsRecordValid(const tproductsetting_record *record) {
  clearLastError();
  // The card type is checked first, so a record wrong in both reports only the card type; each
  // refusal sets the last error and answers -1.
  if (record == nullptr || !cardTypeIsValid(record->cardtype)) {
    setLastError(KEL_ERROR_INVALID_RECORD, "ProductSettings:cardtype id is invalid");
    return -1;
  }
  if (producttypes_check_producttypeid(record->producttypeid) != 1) {
    setLastError(KEL_ERROR_INVALID_RECORD, "ProductSettings:invalid producttype id");
    return -1;
  }
  return 1;
}
