// An in-memory contacts component for the tests of orlix_db.
#include "contacts_component/test_contacts_component.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

using guid_key = std::string; // the 16 GUID bytes

// Builds the key from exactly 16 bytes, so zero bytes inside the GUID still count, and the caller
// must pass at least 16 readable bytes.
guid_key keyOf(const unsigned char *guid) {
  return guid_key(reinterpret_cast<const char *>(guid), 16);
}

// Keeps contacts in a map keyed by contactor GUID, and the map owns each record. Every
// notification received is appended to a comma-separated journal that tests read back.
class tmemorycontacts final : public ttestcontacts_interface {
public:
  long notifyConnectionEvent(long kind, intptr_t, intptr_t) override {
    // Any kind other than the connection-made event is journaled as "beforeopen-event".
    note(kind == CONTACTS_EVENT_CONNECTION_MADE ? "made" : "beforeopen-event");
    return 0;
  }
  long notifyConnectionClosed() override {
    note("closed");
    return 0;
  }
  long notifyBeforeOpen(intptr_t, intptr_t) override {
    note("beforeopen");
    return 0;
  }

  int64_t addContact(int64_t folderIID, const tcontacts_record *record, long, intptr_t,
                     intptr_t) override {
    if (record == nullptr) return -1;
    // Copies the caller's record, then gives it a fresh IID from a counter that starts at 1 and
    // stamps it with the folder. Adding the same GUID twice replaces the first record but still
    // uses up a new IID: two adds return 1 and 2 while contactCount stays 1.
    auto stored = std::make_unique<tcontacts_record>(*record);
    stored->iid = nextIID_++;
    stored->folderid = folderIID;
    const int64_t iid = stored->iid;
    contacts_[keyOf(record->contactorGUID)] = std::move(stored);
    return iid;
  }

  int64_t updateContact(const unsigned char *personGUID, const tcontacts_record *record, long,
                        intptr_t, intptr_t) override {
    if (personGUID == nullptr || record == nullptr) return -1;
    auto found = contacts_.find(keyOf(personGUID));
    if (found == contacts_.end()) return -1;
    const int64_t iid = found->second->iid;
    *found->second = *record;
    // Every field was overwritten from the incoming record, so the stored IID is put back: the
    // caller's iid is ignored and the contact keeps the IID it got when added.
    found->second->iid = iid;
    return iid;
  }

  tcontacts_record *getContact(const unsigned char *personGUID, long) override {
    if (personGUID == nullptr) return nullptr;
    auto found = contacts_.find(keyOf(personGUID));
    // Returns a heap copy that the caller owns and must hand back to releaseContact. The map's own
    // record is not touched.
    return found == contacts_.end() ? nullptr : new tcontacts_record(*found->second);
  }

  void releaseContact(tcontacts_record *record) override { delete record; }

  long deleteContact(const unsigned char *personGUID, intptr_t, intptr_t) override {
    if (personGUID == nullptr) return -1;
    // map::erase returns the number of entries removed, so the result is 1 when the GUID was held
    // and 0 when it was not.
    return static_cast<long>(contacts_.erase(keyOf(personGUID)));
  }

  tcontacts_folder *getFolder(const unsigned char *folderGUID) override {
    if (folderGUID == nullptr) return nullptr;
    auto *folder = new tcontacts_folder();
    std::memcpy(folder->folderGUID, folderGUID, sizeof(folder->folderGUID));
    folder->iid = 1; // every folder GUID names the one top folder of this stand-in
    return folder;
  }

  void releaseFolder(tcontacts_folder *folder) override { delete folder; }

  const char *journal() override { return journal_.c_str(); }
  int contactCount() override { return static_cast<int>(contacts_.size()); }

private:
  void note(const char *event) {
    // The separator goes only between entries, so the journal never starts or ends with a comma.
    if (!journal_.empty()) journal_ += ",";
    journal_ += event;
  }

  std::map<guid_key, std::unique_ptr<tcontacts_record>> contacts_;
  int64_t nextIID_ = 1;
  std::string journal_;
};

} // namespace

extern "C" __attribute__((visibility("default"))) interface_classbase *
createInterfaceObject(const char16_t *identifier, intptr_t) {
  // Only this exact identifier yields an object, and the caller owns it. A null or different
  // identifier returns null.
  if (identifier == nullptr || std::u16string_view(identifier) != u"app.interface.obj")
    return nullptr;
  return new tmemorycontacts();
}
