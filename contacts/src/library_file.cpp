#include "library_file.h"

#include "kel_common/log.h"
#include "kel_db/connection.h"
#include "orlix_db/database_setup.h"
#include "orlix_db/shared_connection.h"

namespace orlix_contacts {
namespace {

std::string fileKey(const CppSQLite3DB &db) {
  return std::to_string(db.id()) + ":" + db.path();
}

} // namespace

std::optional<ContactStore> LibraryFile::store() {
  CppSQLite3DB *db = orlix_current_db();
  if (db == nullptr || !db->isOpen()) {
    setLastError(KEL_ERROR_OTHER, "contacts: the library database is not open");
    return std::nullopt;
  }
  ContactStore contacts(*db);
  const std::string key = fileKey(*db);
  if (knownFile_ == key) return contacts;
  if (!contacts.hasTable()) {
    if (!contacts.makeTable()) {
      KEL_Log_Error("contacts: can not create the contacts table in %s", db->path().c_str());
      return std::nullopt;
    }
  }
  // A table made inside the caller's transaction goes again if that
  // transaction rolls back: only a committed one is taken as known.
  if (db->transactionDepth() == 0) knownFile_ = key;
  return contacts;
}

bool openStoredLibraryFile() {
  CppSQLite3DB *db = orlix_open_db();
  if (db != nullptr && db->isOpen()) return true;
  return bookDB_check_and_create_db(nullptr, nullptr, 1) == 1;
}

} // namespace orlix_contacts
