// The record cache of one cached table, kept in the shared connection state
// (cached_tables.h), and how it is read.
//
// A cache is reloaded from its table when it is read and
// - it does not exist yet (it is made empty and marked changed), or
// - its table is marked changed (a committed transaction changed it), or
// - it was written, or loaded while its table had uncommitted changes, inside
//   a transaction that has ended since: that transaction may have been rolled
//   back, and the engine reports no rollback, so the cache reloads rather
//   than keep rows that are gone.
// A failed reload leaves the cache empty and still marked changed.
#pragma once

#include "cached_tables.h"
#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "library_lifetime.h"

#include <memory>
#include <vector>

template <class Record> class trecordcache : public tcachedtable_store {
public:
  std::vector<std::unique_ptr<Record>> records;
  // Loaded or written while a transaction was open.
  bool touchedInTransaction = false;

  Record *find(int64_t iid) const {
    for (const auto &record : records)
      if (record->IID == iid) return record.get();
    return nullptr;
  }
};

inline bool transactionOpen(CppSQLite3DB *db) {
  return db != nullptr && db->transactionDepth() > 0;
}

// The cache of the table; Table is its table object class, Record its record.
template <class Table, class Record> trecordcache<Record> &readRecordCache(tcachedtable which) {
  auto *cache = dynamic_cast<trecordcache<Record> *>(cachedTableStore(which));
  if (cache == nullptr) {
    setCachedTableStore(which, std::make_unique<trecordcache<Record>>());
    cache = static_cast<trecordcache<Record> *>(cachedTableStore(which));
    setCachedTableChanged(which, true);
  }
  CppSQLite3DB *db = currentSharedConnection();
  const bool transactionEnded = cache->touchedInTransaction && !transactionOpen(db);
  if (!cachedTableChanged(which) && !transactionEnded) return *cache;

  cache->records.clear();
  cache->touchedInTransaction = false;
  if (db == nullptr) {
    KEL_Log_Error("%s cache,no shared connection", cachedTableName(which));
    return *cache;
  }
  Table table(db, 50);
  if (table.open() < 0) {
    KEL_Log_Error("%s cache,the table could not be read", cachedTableName(which));
    return *cache;
  }
  if (table.isEnd() == 0) {
    do {
      if (const auto *row = static_cast<const Record *>(table.getCurrentRecord()))
        cache->records.push_back(std::make_unique<Record>(*row));
    } while (table.next() == 1);
  }
  table.close();
  // Rows read inside a transaction that has changed the table may be rolled
  // back; rows read while the table holds no uncommitted change stay valid.
  cache->touchedInTransaction = transactionOpen(db) && cachedTablePending(which);
  setCachedTableChanged(which, false);
  return *cache;
}

// 1 when the cache does not exist or will reload on its next read.
template <class Record> int recordCacheChanged(tcachedtable which) {
  auto *cache = dynamic_cast<trecordcache<Record> *>(cachedTableStore(which));
  if (cache == nullptr || cachedTableChanged(which)) return 1;
  return cache->touchedInTransaction && !transactionOpen(currentSharedConnection()) ? 1 : 0;
}

class tproducttype_record;

// True when a card type of that IID exists (the cache reloads first when it
// is empty or marked changed).
bool cardTypeIsValid(int64_t iid);
// The product type cache, up to date, for a product type table that writes
// inside a transaction; the cache reloads once that transaction has ended.
trecordcache<tproducttype_record> &productTypeCacheForWrite();
