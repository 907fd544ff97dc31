// tproducttypesTable: product type rows, their hooks and the table's exports.
#include "orlix_db/producttypes.h"

#include "card_caches_store.h"
#include "kel_common/log.h"
#include "library_lifetime.h"
#include "members_sql_text.h"

#include <memory>

namespace {
constexpr char kTableName[] = "producttypes";
constexpr std::size_t kTypeNameCharacters = 512;

// A name longer than its column (VARCHAR(512)) is refused with error 28
// rather than stored beyond the width every reader of the file expects.
bool typeNameFits(const tproducttype_record &record) {
  if (orlix_sql::characterCount(record.typeName) <= kTypeNameCharacters) return true;
  setLastError(KEL_ERROR_INVALID_RECORD, "typename is longer than 512 characters");
  return false;
}
} // namespace

tproducttypesTable::tproducttypesTable(CppSQLite3DB *db, int windowSize)
    : tproducttypestable_interface(db, windowSize) {}

tproducttypesTable::~tproducttypesTable() = default;

ttable_interface *tproducttypesTable::newInstance() {
  return new tproducttypesTable(db());
}

// ---- hooks ----

long tproducttypesTable::onCommand(long, long, long) {
  return 0;
}

const char *tproducttypesTable::onGetQueryFilter() {
  if (condition_.empty()) clearParams();
  return condition_.c_str();
}

const char *tproducttypesTable::getQueryOrder() {
  orderText_ = order_ == 1 ? orlix_sql::format("%s.IID", kTableName) : std::string();
  return orderText_.c_str();
}

const char *tproducttypesTable::getFieldsStr() {
  return "*";
}

const char *tproducttypesTable::getTableName() {
  return kTableName;
}

void tproducttypesTable::onreset() {
  order_ = 0;
}

int tproducttypesTable::onReadRecord(trecordobject **out, sqlite3_stmt *row) {
  auto record = std::make_unique<tproducttype_record>();
  record->IID = orlix_sql::columnInt64(row, 0);
  record->price = orlix_sql::columnInt(row, 1);
  record->status = orlix_sql::columnInt(row, 2);
  record->typeName = orlix_sql::columnText(row, 3);
  record->description = orlix_sql::columnText(row, 4);
  *out = record.release();
  return 1;
}

// ---- operations ----

int64_t tproducttypesTable::append(const tproducttype_record *record, int returnIID) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return -1;
  }
  if (!typeNameFits(*record)) return -1;
  const std::string sql =
      record->IID > 0
          ? orlix_sql::format("INSERT INTO %s VALUES(%lld,%d,%d,?,?)", kTableName,
                              static_cast<long long>(record->IID), record->price, record->status)
          : orlix_sql::format("INSERT INTO %s VALUES(NULL,%d,%d,?,?)", kTableName, record->price,
                              record->status);
  const _TParamContentType params[] = {orlix_sql::textParam(record->typeName),
                                       orlix_sql::textParam(record->description)};
  if (db()->execUpdate(sql.c_str(), params, 2) != 1) return -1;
  const int64_t newIID = lastIID();
  // Products added inside a transaction are looked up before the commit.
  if (db() == currentSharedConnection() && transactionOpen(db())) {
    trecordcache<tproducttype_record> &cache = productTypeCacheForWrite();
    if (cache.find(newIID) == nullptr) {
      auto copy = std::make_unique<tproducttype_record>(*record);
      copy->IID = newIID;
      cache.records.push_back(std::move(copy));
    }
  }
  return returnIID != 0 ? newIID : 1;
}

int tproducttypesTable::updateRecord(int64_t iid, const tproducttype_record *record) {
  if (record == nullptr) {
    KEL_Error(0, kTableName, __LINE__);
    return -1;
  }
  if (!typeNameFits(*record)) return -1;
  const std::string sql =
      orlix_sql::format("UPDATE %s SET price=%d,typename=?,description=? WHERE iid=%lld",
                        kTableName, record->price, static_cast<long long>(iid));
  const _TParamContentType params[] = {orlix_sql::textParam(record->typeName),
                                       orlix_sql::textParam(record->description)};
  if (db()->execUpdate(sql.c_str(), params, 2) != 1) return -1;
  if (db() == currentSharedConnection() && transactionOpen(db())) {
    if (tproducttype_record *cached = productTypeCacheForWrite().find(iid)) {
      // The status column is not written, so the cached status stays too.
      cached->price = record->price;
      cached->typeName = record->typeName;
      cached->description = record->description;
    } else {
      KEL_Error(0, kTableName, __LINE__);
    }
  }
  return 1;
}

void tproducttypesTable::setOrderBy(int order) {
  KEL_Log_Info("tproducttypesTable::setOrderBy(%d)", order);
  order_ = order;
}

int tproducttypesTable::recordExists(const tproducttype_record *record, int64_t *outIID,
                                     tproducttype_record *outRecord) {
  if (record == nullptr) return erNotExist;
  if (active()) {
    KEL_Error(0, kTableName, __LINE__);
    return erNotExist;
  }
  reset();
  condition_ = "typename=?";
  clearParams();
  addParam(orlix_sql::textParam(record->typeName));

  int result = erNotExist;
  if (open() > 0) {
    do {
      const auto *row = static_cast<const tproducttype_record *>(getCurrentRecord());
      if (row == nullptr) continue;
      if (outIID != nullptr) *outIID = row->IID;
      if (row->IID == record->IID && row->price == record->price && row->status == record->status &&
          row->description == record->description) {
        result = erSame;
        break;
      }
      if (outRecord != nullptr) *outRecord = *row;
      KEL_Log_Info("tproducttypesTable::recordExists():table, erPartialSame");
      result = erPartialSame;
    } while (next() == 1);
  }
  close();
  condition_.clear();
  clearParams();
  return result;
}

// ---- exports ----

tproducttypestable_interface *create_com_producttypestable_obj(void) {
  ensureLibraryLoaded();
  CppSQLite3DB *db = currentSharedConnection();
  tproducttypestable_interface *table = db != nullptr ? new tproducttypesTable(db) : nullptr;
  if (db == nullptr) KEL_Log_Error("create_com_producttypestable_obj(),no shared connection");
  KEL_Log_Info("create_com_producttypetable_obj() result = 0x%llx", orlix_sql::addressOf(table));
  return table;
}

void destroy_com_producttypestable_obj(tproducttypestable_interface *table) {
  KEL_Log_Info("destroy_com_producttypestable_obj() result = 0x%llx", orlix_sql::addressOf(table));
  delete table;
}

int checkProductTypeRecordValid(const tproducttype_record *record) {
  clearLastError();
  if (record == nullptr || record->typeName.empty()) {
    setLastError(KEL_ERROR_INVALID_RECORD, "producttype:typename id is null");
    return -1;
  }
  return 1;
}
