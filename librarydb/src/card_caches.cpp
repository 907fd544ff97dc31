// The exported look-ups in the caches of card types, product types and
// product settings.
#include "orlix_db/card_caches.h"

#include "card_caches_store.h"

namespace {

// The look-ups of one cached table. The exported ones make sure the library
// is loaded; cache() does not, for the tables that write during the load.
template <class Table, class Record, tcachedtable Which> struct CachedLookups {
  static trecordcache<Record> &cache() { return readRecordCache<Table, Record>(Which); }
  static int changed() {
    ensureLibraryLoaded();
    return recordCacheChanged<Record>(Which);
  }
  static int count() {
    ensureLibraryLoaded();
    return static_cast<int>(cache().records.size());
  }
  static Record *find(int64_t iid) {
    ensureLibraryLoaded();
    return cache().find(iid);
  }
};

using CardTypes = CachedLookups<tcardtypesTable, tcardtype_record, tcachedtable::cardtypes>;
using ProductTypes =
    CachedLookups<tproducttypesTable, tproducttype_record, tcachedtable::producttypes>;
using ProductSettings =
    CachedLookups<tproductsettingsTable, tproductsetting_record, tcachedtable::productsettings>;

} // namespace

int cardtypes_recordchanged(void) {
  return CardTypes::changed();
}

tcardtype_record *cardtypes_record(int64_t iid) {
  return CardTypes::find(iid);
}

int cardtypes_recordcount(void) {
  return CardTypes::count();
}

tproducttype_record *prodcuttypes_record(int64_t iid) {
  return ProductTypes::find(iid);
}

const char *product_getname(int iid) {
  const tproducttype_record *record = prodcuttypes_record(iid);
  return record != nullptr ? record->typeName.c_str() : nullptr;
}

// Product types may be deleted and added under chosen IIDs, so a product type
// is known by its IID being in the table, not by the number of rows.
int producttypes_check_producttypeid(int64_t iid) {
  return prodcuttypes_record(iid) != nullptr ? 1 : 0;
}

int producttypes_recordchanged(void) {
  return ProductTypes::changed();
}

int producttypes_recordcount(void) {
  return ProductTypes::count();
}

tproductsetting_record *productsettings_record(int64_t cardtype, int64_t producttype) {
  ensureLibraryLoaded();
  for (const auto &record : ProductSettings::cache().records) {
    if (record->cardtype == cardtype && record->producttypeid == producttype) return record.get();
  }
  KEL_Log_Info("productsettings_record(%lld,%lld),get record null",
               static_cast<long long>(cardtype), static_cast<long long>(producttype));
  return nullptr;
}

void cardcaches_dropall(void) {
  ensureLibraryLoaded();
  KEL_Log_Info("cardcaches_dropall()");
  for (const tcachedtable table :
       {tcachedtable::cardtypes, tcachedtable::producttypes, tcachedtable::productsettings})
    setCachedTableChanged(table, true);
}

// Card types may be deleted and stored under chosen IIDs (card type 7 beside
// card type 1), so a card type is valid when one of that IID exists.
bool cardTypeIsValid(int64_t iid) {
  if (cardtypes_recordcount() == 0) setCachedTableChanged(tcachedtable::cardtypes, true);
  return cardtypes_record(iid) != nullptr;
}

// The product type cache brought up to date, for writes inside a transaction.
trecordcache<tproducttype_record> &productTypeCacheForWrite() {
  trecordcache<tproducttype_record> &cache = ProductTypes::cache();
  cache.touchedInTransaction = true;
  return cache;
}
