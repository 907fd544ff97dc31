// The members table "members" and the member folders ("memberfoldertable").
//
// A member holds one membership card (number, card type, end time, uses
// left), has a person GUID that also names the member's contact entry, and is
// filed in the member folder tree; folder 0, the root folder 1 or a folder
// that no longer exists all mean "no folder". tmembersTable adds the member
// record, filters, bulk moves and deletes and look-ups by person GUID and
// card number to the table framework.
//
// Every call that returns -1 leaves the table as it was. A record that
// findByPersonID or readRecordByCardID reads from the table stays valid until
// the next of these two calls; one that findByPersonID finds in its person
// cache until clearPersonCache, a change made through this object, or the
// object's end. Other records follow the rules of ttable_interface. One thread
// per object; the shared connection is not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kel_common/strings_types.h"
#include "kel_db/folder_table.h"
#include "kel_db/table.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

// One member. Texts are owned UTF-8; an empty text stands for none. Money in
// tenths of a yuan, times packed date-time values.
class ORLIX_DB_API tmember_record : public trecordobject {
public:
  int64_t folderid = 0;
  GUID personid = {};
  std::string membername; // must not be empty
  std::string telnumber;
  std::string cardid; // membership card number
  int64_t cardtype = 0;
  int membertype = 0;
  int memberstatus = 0;
  int borrowbooks = 0; // books the member holds now
  uint64_t regdatetime = 0;
  uint64_t cardendtime = 0;
  int cardRemainTimes = 0; // uses left on a card counted by uses
  int deposit = 0;
  std::string description;
};

// The filters of a members table, as assignFilter copies them.
struct ORLIX_DB_API tmembers_filter {
  std::string cardid;        // when set, that card's member is selected whatever else
  int64_t folderid = -1;     // above 0: that folder; 0: no folder; negative: any
  int borrowBookFilter = -2; // -2 any, -1 holding books, 0 or more exactly that many
  std::string searchText;    // part of the card number, name or telephone number
  uint64_t cardendtime = 0;  // when set, cards still valid at that time
};

// Order values of setOrderBy.
enum : int {
  MEMBERS_ORDER_IID = 1,
  MEMBERS_ORDER_NAME = 2,
  MEMBERS_ORDER_REGDATETIME = 3,
  MEMBERS_ORDER_CARDENDTIME = 4,
  MEMBERS_ORDER_MEMBERTYPE = 5,
  MEMBERS_ORDER_REMAINTIMES = 6,
  MEMBERS_ORDER_CARDID = 7,
  MEMBERS_ORDER_CARDTYPE = 8,
};

// The operations the members table adds to ttable_interface, in their fixed
// order (positions 41-56).
class ORLIX_DB_API tmemberstable_interface : public ttable {
public:
  // 41: -1 on failure; 1, or the new IID when returnIID is non-zero.
  virtual int64_t append(const tmember_record *record, int returnIID) = 0;
  // 42: 1; -3 for a record without name or with an unknown card type (error
  // 44); -1 when the row did not change or a statement failed. When
  // oldCardID is given, not empty and differs from the record's card number,
  // the consumption, deposit and borrow history rows of the old number move
  // to the new one in the same transaction.
  virtual int updateRecord(int64_t iid, const tmember_record *record, const char *oldCardID) = 0;
  // 43, 44: moves the members (of the folders) into the folder: 1, or -1 with
  // nothing moved when a batch of ids moves no member or a statement fails.
  virtual int moveTo(const int64_t *iids, int count, int64_t folderIID) = 0;
  virtual int moveRecsInFoldersTo(const int64_t *folderIIDs, int count, int64_t targetIID) = 0;
  // 45-51: filters and order of open.
  virtual void setOrderBy(int order) = 0;
  virtual void setCardID(const char *cardid) = 0;
  virtual void setBorrowBookFilter(int mode) = 0;
  virtual void setSearchText(const char *text) = 0;
  virtual void setFolderID(int64_t folderIID) = 0;
  virtual void setCardEndTime(uint64_t time) = 0;
  virtual void assignFilter(const tmembers_filter *filter) = 0;
  // 52: deletes the members of the folders: their number (0 when the folders
  // hold none), or -1 with nothing deleted.
  virtual int deleteByFolderIIDs(const int64_t *folderIIDs, int count) = 0;
  // 53: the member with that person GUID (16 bytes), or null.
  virtual tmember_record *findByPersonID(const GUID *personid) = 0;
  // 54: the member with that card number, or null.
  virtual tmember_record *readRecordByCardID(const char *cardid) = 0;
  // 55, 56: both empty the person cache.
  virtual void clearPersonCache() = 0;
  virtual void clearPersonCache2() = 0;

protected:
  using ttable::ttable;
};

class ORLIX_DB_API tmembersTable
    : public tlibrary_table<tmemberstable_interface, tmembersTable, tmembers_filter> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const tmember_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tmember_record *record, const char *oldCardID) override;
  // updateRecord (card number unchanged) of a record read from the table as
  // stored and changed in memory: the same checks and answers, but only the
  // columns that differ are written.
  int updateChangedColumns(int64_t iid, const tmember_record &stored,
                           const tmember_record &changed);
  int moveTo(const int64_t *iids, int count, int64_t folderIID) override;
  int moveRecsInFoldersTo(const int64_t *folderIIDs, int count, int64_t targetIID) override;
  void setOrderBy(int order) override;
  void setCardID(const char *cardid) override;
  void setBorrowBookFilter(int mode) override;
  void setSearchText(const char *text) override;
  void setFolderID(int64_t folderIID) override;
  void setCardEndTime(uint64_t time) override;
  void assignFilter(const tmembers_filter *filter) override;
  int deleteByFolderIIDs(const int64_t *folderIIDs, int count) override;
  tmember_record *findByPersonID(const GUID *personid) override;
  tmember_record *readRecordByCardID(const char *cardid) override;
  void clearPersonCache() override;
  void clearPersonCache2() override;

  // Looks for the member of the record's person GUID: erNotExist; erSame when
  // the row equals the record in every field but IID and personid; else
  // erPartialSame with the row copied into outRecord (when given). outIID
  // (when given) receives the row's IID. The table must be closed.
  int recordExists(const tmember_record *record, int64_t *outIID, tmember_record *outRecord);
  // Uses left on the card of that member and number, or -1 when no row matches.
  int getCardRemainTimes(const GUID *personid, const char *cardid);

protected:
  // The shared row reader, writing the member's GUID to the log when it is on.
  int onReadRecord(trecordobject **out, sqlite3_stmt *row) override;

private:
  friend tlibrary_table;
  std::string composeCondition();
  // Runs "<head><batch of ids>)" for every batch of at most 10000 ids inside
  // one transaction; a batch that changes no row fails unless allowNoChange.
  // The rows changed, or -1 with the transaction rolled back.
  int64_t runInBatches(const std::string &head, const int64_t *ids, int count, bool allowNoChange);
  // Moves the member's consumption, deposit and history rows to the new card
  // number; false when a statement failed.
  bool carryOverCardID(const std::string &oldCardID, const std::string &newCardID);
  // Drops the cached records of that row and of that person.
  void forgetMember(int64_t iid, const GUID &personid);
  // The member of "SELECT * from members WHERE <condition>" (the last row
  // when several match), kept until the next such read; null when none. Its
  // statement stays prepared on the connection for the next look-up.
  tmember_record *readMemberWhere(const char *condition, const _TParamContentType &param);
  static int takeMemberRow(void *reader, int unused, sqlite3_stmt *row);

  std::vector<std::unique_ptr<tmember_record>> personCache_;
  std::unique_ptr<tmember_record> lastRead_;
};
extern template class tlibrary_table<tmemberstable_interface, tmembersTable, tmembers_filter>;

extern "C" {
// A new members table object on the shared connection (count 0), or null
// without one; writes "create_com_memberstable_obj() result = 0x..".
ORLIX_DB_API tmemberstable_interface *create_com_memberstable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_memberstable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_memberstable_obj(tmemberstable_interface *table);
// Clears the error state; 1 when the record has a name and a card type that
// exists, else 0 with error 44 "member name can not be empty!" or "invalid
// cardtype id!".
ORLIX_DB_API int checkMemberRecordValid(const tmember_record *record);

// Folder table objects (count 0) on the shared connection: member folders
// ("memberfoldertable") and book folders ("ffolder"); null without a shared
// connection. Either is destroyed with either destroy function.
ORLIX_DB_API tfoldertable_interface *create_com_memberfolder_table_obj(void);
ORLIX_DB_API void destroy_com_memberfolder_table_obj(tfoldertable_interface *table);
ORLIX_DB_API tfoldertable_interface *create_com_bookfolder_table_obj(void);
ORLIX_DB_API void destroy_com_bookfolder_table_obj(tfoldertable_interface *table);
// Adds a member folder through folder_add_record2: the new folder's leftv,
// or -1.
ORLIX_DB_API int64_t memberfolder_add_record(CppSQLite3DB *db, const void *guid, const char *name,
                                             const char *caption, int64_t parentRight,
                                             int64_t *outIID);
}
