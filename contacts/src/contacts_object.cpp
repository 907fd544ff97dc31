#include "contacts_object.h"

#include "library_file.h"

#include "kel_common/log.h"
#include "kel_datetime/datetime.h"
#include "kel_db/connection.h"
#include "orlix_db/shared_connection.h"

#include <sqlcipher/sqlite3.h>

#include <cstring>

namespace orlix_contacts {
namespace {

bool isNullGuid(const unsigned char *guid) {
  static const unsigned char none[16] = {};
  return guid == nullptr || std::memcmp(guid, none, sizeof(none)) == 0;
}

uint64_t now() {
  TDateTime current;
  return current.loadcurrentlocal().asUInt64();
}

class ContactsObject final : public tcontacts_interface {
public:
  long notifyConnectionEvent(long, intptr_t, intptr_t) override {
    file_.forget();
    return 0;
  }
  long notifyConnectionClosed() override {
    file_.forget();
    return 0;
  }
  long notifyBeforeOpen(intptr_t, intptr_t) override {
    file_.forget();
    return 0;
  }

  // The contact goes into the given folder; the flag is not used. Stamped
  // with the time it was added when the record carries none.
  int64_t addContact(int64_t folderIID, const tcontacts_record *record, long, intptr_t,
                     intptr_t) override {
    if (record == nullptr || isNullGuid(record->contactorGUID)) {
      setLastError(KEL_ERROR_INVALID_PARAMS, "contacts: no contact or no person GUID");
      return -1;
    }
    auto store = file_.store();
    if (!store) return -1;
    tcontacts_record entry = *record;
    entry.folderid = folderIID;
    if (entry.insertTime == 0) entry.insertTime = now();
    const int64_t iid = store->insert(entry);
    if (iid <= 0) KEL_Log_Error("contacts: the contact could not be added.");
    return iid;
  }

  // mode bit 0 keeps the stored picture, bit 1 the stored birthday settings.
  // 0 when the person has no contact.
  int64_t updateContact(const unsigned char *personGUID, const tcontacts_record *record, long mode,
                        intptr_t, intptr_t) override {
    if (record == nullptr || isNullGuid(personGUID)) return -1;
    auto store = file_.store();
    return store ? store->update(personGUID, *record, mode) : -1;
  }

  // flag 1 leaves the picture out (for callers that want texts only).
  tcontacts_record *getContact(const unsigned char *personGUID, long flag) override {
    if (isNullGuid(personGUID)) return nullptr;
    auto store = file_.store();
    if (!store) return nullptr;
    return store->find(personGUID, flag != 1).release();
  }

  void releaseContact(tcontacts_record *record) override { delete record; }

  long deleteContact(const unsigned char *personGUID, intptr_t, intptr_t) override {
    if (isNullGuid(personGUID)) return -1;
    auto store = file_.store();
    return store ? store->remove(personGUID) : -1;
  }

  // Contacts are filed in the library's member folders: the folder of that
  // GUID in "memberfoldertable", or null.
  tcontacts_folder *getFolder(const unsigned char *folderGUID) override {
    if (isNullGuid(folderGUID)) return nullptr;
    CppSQLite3DB *db = orlix_current_db();
    if (db == nullptr || !db->isOpen()) return nullptr;
    int64_t iid = 0;
    const _TParamContentType param{folderGUID, 16, KEL_PARAM_BLOB};
    const auto onRow = [](void *target, int, sqlite3_stmt *row) {
      *static_cast<int64_t *>(target) = sqlite3_column_int64(row, 0);
      return 0;
    };
    if (db->execRowsCached("SELECT IID FROM memberfoldertable WHERE GUID=?", &param, 1, onRow,
                           &iid) < 0 ||
        iid <= 0)
      return nullptr;
    auto *folder = new tcontacts_folder();
    folder->iid = iid;
    std::memcpy(folder->folderGUID, folderGUID, sizeof(folder->folderGUID));
    return folder;
  }

  void releaseFolder(tcontacts_folder *folder) override { delete folder; }

  long forEachContact(tcontacts_visitor visit, void *context) override {
    if (visit == nullptr) return -1;
    auto store = file_.store();
    return store ? store->forEach(visit, context) : -1;
  }

private:
  LibraryFile file_;
};

} // namespace

tcontacts_interface *newContactsObject() {
  return new ContactsObject();
}

} // namespace orlix_contacts
