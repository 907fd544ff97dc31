// The borrow history "his": one row per lending of a book, written when the
// book is lent (status 0) and marked returned (status 1) when it comes back.
//
// In joined mode each row is listed with the borrowing member's name and the
// book's title and ISBN; rows whose member or book no longer exists are then
// not listed. The title and search text filters and the orders by member
// name, title and ISBN need joined mode. Times are packed date-time values,
// texts UTF-8. One thread per object; the shared connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_common/strings_types.h"
#include "kel_db/table.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

#ifndef ORLIX_RECORD_EXISTS_RESULTS
#define ORLIX_RECORD_EXISTS_RESULTS
enum : int { erNotExist = 0, erSame = 1, erPartialSame = 2 };
#endif

// One lending. Texts are owned; an empty text stands for none.
class ORLIX_DB_API t_his_record : public trecordobject {
public:
  int64_t bookid = 0;
  std::string cardid; // the member's card number at the time
  GUID borrower = {}; // the member's person GUID
  int action = 0;
  int status = 0;         // 1 once the book has come back
  uint64_t eventtime = 0; // time of the lending
  uint64_t rtime = 0;     // time by which the book is to come back
  int due = 0;
  int payment = 0;
  std::string description;
  // Filled in joined mode only.
  std::string membername;
  std::string bookname;
  std::string isbn;
};

// The filters of a history table, as assignFilter copies them.
struct ORLIX_DB_API this_filter {
  std::string bookname;   // exact title, case-insensitive (joined mode)
  std::string searchText; // part of card number, ISBN, title, member name or remarks (joined mode)
  uint64_t eventTimeFrom = 0; // from == to (not 0): exactly that time
  uint64_t eventTimeTo = 0;
  int action = -1;    // -1: any
  int status = -1;    // -1: any
  GUID borrower = {}; // zero: any member
  int64_t bookid = 0; // 0: any book
  std::string cardid; // empty: any card
  int order = 0;
};

// Order values of setOrderBy.
enum : int {
  HIS_ORDER_IID = 1,
  HIS_ORDER_MEMBERNAME = 2, // joined mode
  HIS_ORDER_ACTION = 3,
  HIS_ORDER_STATUS = 4,
  HIS_ORDER_EVENTTIME = 5,
  HIS_ORDER_BOOKNAME = 6, // joined mode
  HIS_ORDER_ISBN = 7,     // joined mode
  HIS_ORDER_RTIME = 8,
};

// The operations the history table adds to ttable_interface, in their fixed
// order (positions 41-52).
class ORLIX_DB_API thistable_interface : public ttable {
public:
  // 41: -1 on failure; 1, or the new IID when returnIID is non-zero.
  virtual int64_t append(const t_his_record *record, int returnIID) = 0;
  // 42: 1; -3 for a record without book, card number or borrower; -1 when the
  // row did not change.
  virtual int updateRecord(int64_t iid, const t_his_record *record) = 0;
  // 43-52: filters, order and joined mode of open.
  virtual void setbookname(const char *title) = 0;
  virtual void setOrderBy(int order) = 0;
  virtual void setborrower(const GUID *borrower) = 0;
  virtual void setBookID(int64_t bookid) = 0;
  virtual void setDateTimes(uint64_t from, uint64_t to) = 0;
  virtual void setAction(int action) = 0;
  virtual void setStatus(int status) = 0;
  virtual void setJoinMode(int joined) = 0;
  virtual void setSearchText(const char *text) = 0;
  virtual void assignFilter(const this_filter *filter) = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API thisTable : public tlibrary_table<thistable_interface, thisTable, this_filter> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const t_his_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const t_his_record *record) override;
  void setbookname(const char *title) override;
  void setOrderBy(int order) override;
  void setborrower(const GUID *borrower) override;
  void setBookID(int64_t bookid) override;
  void setDateTimes(uint64_t from, uint64_t to) override;
  void setAction(int action) override;
  void setStatus(int status) override;
  void setJoinMode(int joined) override;
  void setSearchText(const char *text) override;
  void assignFilter(const this_filter *filter) override;

  // Looks for lendings of the record's book, time and card number: erSame
  // when one equals the record in action, status, return time, due, payment,
  // borrower and remarks; else erPartialSame with the row copied into
  // outRecord (when given); erNotExist without such rows. outIID (when
  // given) receives the IID of the last row visited. The filters stay.
  int recordExists(const t_his_record *record, int64_t *outIID, t_his_record *outRecord);
  // Marks every lending of the book as returned: rows changed, or -1 for a
  // book IID of 0 or less, an open table or a failed statement.
  int changeBookReturn(int64_t bookid);
  // Moves every row of the old card number to the new one: rows changed, or
  // -1 when the statement failed.
  int resetCardid(const char *oldCardID, const char *newCardID);

  bool joinMode() const { return joined_; }

protected:
  long onCommand(long command, long first, long second) override;
  // The shared order text, with an error line for an order by a joined
  // table's column while the join is off.
  const char *getQueryOrder() override;

private:
  friend tlibrary_table;
  std::string composeCondition();
  // In join mode, whether a filter, the order or the auxiliary columns name
  // a column of the joined members or books.
  bool needsJoinedColumns();
  // Whether a filter picks one member's, book's or card's rows.
  bool selectsFewRows();
  // The IID query of the join mode that leaves out the join: the same rows
  // and order when no joined column is needed.
  std::string unjoinedIIDQuery(bool ordered);

  bool joined_ = false; // kept by reset
};
extern template class tlibrary_table<thistable_interface, thisTable, this_filter>;

extern "C" {
// A new history table object on the shared connection (count 0), or null
// without one; writes "create_com_histable_obj() result = 0x..".
ORLIX_DB_API thistable_interface *create_com_histable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_histable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_histable_obj(thistable_interface *table);
}
