// The contacts object as orlix_db loads it: every operation the library and
// the desk call, with its results, on real library files; and the member
// operations working through it.
#include "contacts_fixture.h"

#include "kel_db/connection.h"
#include "kel_db/folder_exports.h"
#include "orlix_db/shared_connection.h"

#include <vector>

using namespace contacts_test;

namespace {

// Exercises the contacts object that orlix_db hands out, on library files opened through
// ContactsFixture: tests add, read, update, delete, list and look up folders, checking return
// codes and every stored field. Contacts are keyed by a person GUID built with personOf and read
// back with contactOf, which returns a HeldContact. Later tests switch the library file, close the
// connection or roll back a transaction, showing that contacts follow the file open on the
// connection. The member functions are then shown carrying a contact along with each member.
// RegisterContactsComponent is installed as a global test environment, so its SetUp runs before
// the first test.
const auto *registered = testing::AddGlobalTestEnvironment(new RegisterContactsComponent);

class ContactsObject : public ContactsFixture {};

TEST_F(ContactsObject, OrlixDbLoadsTheRegisteredComponent) {
  ASSERT_NE(contacts(), nullptr);
  // orlix_db's loader returns 1, and the object it then hands out is the same pointer the fixture
  // uses, so both sides share one instance.
  EXPECT_EQ(loadCreateAppInterfaceObject(), 1);
  EXPECT_EQ(getContactsObject(), contacts());
}

TEST_F(ContactsObject, AddedContactReadsBackWithEveryField) {
  const tcontacts_record contact = fullContact(personOf(1), "小明", "13800000001;010-1234");
  // The first argument is stored as the contact's folderid (7, checked below); a positive return
  // is the new contact's iid.
  const int64_t iid = contacts()->addContact(7, &contact, 1, 0, 0);
  ASSERT_GT(iid, 0);
  // With the default flag the read includes the picture, so the full comparison below covers it.
  const HeldContact stored = contactOf(personOf(1));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->iid, iid);
  EXPECT_EQ(stored->folderid, 7);
  expectSameContact(contact, *stored);
  // Flag 1 reads the texts without the picture.
  const HeldContact texts = contactOf(personOf(1), 1);
  ASSERT_TRUE(texts);
  expectSameContact(contact, *texts, false);
  EXPECT_EQ(texts->pIcon, nullptr);
  EXPECT_EQ(texts->iconSize, 0);
}

TEST_F(ContactsObject, AddStampsTheTimeOnlyWhenTheRecordHasNone) {
  tcontacts_record contact = fullContact(personOf(2), "小红", "1");
  // A zero insertTime makes addContact stamp a nonzero time; the second record keeps the nonzero
  // time fullContact gave it.
  contact.insertTime = 0;
  ASSERT_GT(contacts()->addContact(0, &contact, 0, 0, 0), 0);
  EXPECT_NE(contactOf(personOf(2))->insertTime, 0u);
  const tcontacts_record stamped = fullContact(personOf(3), "小刚", "2");
  ASSERT_GT(contacts()->addContact(0, &stamped, 0, 0, 0), 0);
  EXPECT_EQ(contactOf(personOf(3))->insertTime, stamped.insertTime);
}

TEST_F(ContactsObject, AddRefusesMissingRecordNullPersonAndSecondContactOfAPerson) {
  // A null record and a record whose person is personOf(0) are both refused with -1.
  EXPECT_EQ(contacts()->addContact(0, nullptr, 0, 0, 0), -1);
  const tcontacts_record nobody = fullContact(personOf(0), "无名", "0");
  EXPECT_EQ(contacts()->addContact(0, &nobody, 0, 0, 0), -1);
  const tcontacts_record first = fullContact(personOf(4), "甲", "1");
  ASSERT_GT(contacts()->addContact(0, &first, 0, 0, 0), 0);
  const tcontacts_record second = fullContact(personOf(4), "乙", "2");
  // Only a non-positive result is required for the duplicate person, and the stored contact must
  // still be the first one.
  EXPECT_LE(contacts()->addContact(0, &second, 0, 0, 0), 0);
  EXPECT_STREQ(contactOf(personOf(4))->name, "甲");
}

TEST_F(ContactsObject, GetContactOfUnknownOrNullPersonIsNull) {
  // An unknown person, the personOf(0) GUID and a null pointer all give nullptr.
  EXPECT_EQ(contacts()->getContact(bytesOf(personOf(9)), 0), nullptr);
  EXPECT_EQ(contacts()->getContact(bytesOf(personOf(0)), 0), nullptr);
  EXPECT_EQ(contacts()->getContact(nullptr, 0), nullptr);
}

// One row of the parameter table: name becomes the test-name suffix, mode goes to updateContact,
// and the two flags say whether the picture and the birthday settings are expected from the
// original record rather than the changed one.
struct UpdateCase {
  const char *name;
  long mode;
  bool pictureKept;
  bool birthdayKept;
};

class ContactsUpdate : public ContactsFixture, public testing::WithParamInterface<UpdateCase> {};

TEST_P(ContactsUpdate, ModeKeepsPictureOrBirthdaySettings) {
  const UpdateCase &update = GetParam();
  const tcontacts_record original = fullContact(personOf(5), "旧名", "111");
  const int64_t iid = contacts()->addContact(0, &original, 0, 0, 0);
  ASSERT_GT(iid, 0);
  // The changed record differs from the original in name, phones, sex, birthday, each reminder
  // flag and picture, so each stored field shows which record it came from.
  tcontacts_record changed = fullContact(personOf(5), "新名", "222");
  changed.birthday = packed(2020, 2, 2);
  changed.needNotifySolarBirthday = 0;
  changed.needNotifyLunarBirthday = 0;
  changed.lunarBirthdayShowFirst = 0;
  changed.isMale = 0;
  static const unsigned char newPicture[] = {1, 2, 3};
  // The record's picture is released with delete[] before a 3-byte new[] array takes its place.
  delete[] changed.pIcon;
  changed.pIcon = new unsigned char[3];
  std::memcpy(changed.pIcon, newPicture, 3);
  changed.iconSize = 3;

  // A successful update returns the contact's existing iid.
  EXPECT_EQ(contacts()->updateContact(bytesOf(personOf(5)), &changed, update.mode, 0, 0), iid);
  const HeldContact stored = contactOf(personOf(5));
  ASSERT_TRUE(stored);
  EXPECT_STREQ(stored->name, "新名");
  EXPECT_STREQ(stored->telnumbers, "222");
  EXPECT_EQ(stored->isMale, 0);
  // Name, phones and sex always come from the changed record; only the picture and the birthday
  // fields depend on the mode.
  const tcontacts_record &pictureFrom = update.pictureKept ? original : changed;
  ASSERT_EQ(stored->iconSize, pictureFrom.iconSize);
  EXPECT_EQ(0, std::memcmp(stored->pIcon, pictureFrom.pIcon, pictureFrom.iconSize));
  const tcontacts_record &birthdayFrom = update.birthdayKept ? original : changed;
  EXPECT_EQ(stored->birthday, birthdayFrom.birthday);
  EXPECT_EQ(stored->needNotifySolarBirthday, birthdayFrom.needNotifySolarBirthday);
  EXPECT_EQ(stored->needNotifyLunarBirthday, birthdayFrom.needNotifyLunarBirthday);
  EXPECT_EQ(stored->lunarBirthdayShowFirst, birthdayFrom.lunarBirthdayShowFirst);
}

// Modes act as bits: 1 keeps the picture, 2 keeps the birthday settings, 3 keeps both. The lambda
// names each instance from its name field, e.g. .../KeepsBoth.
INSTANTIATE_TEST_SUITE_P(Modes, ContactsUpdate,
                         testing::Values(UpdateCase{"ReplacesAll", 0, false, false},
                                         UpdateCase{"KeepsPicture", 1, true, false},
                                         UpdateCase{"KeepsBirthday", 2, false, true},
                                         UpdateCase{"KeepsBoth", 3, true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ContactsObject, UpdateOfAPersonWithoutContactIsNotPositive) {
  const tcontacts_record contact = fullContact(personOf(6), "无", "0");
  // A person without a contact, the personOf(0) GUID and a null record all give a non-positive
  // result, and no contact is created.
  EXPECT_LE(contacts()->updateContact(bytesOf(personOf(6)), &contact, 0, 0, 0), 0);
  EXPECT_LE(contacts()->updateContact(bytesOf(personOf(0)), &contact, 0, 0, 0), 0);
  EXPECT_LE(contacts()->updateContact(bytesOf(personOf(6)), nullptr, 0, 0, 0), 0);
  EXPECT_EQ(contacts()->getContact(bytesOf(personOf(6)), 0), nullptr);
}

TEST_F(ContactsObject, DeleteRemovesTheContactOnce) {
  const tcontacts_record contact = fullContact(personOf(7), "删", "7");
  ASSERT_GT(contacts()->addContact(0, &contact, 0, 0, 0), 0);
  // The first delete returns 1; the second finds nothing and returns 0.
  EXPECT_EQ(contacts()->deleteContact(bytesOf(personOf(7)), 0, 0), 1);
  EXPECT_EQ(contacts()->getContact(bytesOf(personOf(7)), 0), nullptr);
  EXPECT_EQ(contacts()->deleteContact(bytesOf(personOf(7)), 0, 0), 0);
}

TEST_F(ContactsObject, FolderIsTheLibrarysMemberFolderOfThatGuid) {
  const GUID folderGuid = personOf(0x42);
  int64_t rootRight = 0;
  // The largest rightv in memberfoldertable is read first and passed to folder_add_record2.
  ASSERT_EQ(db()->execScalar64("SELECT MAX(rightv) FROM memberfoldertable", &rootRight), 1);
  int64_t folderIID = 0;
  ASSERT_GE(
      folder_add_record2(db(), "memberfoldertable", &folderGuid, "一班", "", rootRight, &folderIID),
      0);
  ASSERT_GT(folderIID, 0);
  // The folder found by its GUID carries the iid folder_add_record2 reported and is handed back
  // through releaseFolder.
  tcontacts_folder *folder = contacts()->getFolder(bytesOf(folderGuid));
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->iid, folderIID);
  contacts()->releaseFolder(folder);
  // An unknown folder GUID and a null pointer give nullptr.
  EXPECT_EQ(contacts()->getFolder(bytesOf(personOf(0x43))), nullptr);
  EXPECT_EQ(contacts()->getFolder(nullptr), nullptr);
}

TEST_F(ContactsObject, ForEachVisitsEveryContactInOrderAndStopsWhenAsked) {
  for (unsigned char person = 10; person < 13; ++person) {
    const std::string name = "孩子" + std::to_string(person);
    const tcontacts_record contact = fullContact(personOf(person), name.c_str(), "1");
    ASSERT_GT(contacts()->addContact(0, &contact, 0, 0, 0), 0);
  }
  struct Seen {
    std::vector<std::string> names;
    bool pictureSeen = false;
    size_t stopAfter = 99;
  } seen;
  // The visitor collects names and notes any picture; returning 1 once stopAfter names are
  // collected asks forEachContact to stop.
  const auto visit = [](void *context, const tcontacts_record *record) {
    auto *state = static_cast<Seen *>(context);
    state->names.emplace_back(record->name);
    state->pictureSeen = state->pictureSeen || record->pIcon != nullptr;
    return state->names.size() >= state->stopAfter ? 1 : 0;
  };
  // The three contacts come back in insertion order, none carrying a picture, and the return is
  // the count visited.
  EXPECT_EQ(contacts()->forEachContact(visit, &seen), 3);
  EXPECT_EQ(seen.names, (std::vector<std::string>{"孩子10", "孩子11", "孩子12"}));
  EXPECT_FALSE(seen.pictureSeen);
  seen = Seen{};
  seen.stopAfter = 2;
  // With stopAfter 2 the callback returns 1 on the second record, and that record is included in
  // the count of 2.
  EXPECT_EQ(contacts()->forEachContact(visit, &seen), 2);
  // A null callback is refused with -1.
  EXPECT_EQ(contacts()->forEachContact(nullptr, nullptr), -1);
}

TEST_F(ContactsObject, ContactsBelongToTheLibraryFileOpenOnTheConnection) {
  const tcontacts_record contact = fullContact(personOf(20), "第一馆", "1");
  ASSERT_GT(contacts()->addContact(0, &contact, 0, 0, 0), 0);
  // second.dat has a contacts table, but it is empty: the contact added to library.dat is not
  // found there and the walk visits 0 records.
  openLibrary("second.dat");
  EXPECT_EQ(contacts()->getContact(bytesOf(personOf(20)), 0), nullptr);
  EXPECT_EQ(contacts()->forEachContact([](void *, const tcontacts_record *) { return 0; }, nullptr),
            0);
  EXPECT_TRUE(db()->hasTable("contacts"));
  // Reopening library.dat finds the contact again.
  openLibrary("library.dat");
  const HeldContact back = contactOf(personOf(20));
  ASSERT_TRUE(back);
  EXPECT_STREQ(back->name, "第一馆");
}

TEST_F(ContactsObject, WithoutAnOpenLibraryFileEveryOperationFails) {
  // After closing and reopening orlix_db no library file is open, so adding gives -1, reading
  // gives nullptr and the walk gives -1.
  orlix_close_db();
  orlix_open_db();
  const tcontacts_record contact = fullContact(personOf(21), "无库", "1");
  EXPECT_EQ(contacts()->addContact(0, &contact, 0, 0, 0), -1);
  EXPECT_EQ(contacts()->getContact(bytesOf(personOf(21)), 0), nullptr);
  EXPECT_EQ(contacts()->forEachContact([](void *, const tcontacts_record *) { return 0; }, nullptr),
            -1);
}

TEST_F(ContactsObject, MembersOfALibraryWithoutContactsGetTheirsOnFirstUse) {
  // A library that ran without the component: members, no contacts table.
  openLibrary("older.dat");
  // The contacts table is dropped from older.dat, and two members are appended through the members
  // table object.
  exec("DROP TABLE IF EXISTS contacts");
  {
    // The Ref lives only in this block, so the members object is released before the file is
    // reopened.
    kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    for (unsigned char person : {0x51, 0x52}) {
      tmember_record member;
      member.personid = personOf(person);
      member.membername = person == 0x51 ? "老会员" : "另一个";
      member.telnumber = "13600000000";
      member.cardid = std::to_string(3000 + person);
      member.cardtype = 1;
      ASSERT_GE(members->append(&member, 0), 0);
    }
  }
  openLibrary("older.dat");
  // After reopening, the contacts table is still absent when checked, yet contactOf then returns a
  // contact built from the member row: its name and phone, with isMale and the solar card-end
  // reminder both 1.
  ASSERT_FALSE(db()->hasTable("contacts"));
  const HeldContact seeded = contactOf(personOf(0x51));
  ASSERT_TRUE(seeded);
  EXPECT_STREQ(seeded->name, "老会员");
  EXPECT_STREQ(seeded->telnumbers, "13600000000");
  EXPECT_EQ(seeded->isMale, 1);
  EXPECT_EQ(seeded->needNotifySolarEndTime, 1);
  // The walk visits 2 contacts, one for each appended member.
  EXPECT_EQ(contacts()->forEachContact([](void *, const tcontacts_record *) { return 0; }, nullptr),
            2);
  // The desk's edit of such a member then updates its contact.
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  // The member is read back by card id 3081 (3000 + 0x51).
  tmember_record member = *static_cast<const tmember_record *>(
      members->readRecordByCardID(std::to_string(3000 + 0x51).c_str()));
  tcontacts_record edited = *seeded;
  setText(edited.telnumbers, "13500000000");
  member.telnumber = "13500000000";
  // With flag 0, members_update_record returns 1 and writes the edited phone into the existing
  // contact.
  EXPECT_EQ(members_update_record(nullptr, member.IID, &member, &edited, 0, nullptr, 0,
                                  member.cardid.c_str()),
            1);
  EXPECT_STREQ(contactOf(personOf(0x51))->telnumbers, "13500000000");
}

TEST_F(ContactsObject, MemberAddedWithContactKeepsItUnderItsPersonGuid) {
  tcontacts_record contact = fullContact(personOf(0), "小芳", "13900000000");
  // The contact is passed with the personOf(0) GUID, yet it is stored under the personid the
  // member record received.
  const int64_t iid = addMember("小芳", "13900000000", "1001", &contact);
  ASSERT_GT(iid, 0) << getLastErrorText();
  const tmember_record member = memberAt(iid);
  const HeldContact stored = contactOf(member.personid);
  ASSERT_TRUE(stored);
  EXPECT_STREQ(stored->name, "小芳");
  EXPECT_STREQ(stored->telnumbers, "13900000000");
  EXPECT_EQ(stored->lunarBirthdayShowFirst, 1);
  EXPECT_EQ(stored->iconSize, contact.iconSize);
}

TEST_F(ContactsObject, MemberUpdateKeepsThePictureWhenAsked) {
  tcontacts_record contact = fullContact(personOf(0), "小林", "1");
  const int64_t iid = addMember("小林", "1", "1002", &contact);
  ASSERT_GT(iid, 0);
  tmember_record member = memberAt(iid);
  member.telnumber = "2";
  tcontacts_record edited = *contactOf(member.personid);
  setText(edited.telnumbers, "2");
  delete[] edited.pIcon;
  edited.pIcon = nullptr;
  // The edited contact has no picture, so only flag 2 can explain the stored picture size still
  // matching the original.
  edited.iconSize = 0;
  // Flag 2: the picture is kept; flag 8: the birthday settings are kept.
  ASSERT_EQ(members_update_record(nullptr, iid, &member, &edited, 2 | 8, nullptr, 0,
                                  member.cardid.c_str()),
            1)
      << getLastErrorText();
  const HeldContact stored = contactOf(member.personid);
  EXPECT_STREQ(stored->telnumbers, "2");
  EXPECT_EQ(stored->iconSize, contact.iconSize);
  EXPECT_EQ(memberAt(iid).telnumber, "2");
}

TEST_F(ContactsObject, MemberUpdateRecreatesAVanishedContactOnlyWithFlag4) {
  tcontacts_record contact = fullContact(personOf(0), "小周", "1");
  const int64_t iid = addMember("小周", "1", "1003", &contact);
  ASSERT_GT(iid, 0);
  tmember_record member = memberAt(iid);
  // Deleting the contact leaves the member without one.
  ASSERT_EQ(contacts()->deleteContact(bytesOf(member.personid), 0, 0), 1);
  // With flag 0, the update returns -3 and creates no contact; with flag 4 it returns 1 and the
  // contact exists again.
  EXPECT_EQ(
      members_update_record(nullptr, iid, &member, &contact, 0, nullptr, 0, member.cardid.c_str()),
      -3);
  EXPECT_FALSE(contactOf(member.personid));
  EXPECT_EQ(
      members_update_record(nullptr, iid, &member, &contact, 4, nullptr, 0, member.cardid.c_str()),
      1);
  EXPECT_TRUE(contactOf(member.personid));
}

TEST_F(ContactsObject, ContactChangesRollBackWithTheLibrarysTransaction) {
  // The contacts live in the library file: a transaction that rolls back
  // takes the member and its contact together.
  ASSERT_GE(db()->beginTransaction(), 1);
  tcontacts_record contact = fullContact(personOf(0), "小吴", "1");
  const int64_t iid = addMember("小吴", "1", "1004", &contact);
  ASSERT_GT(iid, 0);
  const GUID person = memberAt(iid).personid;
  ASSERT_TRUE(contactOf(person));
  db()->rollbackTransaction();
  // After the rollback the contact is gone, and memberAt returns a member with an empty
  // membername.
  EXPECT_FALSE(contactOf(person));
  EXPECT_EQ(memberAt(iid).membername, "");
}

} // namespace
