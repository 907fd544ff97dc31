// tproducttypesTable: product type rows, their hooks and the table's exports.
#include "kel_db/results.h"
#include "orlix_db/producttypes.h"

#include "card_caches_store.h"
#include "data_table_rows.h"
#include "kel_common/log.h"
#include "library_lifetime.h"
#include "library_sql.h"
#include "library_table_impl.h"
#include "shared_table_factory.h"
#include "table_columns.h"
#include "table_descriptors.h"

#include <memory>

namespace {
constexpr char kTableName[] = "producttypes";
// Matches the VARCHAR(512) of the typename column in this table's schema.
constexpr std::size_t kTypeNameCharacters = 512;

// A name longer than its column (VARCHAR(512)) is refused with error 28
// rather than stored beyond the width every reader of the file expects.
bool typeNameFits(const tproducttype_record &record) {
  // Exactly 512 characters pass; 513 set the last error and are refused before any SQL runs.
  if (orlix_sql::characterCount(record.typeName) <= kTypeNameCharacters) return true;
  setLastError(KEL_ERROR_INVALID_RECORD, "typename is longer than 512 characters");
  return false;
}
} // namespace

// Its return type pairs this class with kTableName and producttypes_columns; no body is given
// here.
orlix_tables::described<kTableName, producttypes_columns> libraryTableTraits(tproducttypesTable *);
template class tlibrary_table<tproducttypestable_interface, tproducttypesTable>;

// ---- operations ----

int64_t tproducttypesTable::append(const tproducttype_record *record, int returnIID) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  if (!typeNameFits(*record)) return TABLE_WRITE_FAILED;
  // A positive IID is written as given, as the default row with IID 1 needs; otherwise NULL lets
  // SQLite choose. The column order is IID, price, status, typename, description.
  const std::string sql =
      record->IID > 0
          ? kel_db::formatSql("INSERT INTO %s VALUES(%lld,%d,%d,?,?)", kTableName,
                              static_cast<long long>(record->IID), record->price, record->status)
          : kel_db::formatSql("INSERT INTO %s VALUES(NULL,%d,%d,?,?)", kTableName, record->price,
                              record->status);
  // The two text fields are bound to the two ? markers rather than formatted into the SQL, so
  // quotes in them need no escaping.
  const _TParamContentType params[] = {kel_db::textParam(record->typeName),
                                       kel_db::textParam(record->description)};
  if (db()->execUpdate(sql.c_str(), params, 2) != 1) return TABLE_WRITE_FAILED;
  const int64_t newIID = lastIID();
  // Products added inside a transaction are looked up before the commit.
  if (db() == currentSharedConnection() && transactionOpen(db())) {
    trecordcache<tproducttype_record> &cache = productTypeCacheForWrite();
    // A row already cached under that IID is left as it is, so it is never listed twice.
    if (cache.find(newIID) == nullptr) {
      auto copy = std::make_unique<tproducttype_record>(*record);
      // The copy takes the IID the database gave, because the caller's record may carry 0 or less.
      copy->IID = newIID;
      cache.records.push_back(std::move(copy));
    }
  }
  return returnIID != 0 ? newIID : 1;
}

int tproducttypesTable::updateRecord(int64_t iid, const tproducttype_record *record) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return TABLE_WRITE_FAILED;
  }
  if (!typeNameFits(*record)) return TABLE_WRITE_FAILED;
  // Only price, typename and description are written; the record's status and IID are ignored.
  const std::string sql =
      kel_db::formatSql("UPDATE %s SET price=%d,typename=?,description=? WHERE iid=%lld",
                        kTableName, record->price, static_cast<long long>(iid));
  const _TParamContentType params[] = {kel_db::textParam(record->typeName),
                                       kel_db::textParam(record->description)};
  // An iid that matches no row changes 0 rows and fails without touching the cache.
  if (db()->execUpdate(sql.c_str(), params, 2) != 1) return TABLE_WRITE_FAILED;
  if (db() == currentSharedConnection() && transactionOpen(db())) {
    if (tproducttype_record *cached = productTypeCacheForWrite().find(iid)) {
      // The status column is not written, so the cached status stays too.
      cached->price = record->price;
      cached->typeName = record->typeName;
      cached->description = record->description;
    } else {
      // The row is already written, so a missing cache entry is only logged and TABLE_WRITE_DONE
      // is still returned.
      KEL_Error(0, kTableName, __LINE__);
    }
  }
  return TABLE_WRITE_DONE;
}

void tproducttypesTable::setOrderBy(int order) {
  KEL_Log_Info("tproducttypesTable::setOrderBy(%d)", order);
  // The order is only stored; condition_ is not cleared.
  order_ = order;
}

int tproducttypesTable::recordExists(const tproducttype_record *record, int64_t *outIID,
                                     tproducttype_record *outRecord) {
  if (record == nullptr || !tableIsClosed(*this, kTableName, __LINE__)) return erNotExist;
  // typename is bound as a parameter to pick candidate rows within condition_; the lambda then
  // requires IID, price, status and description to match, so a record with IID 0 matches only a
  // row whose IID is 0.
  return matchRowsWhere(*this, condition_, "typename=?", {kel_db::textParam(record->typeName)},
                        "tproducttypesTable", outIID, outRecord,
                        [record](const tproducttype_record &row) {
                          return row.IID == record->IID && row.price == record->price &&
                                 row.status == record->status &&
                                 row.description == record->description;
                        });
}

// ---- exports ----

tproducttypestable_interface *create_com_producttypestable_obj(void) {
  ensureLibraryLoaded();
  CppSQLite3DB *db = currentSharedConnection();
  // Without a shared connection no table is made; the error is logged and null is returned.
  tproducttypestable_interface *table = db != nullptr ? new tproducttypesTable(db) : nullptr;
  if (db == nullptr) KEL_Log_Error("create_com_producttypestable_obj(),no shared connection");
  KEL_Log_Info("create_com_producttypetable_obj() result = 0x%llx", orlix_sql::addressOf(table));
  return table;
}

void destroy_com_producttypestable_obj(tproducttypestable_interface *table) {
  deleteSharedTable("destroy_com_producttypestable_obj", table);
}

int checkProductTypeRecordValid(const tproducttype_record *record) {
  clearLastError();
  // Only an empty typeName is refused; price, status and description are not checked.
  if (record == nullptr || record->typeName.empty()) {
    setLastError(KEL_ERROR_INVALID_RECORD, "producttype:typename id is null");
    return -1;
  }
  return 1;
}
