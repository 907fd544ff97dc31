// ContactStore: the table "contacts" of the library's database file, read
// and written on a connection the caller holds open. One row per person
// GUID. Statements are prepared once per connection and run with bound
// values. Not locked: used from the connection's thread.
#pragma once

#include "orlix_db/contacts.h"

#include <cstdint>
#include <memory>

class CppSQLite3DB;

namespace orlix_contacts {

// Update modes: the stored picture or birthday settings stay as they are.
enum : long {
  UPDATE_KEEP_PICTURE = 1,
  UPDATE_KEEP_BIRTHDAY = 2,
};

class ContactStore {
public:
  explicit ContactStore(CppSQLite3DB &db) : db_(db) {}

  // Whether the file holds the table.
  bool hasTable();
  // Makes the table when the file lacks it, with a contact (name and
  // telephone) for every member the file holds; false when it cannot be made.
  bool makeTable();

  // A copy of the contact of that person (its picture only when asked for),
  // or null when there is none or the read failed.
  std::unique_ptr<tcontacts_record> find(const unsigned char *personGUID, bool withPicture);
  // Stores a new contact under its contactorGUID: the new row id, or -1
  // (also when that person has a contact already).
  int64_t insert(const tcontacts_record &record);
  // Changes the contact of that person: its row id, 0 when there is none, -1
  // when the change failed.
  int64_t update(const unsigned char *personGUID, const tcontacts_record &record, long mode);
  // Rows deleted (0 or 1), or -1.
  int remove(const unsigned char *personGUID);
  // Calls visit for each contact in row order (pictures only when asked
  // for): the number visited, or -1.
  long forEach(tcontacts_visitor visit, void *context, bool withPicture = false);
  // The number of contacts, or -1.
  int64_t count();

private:
  CppSQLite3DB &db_;
};

} // namespace orlix_contacts
