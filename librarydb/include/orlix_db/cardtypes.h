// The card type table "cardtypes": the kinds of membership card (counted by
// time or by uses, the period unit, the default purchase, the price of one
// unit and how many books a holder may keep). Card types are numbered 1, 2,
// 3, ...; a new file holds card type 1, "年卡".
//
// The desk and the other tables read card types through the process-wide
// cache of card_caches.h; the table object is for the card type window and
// for writing. One thread per object; the shared connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_db/table.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

// One card type. Texts are owned UTF-8; an empty text stands for none.
class ORLIX_DB_API tcardtype_record : public trecordobject {
public:
  int consumeType = 0;     // 0: valid for a period of time; 1: counted by uses
  int cycleUnitType = 0;   // period unit: 0 years, 1 months, 2 days
  int defaultNumber = 1;   // units bought at once; uses per period when counted by uses
  int defaultDuration = 1; // period units per purchase
  int account = 0;         // price of one unit, in tenths of a yuan
  int maxbookskeep = 0;    // most books a holder may keep at once
  int status = 0;
  std::string description;
  std::string typeName; // the column "typename"; must not be empty
};

// Results of the tables' recordExists. (Guarded: other table headers of the
// library name the same three results.)
#ifndef ORLIX_RECORD_EXISTS_RESULTS
#define ORLIX_RECORD_EXISTS_RESULTS
enum : int { erNotExist = 0, erSame = 1, erPartialSame = 2 };
#endif

// The operations the card type table adds to ttable_interface, in their
// fixed order (positions 41-44).
class ORLIX_DB_API tcardtypestable_interface : public ttable {
public:
  // 41: -1 on failure (also without typename); 1, or the new IID when
  // returnIID is non-zero. A record with an IID above 0 is stored under it.
  virtual int64_t append(const tcardtype_record *record, int returnIID) = 0;
  // 42: 1 when exactly that row changed, else -1.
  virtual int updateRecord(int64_t iid, const tcardtype_record *record) = 0;
  // 43: 1 orders by IID; any other value gives the default order (IID).
  virtual void setOrderBy(int order) = 0;
  // 44: readRecord of that IID (valid until the next read), or null.
  virtual tcardtype_record *readRecordByID(int64_t iid) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tcardtypesTable
    : public tlibrary_table<tcardtypestable_interface, tcardtypesTable> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const tcardtype_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tcardtype_record *record) override;
  void setOrderBy(int order) override;
  tcardtype_record *readRecordByID(int64_t iid) override;

  // Looks for card types named like the record: erNotExist when there is
  // none; erSame when one equals it in IID, the seven numbers and the
  // description; else erPartialSame with the last such row copied into
  // outRecord (when given). outIID (when given) receives the IID of the last
  // row visited. The table must be closed.
  int recordExists(const tcardtype_record *record, int64_t *outIID, tcardtype_record *outRecord);
};
extern template class tlibrary_table<tcardtypestable_interface, tcardtypesTable>;

extern "C" {
// A new card type table object on the shared connection (count 0), or null
// when there is no shared connection; writes
// "create_com_cardtypestable_obj() result = 0x..".
ORLIX_DB_API tcardtypestable_interface *create_com_cardtypestable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_cardtypestable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_cardtypestable_obj(tcardtypestable_interface *table);
// Clears the error state; 1 when the record can be stored, else -1 with
// error 28: "cardtype:typename id is null" (no name, or no record) or
// "expired time is too short" (a card for a period whose defaultNumber is
// smaller than its defaultDuration).
ORLIX_DB_API int checkCardTypeRecordValid(const tcardtype_record *record);
}
