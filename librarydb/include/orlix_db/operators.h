// The operators of the desk, table "uesrstb": user name, password, type (0
// administrator, 1 ordinary user) and permission bits. A new file holds
// "admin" (every permission) and "user" (none), both without password.
//
// Passwords are never stored in the clear: append and updateRecord store a
// non-empty password as a salted PBKDF2-HMAC-SHA256 hash in the text form
// "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>" (a password already in
// that form is stored as it is, so that a record read back can be written
// again); an empty password stays empty. checkPassword and passwordMatches
// compare a password with the stored form. One thread per object; the shared
// connection is not owned.
#pragma once

#include <cstdint>
#include <string>

#include "kel_common/strings_types.h"
#include "kel_db/table.h"
#include "orlix_db/export.h"
#include "orlix_db/library_table.h"

// One operator. Texts are owned; an empty text stands for none.
class ORLIX_DB_API tuser_record : public trecordobject {
public:
  GUID personid = {};
  std::string username;
  std::string password; // as stored: empty or the hashed form
  int usertype = 0;     // 0 administrator, 1 ordinary user
  int permission = 0;   // permission bits; all set for the administrator
  uint64_t regTime = 0;
  std::string description;
};

// Order values of setOrderBy.
enum : int { USERS_ORDER_IID = 1 };

// The operations the operators table adds to ttable_interface, in their
// fixed order (positions 41-45).
class ORLIX_DB_API tusersTable_interface : public ttable {
public:
  // 41: -1 on failure; 1, or the new IID when returnIID is non-zero.
  virtual int64_t append(const tuser_record *record, int returnIID) = 0;
  // 42: 1; -3 for a record without description; -1 when the row did not change.
  virtual int updateRecord(int64_t iid, const tuser_record *record) = 0;
  // 43-45: filters and order of open.
  virtual void setOrderBy(int order) = 0;
  virtual void setSearchText(const char *text) = 0;
  virtual void setregTime(uint64_t from, uint64_t to) = 0;

protected:
  using ttable::ttable;
};

// The operators table's filters: a text in the user name or description, and
// a range of registration times (from == to, not 0: exactly that time).
struct ORLIX_DB_API tusers_filter {
  std::string searchText;
  uint64_t regTimeFrom = 0;
  uint64_t regTimeTo = 0;
};

class ORLIX_DB_API tusersTable
    : public tlibrary_table<tusersTable_interface, tusersTable, tusers_filter> {
public:
  using tlibrary_table::tlibrary_table;

  int64_t append(const tuser_record *record, int returnIID) override;
  int updateRecord(int64_t iid, const tuser_record *record) override;
  void setOrderBy(int order) override;
  void setSearchText(const char *text) override;
  void setregTime(uint64_t from, uint64_t to) override;

  // 1 when password (null: empty) is the password of the operator of that
  // user name; 0 when it is not or no such operator can be read; -1 for a
  // missing user name or an open table.
  int checkPassword(const char *username, const char *password);
  // 1 when password (null: empty) matches the stored form of a record's
  // password, else 0. A stored value that is not in the hashed form (a file
  // written before passwords were hashed) is compared as it is.
  static int passwordMatches(const char *storedPassword, const char *password);

private:
  friend tlibrary_table;
  std::string composeCondition();
};
extern template class tlibrary_table<tusersTable_interface, tusersTable, tusers_filter>;

extern "C" {
// A new operators table object on the shared connection (count 0), or null
// without one; writes "create_com_usersTable_obj() result = 0x..".
ORLIX_DB_API tusersTable_interface *create_com_usersTable_obj(void);
// Destroys the object whatever its count; writes
// "destroy_com_usersTable_obj() result = 0x..".
ORLIX_DB_API void destroy_com_usersTable_obj(tusersTable_interface *table);
}
