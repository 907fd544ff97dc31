// Fixture of the contacts component's tests: the component registered as the
// application "contacts" in the private settings store before orlix_db is
// first used (so orlix_db loads it exactly as in the desk), a library file
// open on the shared connection, and helpers that make contact records.
#pragma once

#include "library_database_fixture.h"

#include "kel_common/platform/settings_store.h"
#include "kel_datetime/datetime.h"
#include "kel_db/ref.h"
#include "orlix_db/circulation.h"
#include "orlix_db/contacts.h"
#include "orlix_db/members.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace contacts_test {

constexpr const char *kContactsAppKey = "SOFTWARE\\talvane\\componets\\appobjects\\contacts";

// Registers the component before any test runs (orlix_db loads it once, on
// its first use in the process).
class RegisterContactsComponent : public testing::Environment {
public:
  void SetUp() override {
    const auto key = kel::platform::SettingsKey::create(kContactsAppKey);
    ASSERT_TRUE(key);
    ASSERT_TRUE(key->writeDword("appid", 4));
    ASSERT_TRUE(key->writeString("appname", "联系人"));
    ASSERT_TRUE(key->writeString("version", "0.2.0"));
    ASSERT_TRUE(key->writeString("dllpath", ORLIX_CONTACTS_LIBRARY));
  }
};

inline uint64_t packed(int year, int month, int day) {
  return TDateTime(year, month, day, 0, 0, 0).asUInt64();
}

inline GUID personOf(unsigned char value) {
  GUID guid;
  std::memset(&guid, value, sizeof guid);
  return guid;
}

inline const unsigned char *bytesOf(const GUID &guid) {
  return reinterpret_cast<const unsigned char *>(&guid);
}

inline void setText(char *&field, const char *text) {
  delete[] field;
  field = tcontacts_record::duplicateText(text);
}

// A contact with every kind of field set.
inline tcontacts_record fullContact(const GUID &person, const char *name, const char *tel) {
  tcontacts_record contact;
  std::memcpy(contact.contactorGUID, &person, sizeof person);
  setText(contact.name, name);
  setText(contact.telnumbers, tel);
  setText(contact.address, "幸福路 8 号 'A' & <B>");
  setText(contact.description, "喜欢恐龙");
  contact.position = 3;
  contact.birthday = packed(2019, 5, 6);
  contact.endtime = packed(2027, 1, 31);
  contact.insertTime = packed(2025, 3, 1);
  contact.isMale = 1;
  contact.needNotifySolarBirthday = 1;
  contact.needNotifyLunarBirthday = 1;
  contact.lunarBirthdayShowFirst = 1;
  contact.needNotifySolarEndTime = 1;
  static const unsigned char picture[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10,
                                          'J',  'F',  'I',  'F',  0x00};
  contact.iconSize = sizeof picture;
  contact.pIcon = new unsigned char[sizeof picture];
  std::memcpy(contact.pIcon, picture, sizeof picture);
  return contact;
}

// Field-by-field comparison of what a reader sees (the row id aside).
inline void expectSameContact(const tcontacts_record &expected, const tcontacts_record &actual,
                              bool withPicture = true) {
  EXPECT_EQ(0, std::memcmp(expected.contactorGUID, actual.contactorGUID, 16));
  const auto text = [](const char *value) { return std::string(value ? value : "<null>"); };
  EXPECT_EQ(text(expected.name), text(actual.name));
  EXPECT_EQ(text(expected.telnumbers), text(actual.telnumbers));
  EXPECT_EQ(text(expected.address), text(actual.address));
  EXPECT_EQ(text(expected.description), text(actual.description));
  EXPECT_EQ(text(expected.emails), text(actual.emails));
  EXPECT_EQ(expected.position, actual.position);
  EXPECT_EQ(expected.birthday, actual.birthday);
  EXPECT_EQ(expected.endtime, actual.endtime);
  EXPECT_EQ(expected.isMale, actual.isMale);
  EXPECT_EQ(expected.needNotifySolarBirthday, actual.needNotifySolarBirthday);
  EXPECT_EQ(expected.needNotifyLunarBirthday, actual.needNotifyLunarBirthday);
  EXPECT_EQ(expected.lunarBirthdayShowFirst, actual.lunarBirthdayShowFirst);
  EXPECT_EQ(expected.needNotifySolarEndTime, actual.needNotifySolarEndTime);
  if (!withPicture) return;
  ASSERT_EQ(expected.iconSize, actual.iconSize);
  if (expected.iconSize > 0) {
    EXPECT_EQ(0, std::memcmp(expected.pIcon, actual.pIcon, expected.iconSize));
  }
}

// A contact handed out by the component, given back when it goes.
struct ContactDeleter {
  void operator()(tcontacts_record *record) const { getContactsObject()->releaseContact(record); }
};
using HeldContact = std::unique_ptr<tcontacts_record, ContactDeleter>;

inline HeldContact contactOf(const GUID &person, long flag = 0) {
  return HeldContact(getContactsObject()->getContact(bytesOf(person), flag));
}

class ContactsFixture : public orlix_test::LibraryDatabaseFixture {
protected:
  static tcontacts_interface *contacts() { return getContactsObject(); }

  // A member as the desk adds one: with its contact entry.
  int64_t addMember(const char *name, const char *tel, const char *card,
                    const tcontacts_record *contact) {
    tmember_record member;
    member.membername = name;
    member.telnumber = tel;
    member.cardid = card;
    member.cardtype = 1;
    member.regdatetime = packed(2025, 1, 1);
    member.cardendtime = packed(2027, 1, 1);
    return members_add_record(nullptr, &member, 1, 0, contact, nullptr, 0);
  }

  static tmember_record memberAt(int64_t iid) {
    kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    const auto *stored = static_cast<const tmember_record *>(members->readRecord(iid));
    return stored ? *stored : tmember_record{};
  }
};

} // namespace contacts_test
