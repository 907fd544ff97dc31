// The contacts component: the maker's separate contacts application, which
// keeps members' contact details (telephone, birthday, picture, reminders).
//
// orlix_db loads the component's interface object when the application
// "contacts" is registered (see getContactsObject) and hands the same object
// to every caller; every caller works without it when it is absent. This
// header states what the system passes to the component and what it relies
// on. The component may offer further operations; these are the ones the
// system calls, in the order of its table of virtual operations.
//
// Memory: records and folders handed out by the component belong to it and
// go back through releaseContact / releaseFolder. Records the system builds
// and passes in stay the caller's; the component copies what it keeps.
#pragma once

#include <cstdint>
#include <cstring>

#include "kel_db/interface_classbase.h"
#include "orlix_db/export.h"

// The contact record exchanged with the component. Texts are owned UTF-8 and
// may be null; times are packed date-time values. A new record has iid -1 and
// every other field zero. Copying duplicates the texts and the picture;
// clear() frees them.
class tcontacts_record {
public:
  tcontacts_record() = default;
  tcontacts_record(const tcontacts_record &other) { copyFrom(other); }
  tcontacts_record &operator=(const tcontacts_record &other) {
    if (this != &other) {
      clear();
      copyFrom(other);
    }
    return *this;
  }
  virtual ~tcontacts_record() { clear(); }

  // Frees the texts and the picture and resets every field to a new record's.
  void clear() {
    for (TextField field : kTextFields) {
      delete[](this->*field);
      this->*field = nullptr;
    }
    delete[] pIcon;
    pIcon = nullptr;
    iconSize = 0;
    iid = -1;
    std::memset(contactorGUID, 0, sizeof(contactorGUID));
    position = folderid = 0;
    birthday = endtime = insertTime = 0;
    isMale = needNotifySolarBirthday = needNotifyLunarBirthday = lunarBirthdayShowFirst = 0;
    needNotifySolarEndTime = needNotifyLunarEndTime = lunarEndTimeShowFirst = 0;
  }

  // A heap copy of a zero-terminated text (null for null), freed with delete[].
  static char *duplicateText(const char *text) {
    if (text == nullptr) return nullptr;
    const std::size_t size = std::strlen(text) + 1;
    char *copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
  }

  int64_t iid = -1;
  unsigned char contactorGUID[16] = {}; // the member's person GUID
  char *name = nullptr;
  char *idstring = nullptr;
  char *nickname = nullptr;
  char *title = nullptr;
  char *telnumbers = nullptr;
  char *emails = nullptr;
  char *im1 = nullptr;
  char *im2 = nullptr;
  char *im3 = nullptr;
  char *company = nullptr;
  char *department = nullptr;
  char *address = nullptr;
  int64_t position = 0;
  int64_t folderid = 0;
  uint64_t birthday = 0;
  uint64_t endtime = 0;
  uint64_t insertTime = 0;
  int32_t iconSize = 0;           // byte count of pIcon
  unsigned char *pIcon = nullptr; // the picture (JPEG), owned
  char *description = nullptr;
  int8_t isMale = 0;
  int8_t needNotifySolarBirthday = 0;
  int8_t needNotifyLunarBirthday = 0;
  int8_t lunarBirthdayShowFirst = 0;
  int8_t needNotifySolarEndTime = 0;
  int8_t needNotifyLunarEndTime = 0;
  int8_t lunarEndTimeShowFirst = 0;

private:
  using TextField = char *tcontacts_record::*;
  static constexpr TextField kTextFields[] = {
      &tcontacts_record::name,       &tcontacts_record::idstring,   &tcontacts_record::nickname,
      &tcontacts_record::title,      &tcontacts_record::telnumbers, &tcontacts_record::emails,
      &tcontacts_record::im1,        &tcontacts_record::im2,        &tcontacts_record::im3,
      &tcontacts_record::company,    &tcontacts_record::department, &tcontacts_record::address,
      &tcontacts_record::description};

  void copyFrom(const tcontacts_record &other) {
    iid = other.iid;
    std::memcpy(contactorGUID, other.contactorGUID, sizeof(contactorGUID));
    for (TextField field : kTextFields)
      this->*field = duplicateText(other.*field);
    position = other.position;
    folderid = other.folderid;
    birthday = other.birthday;
    endtime = other.endtime;
    insertTime = other.insertTime;
    if (other.pIcon != nullptr && other.iconSize > 0) {
      pIcon = new unsigned char[other.iconSize];
      std::memcpy(pIcon, other.pIcon, other.iconSize);
      iconSize = other.iconSize;
    }
    isMale = other.isMale;
    needNotifySolarBirthday = other.needNotifySolarBirthday;
    needNotifyLunarBirthday = other.needNotifyLunarBirthday;
    lunarBirthdayShowFirst = other.lunarBirthdayShowFirst;
    needNotifySolarEndTime = other.needNotifySolarEndTime;
    needNotifyLunarEndTime = other.needNotifyLunarEndTime;
    lunarEndTimeShowFirst = other.lunarEndTimeShowFirst;
  }
};

// A contacts folder as getFolder hands it out: the system reads its IID.
class tcontacts_folder {
public:
  tcontacts_folder() = default;
  tcontacts_folder(const tcontacts_folder &) = delete;
  tcontacts_folder &operator=(const tcontacts_folder &) = delete;
  virtual ~tcontacts_folder() { delete[] name; }

  int64_t iid = -1;
  unsigned char folderGUID[16] = {};
  char *name = nullptr; // owned UTF-8, may be null
};

// Kinds of notifyConnectionEvent.
enum : long {
  CONTACTS_EVENT_CONNECTION_MADE = 0, // the shared connection was made
  CONTACTS_EVENT_BEFORE_OPEN = 1,     // the library database file is about to be opened
};

// What forEachContact calls for each contact: 0 goes on, anything else stops.
typedef int (*tcontacts_visitor)(void *context, const tcontacts_record *record);

// The component's interface object, reference counted like every interface
// object (it leaves the component's factory with count 0). The results of the
// three notifications are ignored. GUIDs are 16 raw bytes.
class tcontacts_interface : public interface_classbase {
public:
  virtual long notifyConnectionEvent(long kind, intptr_t reserved1, intptr_t reserved2) = 0;
  virtual long notifyConnectionClosed() = 0;
  virtual long notifyBeforeOpen(intptr_t reserved1, intptr_t reserved2) = 0;
  // Adds a contact in a folder; positive on success.
  virtual int64_t addContact(int64_t folderIID, const tcontacts_record *record, long flag,
                             intptr_t reserved1, intptr_t reserved2) = 0;
  // Changes the contact of that person; positive on success.
  virtual int64_t updateContact(const unsigned char *personGUID, const tcontacts_record *record,
                                long mode, intptr_t reserved1, intptr_t reserved2) = 0;
  // A copy of the contact of that person, or null; give it back with
  // releaseContact.
  virtual tcontacts_record *getContact(const unsigned char *personGUID, long flag) = 0;
  virtual void releaseContact(tcontacts_record *record) = 0;
  virtual long deleteContact(const unsigned char *personGUID, intptr_t reserved1,
                             intptr_t reserved2) = 0;
  // The folder with that GUID, or null; give it back with releaseFolder.
  virtual tcontacts_folder *getFolder(const unsigned char *folderGUID) = 0;
  virtual void releaseFolder(tcontacts_folder *folder) = 0;
  // Visits every contact, without its picture, in the order they were added;
  // visit returns 0 to go on, anything else to stop. The record lives for the
  // call only. The number visited, or -1 when the component offers no such
  // pass (then read the contacts one by one with getContact).
  virtual long forEachContact(tcontacts_visitor visit, void *context) {
    (void)visit;
    (void)context;
    return -1;
  }
};

// The factory every component library of the maker exports under this name:
// (identifier, 0) -> a new interface object (count 0) or null. The contacts
// component answers "app.interface.obj".
typedef interface_classbase *(*tcreateInterfaceObject_fun)(const char16_t *identifier,
                                                           intptr_t reserved);

extern "C" {

// The contacts component's interface object, or null when the application
// "contacts" is not registered or cannot be loaded. Loading is tried on the
// first call only; the object stays loaded until the library is unloaded.
// The object is borrowed: callers that keep it take their own reference.
ORLIX_DB_API tcontacts_interface *getContactsObject(void);

// Loads the contacts component's library (once) and creates its object:
// 1 created (or the library was already loaded), 0 when "contacts" is not
// registered or its library file is missing, -1 when loading fails (not a
// loadable library, no createInterfaceObject, or no object).
ORLIX_DB_API int loadCreateAppInterfaceObject(void);
}
