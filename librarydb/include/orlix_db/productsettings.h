// The product setting table "productsettings": for a pair (product type,
// card type), how many uses of the product one unit of the card includes and
// how long they stay valid. Each pair has at most one row. A new file holds
// product 1 for card type 1: 48 uses, duration 3.
//
// Settings are read through the process-wide cache of card_caches.h. One
// thread per object; the shared connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_db/table.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

class ORLIX_DB_API tproductsetting_record : public trecordobject {
public:
  int64_t producttypeid = 0;
  int64_t cardtype = 0;
  int quantity = 0; // uses of the product included in one unit
  int duration = 0; // how long those uses stay valid
};

// The operations the product setting table adds to ttable_interface, in
// their fixed order (positions 41-45).
class ORLIX_DB_API tproductsettingstable_interface : public ttable {
public:
  // 41: -1 on failure or when the pair has a row already; 1, or the new IID
  // when returnIID is non-zero.
  virtual int64_t append(const tproductsetting_record *record, int returnIID) = 0;
  // 42: 1 when exactly that row changed; -1 on failure or when another row
  // holds the record's pair.
  virtual int updateRecord(int64_t iid, const tproductsetting_record *record) = 0;
  // 43, 44: filters of open (above 0: only that product type / card type).
  virtual void setProductTypeID(int64_t iid) = 0;
  virtual void setCardTypeID(int64_t iid) = 0;
  // 45: 1 orders by IID; any other value gives the default order (IID).
  virtual void setOrderBy(int order) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tproductsettingsTable
    : public tlibrary_table<tproductsettingstable_interface, tproductsettingsTable> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const tproductsetting_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tproductsetting_record *record) override;
  void setProductTypeID(int64_t iid) override;
  void setCardTypeID(int64_t iid) override;
  void setOrderBy(int order) override;

  // Looks for the row of the record's pair: erNotExist, erSame (quantity and
  // duration equal) or erPartialSame with the row copied into outRecord.
  // The table must be closed.
  int recordExists(const tproductsetting_record *record, int64_t *outIID,
                   tproductsetting_record *outRecord);

private:
  friend tlibrary_table;
  std::string composeCondition();
  // IID of another row than exceptIID holding the pair, 0 when none, -1 when
  // the look-up failed.
  int64_t otherRowOfPair(int64_t producttypeid, int64_t cardtype, int64_t exceptIID);

  // Kept by reset, which clears only the order.
  int64_t producttypeFilter_ = 0;
  int64_t cardtypeFilter_ = 0;
};
extern template class tlibrary_table<tproductsettingstable_interface, tproductsettingsTable>;

extern "C" {
// A new product setting table object on the shared connection (count 0), or
// null without one; writes "create_com_productsettingstable_obj() result = 0x..".
ORLIX_DB_API tproductsettingstable_interface *create_com_productsettingstable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_productsettingstable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_productsettingstable_obj(tproductsettingstable_interface *table);
// Clears the error state; 1, or -1 with error 28 "ProductSettings:cardtype id
// is invalid" or "ProductSettings:invalid producttype id" when no card type
// (product type) of that IID exists.
ORLIX_DB_API int checkProductSettingsRecordValid(const tproductsetting_record *record);
}
