// The product type table "producttypes": the activity products sold to
// members (story hours and the like), each with a price in tenths of a yuan.
// A new file holds product type 1, "中文故事会" at 30.0 yuan.
//
// Product types are read through the process-wide cache of card_caches.h.
// One thread per object; the shared connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_db/table.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

class ORLIX_DB_API tproducttype_record : public trecordobject {
public:
  int price = 0; // tenths of a yuan
  int status = 0;
  std::string description;
  std::string typeName; // the column "typename"; must not be empty
};

// The operations the product type table adds to ttable_interface, in their
// fixed order (positions 41-43).
class ORLIX_DB_API tproducttypestable_interface : public ttable {
public:
  // 41: -1 on failure; 1, or the new IID when returnIID is non-zero. A record
  // with an IID above 0 is stored under it. Inside an open transaction the
  // new product type is in the cache at once.
  virtual int64_t append(const tproducttype_record *record, int returnIID) = 0;
  // 42: changes price, name and description (not the status); 1 when exactly
  // that row changed, else -1.
  virtual int updateRecord(int64_t iid, const tproducttype_record *record) = 0;
  // 43: 1 orders by IID; any other value gives the default order (IID).
  virtual void setOrderBy(int order) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tproducttypesTable
    : public tlibrary_table<tproducttypestable_interface, tproducttypesTable> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const tproducttype_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tproducttype_record *record) override;
  void setOrderBy(int order) override;

  // Looks for product types of the record's name: erNotExist, erSame (IID,
  // price, status and description equal) or erPartialSame with the row
  // copied into outRecord. The table must be closed.
  int recordExists(const tproducttype_record *record, int64_t *outIID,
                   tproducttype_record *outRecord);
};
extern template class tlibrary_table<tproducttypestable_interface, tproducttypesTable>;

extern "C" {
// A new product type table object on the shared connection (count 0), or
// null without one; writes "create_com_producttypetable_obj() result = 0x..".
ORLIX_DB_API tproducttypestable_interface *create_com_producttypestable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_producttypestable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_producttypestable_obj(tproducttypestable_interface *table);
// Clears the error state; 1, or -1 with error 28 "producttype:typename id is
// null" for a record without name (or no record).
ORLIX_DB_API int checkProductTypeRecordValid(const tproducttype_record *record);
}
