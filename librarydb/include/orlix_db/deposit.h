// The deposit table "deposit": the product allowances bought with card
// charges. For each product type that a card type includes, a charge adds a
// row with the quantity bought and the quantity still in storage, usable
// while its expiry time lies ahead; consumptions draw the storage down.
//
// Rows are always listed joined with their member and product type, so a row
// whose member or product type no longer exists is never listed. Times are
// packed date-time values, texts UTF-8. One thread per object; the shared
// connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_db/table.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

#ifndef ORLIX_RECORD_EXISTS_RESULTS
#define ORLIX_RECORD_EXISTS_RESULTS
enum : int { erNotExist = 0, erSame = 1, erPartialSame = 2 };
#endif

// One allowance. Texts are owned; an empty text stands for none.
class ORLIX_DB_API tdeposit_record : public trecordobject {
public:
  int64_t memberid = 0;
  std::string cardid;       // the card number the allowance belongs to
  uint64_t expiredtime = 0; // usable while this time lies ahead
  int producttypeid = 0;
  int totalquantity = 0; // quantity bought
  int instorage = 0;     // quantity not yet used
  // The product type's name and the member's name, read with every row;
  // never written.
  std::string producttypeName;
  std::string membername;
};

// One product of a member's account: what getProductTotals fills (the first
// three) and what a consumption draws (all five). Money in tenths of a yuan.
struct tproduct_consumeitem {
  int producttypeid;
  int quantity;
  int instorage;
  int payment;
  int discount;
};

// The filters of a deposit table, as assignFilter copies them (the search
// text and the order are not copied).
struct ORLIX_DB_API tdeposit_filter {
  int64_t memberid = 0;     // 0: any member
  std::string cardid;       // empty: any card
  uint64_t expiredtime = 0; // rows expiring after it; 0: any
  int producttypeid = 0;    // 0: any product type
  std::string searchText;   // part of the member's or the product type's name
  int order = 0;
};

// Order values of setOrderBy.
enum : int { DEPOSIT_ORDER_IID = 1 };

// The operations the deposit table adds to ttable_interface, in their fixed
// order (positions 41-49).
class ORLIX_DB_API tdepositTable_interface : public ttable {
public:
  // 41: -1 on failure; 1, or the new IID when returnIID is non-zero.
  virtual int64_t append(const tdeposit_record *record, int returnIID) = 0;
  // 42: 1; -3 for an invalid record (error 28 "record data is invalid."); -1
  // with error 18 when the row did not change.
  virtual int updateRecord(int64_t iid, const tdeposit_record *record) = 0;
  // 43-49: filters and order of open.
  virtual void setMemberid(int64_t memberid) = 0;
  virtual void setCardid(const char *cardid) = 0;
  virtual void setExpiredTime(uint64_t time) = 0;
  virtual void setproducttypeid(int producttypeid) = 0;
  virtual void setSearchText(const char *text) = 0;
  virtual void setOrderBy(int order) = 0;
  virtual void assignFilter(const tdeposit_filter *filter) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tdepositTable
    : public tlibrary_table<tdepositTable_interface, tdepositTable, tdeposit_filter> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const tdeposit_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tdeposit_record *record) override;
  void setMemberid(int64_t memberid) override;
  void setCardid(const char *cardid) override;
  void setExpiredTime(uint64_t time) override;
  void setproducttypeid(int producttypeid) override;
  void setSearchText(const char *text) override;
  void setOrderBy(int order) override;
  void assignFilter(const tdeposit_filter *filter) override;

  // Looks for rows of the record's member, card number, expiry time and
  // product type: erSame when one has the record's quantities; else
  // erPartialSame with the row copied into outRecord (when given);
  // erNotExist without such rows. outIID (when given) receives the IID of the
  // last row visited. The filters held before the call stay.
  int recordExists(const tdeposit_record *record, int64_t *outIID, tdeposit_record *outRecord);
  // Fills items with the member's allowances on that card that expire after
  // time, one item per product type (quantity and storage summed). Returns
  // the number of items filled (at most capacity), or -1 for bad arguments
  // or a failed statement.
  int getProductTotals(int64_t memberid, const char *cardid, uint64_t time,
                       tproduct_consumeitem *items, int capacity);
  // Moves every row of the old card number to the new one: rows changed, or
  // -1 when the statement failed.
  int resetCardid(const char *oldCardID, const char *newCardID);

protected:
  long onCommand(long command, long first, long second) override;

private:
  friend tlibrary_table;
  std::string composeCondition();
};
extern template class tlibrary_table<tdepositTable_interface, tdepositTable, tdeposit_filter>;

extern "C" {
// A new deposit table object on the shared connection (count 0), or null
// without one; writes "create_com_deposittable_obj() result = 0x..".
ORLIX_DB_API tdepositTable_interface *create_com_deposittable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_deposittable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_deposittable_obj(tdepositTable_interface *table);
// Clears the error state; 1, or 0 with error 44 "invalid member", "invalid
// total quantity" or "total quantity is too small".
ORLIX_DB_API int checkdepositRecordValid(const tdeposit_record *record);
}
