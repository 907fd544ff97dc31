// The consumes table "consumes": the journal of card charges and product
// consumptions, one row each time a member's card is charged or a member uses
// a product.
//
// Rows are always listed joined with their member (name, telephone number and
// card type), so a row whose member no longer exists is never listed. The
// table object registers the SQL function cardisexpired(card type, uses left)
// on its connection: 1 when the card type is counted by uses and no use is
// left, else 0. Money in tenths of a yuan, times packed date-time values,
// texts UTF-8. One thread per object; the shared connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_db/table.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

// Results of the tables' recordExists. (Guarded: other table headers of the
// library name the same three results.)
#ifndef ORLIX_RECORD_EXISTS_RESULTS
#define ORLIX_RECORD_EXISTS_RESULTS
enum : int { erNotExist = 0, erSame = 1, erPartialSame = 2 };
#endif

// Kinds of consumes rows (consumetype).
enum : unsigned {
  CONSUME_TYPE_CHARGE = 0x10000,  // a card charge
  CONSUME_TYPE_PRODUCT = 0x20000, // a consumption; the product type IID in the low 16 bits
  CONSUME_TYPE_REFUND = 0x40000,  // a refund (written by the desk only)
  CONSUME_TYPE_PRODUCT_MASK = 0xFFFF,
};

// One charge or consumption. Texts are owned; an empty text stands for none.
class ORLIX_DB_API tconsume_record : public trecordobject {
public:
  int64_t memberid = 0;
  std::string cardid; // the member's card number at the time of the row
  int consumetype = 0;
  int account = 0;         // amount paid
  int discount = 0;        // discount granted
  int productquantity = 0; // charge: card units bought; consumption: quantity used
  uint64_t consumetime = 0;
  uint64_t producstarttime = 0; // start of the period bought or of the consumption
  uint64_t productendtime = 0;  // end of the period bought or of the consumption day
  int cardRemainTimes = 0;      // uses left on the card after this row
  std::string description;
  // The member's values, read with every row; never written.
  std::string membername;
  std::string telnumber;
  int64_t cardtype = 0;
};

// The filters of a consumes table, as assignFilter copies them.
struct ORLIX_DB_API tconsumes_filter {
  std::string searchText;       // part of card number, member name, telephone or remarks
  uint64_t consumeTimeFrom = 0; // from == to (not 0): exactly that time
  uint64_t consumeTimeTo = 0;
  std::string cardid;     // empty: any card
  int expiredFilter = -1; // -1 none; 0 rows still valid; other values rows that ran out
  int64_t memberid = 0;   // 0: any member
  int64_t account = -1;   // -1 none; 0 nothing paid; above 0 at least that amount
  int order = 0;
};

// Order values of setOrderBy.
enum : int {
  CONSUMES_ORDER_IID = 1,
  CONSUMES_ORDER_MEMBERNAME = 2,
  CONSUMES_ORDER_CARDID = 3,
  CONSUMES_ORDER_CONSUMETYPE = 4,
  CONSUMES_ORDER_ACCOUNT = 5,
  CONSUMES_ORDER_DISCOUNT = 6,
  CONSUMES_ORDER_QUANTITY = 7,
  CONSUMES_ORDER_CONSUMETIME = 8,
};

// The operations the consumes table adds to ttable_interface, in their fixed
// order (positions 41-50).
class ORLIX_DB_API tconsumestable_interface : public ttable {
public:
  // 41: -1 on failure (error 28 for a record without member or card number);
  // 1, or the new IID when returnIID is non-zero.
  virtual int64_t append(const tconsume_record *record, int returnIID) = 0;
  // 42: 1; -3 for a record without member or consume time (error 28); -1
  // when the row did not change.
  virtual int updateRecord(int64_t iid, const tconsume_record *record) = 0;
  // 43-50: filters and order of open.
  virtual void setOrderBy(int order) = 0;
  virtual void setSearchText(const char *text) = 0;
  virtual void setMemberID(int64_t memberid) = 0;
  virtual void setAccount(int64_t account) = 0;
  virtual void setCardID(const char *cardid) = 0;
  virtual void setExpiredFilter(int mode) = 0;
  virtual void setConsumeTime(uint64_t from, uint64_t to) = 0;
  virtual void assignFilter(const tconsumes_filter *filter) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tconsumesTable
    : public tlibrary_table<tconsumestable_interface, tconsumesTable, tconsumes_filter> {
public:
  // Registers cardisexpired on the connection when it is open.
  explicit tconsumesTable(CppSQLite3DB *db, int windowSize = 10);
  int64_t append(const tconsume_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tconsume_record *record) override;
  void setOrderBy(int order) override;
  void setSearchText(const char *text) override;
  void setMemberID(int64_t memberid) override;
  void setAccount(int64_t account) override;
  void setCardID(const char *cardid) override;
  void setExpiredFilter(int mode) override;
  void setConsumeTime(uint64_t from, uint64_t to) override;
  void assignFilter(const tconsumes_filter *filter) override;

  // Looks for rows of the record's member, card number, consume type and
  // consume time: erSame when one equals the record in amounts, quantities,
  // times, uses left, card number and remarks; else erPartialSame with the
  // row copied into outRecord (when given); erNotExist without such rows.
  // outIID (when given) receives the IID of the last row visited. The filters
  // held before the call stay.
  int recordExists(const tconsume_record *record, int64_t *outIID, tconsume_record *outRecord);
  // Time of the member's latest consumption (not charge) on that card, or 0.
  uint64_t getLastConsumeTime(int64_t memberid, const char *cardid);
  // Moves every row of the old card number to the new one: rows changed, or
  // -1 when the statement failed.
  int resetCardid(const char *oldCardID, const char *newCardID);

protected:
  long onCommand(long command, long first, long second) override;

private:
  friend tlibrary_table;
  std::string composeCondition();
};
extern template class tlibrary_table<tconsumestable_interface, tconsumesTable, tconsumes_filter>;

extern "C" {
// A new consumes table object on the shared connection (count 0), or null
// without one; writes "create_com_consumestable_obj() result = 0x..".
ORLIX_DB_API tconsumestable_interface *create_com_consumestable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_consumestable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_consumestable_obj(tconsumestable_interface *table);
// Clears the error state; 1, or -1 with error 28 "member id is null" or
// "consumetime id is null".
ORLIX_DB_API int checkconsumeRecordValid(const tconsume_record *record);
}
