/*
 * Tests filing and removing books and members together with their pictures, contacts and folders,
 * through books_add_record, books_delete_fullrecord, members_add_record, members_update_record and
 * orlix_delete_group. Pictures are attachs rows that point back to their owner through assigniid.
 * Each refusal compares a snapshot of the five circulation tables plus attachs, and where contacts
 * are involved the contacts count, before and after the call, so a refused call must leave no
 * book, member, picture or contact behind. kRefuseAttachments adds a trigger that makes storing
 * pictures fail, and this reaches the late failure paths.
 */
#include "orlix_db/circulation.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "circulation_fixture.h"
#include "contacts_component/test_contacts_component.h"
#include "kel_db/folder_exports.h"
#include "named_cases.h"
#include "orlix_db/contacts.h"

namespace {

using orlix_test::PrintTo;
using namespace circulation_test;

constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);
// The trigger aborts every insert into attachs; the cases that use it expect
// KEL_ERROR_ATTACHS_NOT_ADDED.
constexpr char kRefuseAttachments[] =
    "CREATE TRIGGER refuse BEFORE INSERT ON attachs BEGIN SELECT RAISE(ABORT, 'refused'); END";

tattachs_record picture(int kind, const std::string &name, std::vector<unsigned char> data) {
  tattachs_record record;
  record.fdatatype = kind;
  record.attachname = name;
  record.data = std::move(data);
  record.assigniid = 777; // replaced by the owner's IID
  return record;
}

// A book on the shelf, with no folder set; distinct seeds give distinct GUIDs.
tbook_record newBook(const std::string &title, unsigned char seed) {
  tbook_record book;
  book.bookname = title;
  book.bookguid = guidOf(seed);
  book.bookstatus = BOOK_STATUS_IN_LIBRARY;
  return book;
}

class RecordsTest : public LibraryFixture {
protected:
  // attachs becomes a sixth table in the snapshot, so pictures are compared as well.
  static Snapshot snapshotWithPictures() {
    Snapshot shot = snapshot();
    shot.tables.push_back(dumpTable(db(), "attachs"));
    return shot;
  }

  // A book folder below the root, with its IID.
  static int64_t addBookFolder(const GUID &guid, const char *name) {
    const int64_t rootRight = scalar("SELECT rightv FROM ffolder WHERE leftv=1");
    int64_t iid = -1;
    EXPECT_GT(folder_add_record2(db(), "ffolder", &guid, name, name, rootRight, &iid), 0);
    return iid;
  }

  // -1 stands for no contacts object; a before/after comparison then compares -1 with -1.
  static int contactCount() {
    auto *contacts = static_cast<ttestcontacts_interface *>(getContactsObject());
    return contacts != nullptr ? contacts->contactCount() : -1;
  }
};

// With returnIID 0 the answer is BOOK_ADD_DONE rather than an IID, so the IID is read back as
// MAX(IID). With returnIID 1 the answer is the IID itself, one above the first.
TEST_F(RecordsTest, NewBookKeepsItsPicturesUnderItsOwnIID) {
  const tattachs_record cover = picture(ATTACH_OWNER_BOOK, "cover.jpg", {1, 2, 3});
  const tbook_record book = newBook("picture book", 1);
  EXPECT_EQ(books_add_record(0, &book, 0, &cover, 1), BOOK_ADD_DONE) << errorText();
  const int64_t bookIID = scalar("SELECT MAX(IID) FROM books");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM attachs WHERE fdatatype=1 AND assigniid=" +
                   std::to_string(bookIID)),
            1);

  const tbook_record second = newBook("second", 2);
  const int64_t secondIID = books_add_record(0, &second, 1, &cover, 1);
  EXPECT_EQ(secondIID, bookIID + 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM attachs WHERE assigniid=" + std::to_string(secondIID)), 1);
}

TEST_F(RecordsTest, NewBookGoesIntoAnExistingFolder) {
  const int64_t folder = addBookFolder(guidOf(50), "picture books");
  const tbook_record book = newBook("filed", 1);
  // The book's folderid column must hold the folder's IID.
  const int64_t iid = books_add_record(folder, &book, 1, nullptr, 0);
  ASSERT_GT(iid, 0);
  EXPECT_EQ(scalar("SELECT folderid FROM books WHERE IID=" + std::to_string(iid)), folder);
}

// bookstatus overrides newBook's shelved status. refuseAttachments installs the attachs trigger
// before the snapshot is taken.
struct BookRefusal {
  const char *name;
  int64_t folder;
  int bookstatus;
  std::vector<tattachs_record> pictures;
  bool refuseAttachments;
  orlix_test::Answer expected;
};

class BookRefusalTest : public RecordsTest, public testing::WithParamInterface<BookRefusal> {};

TEST_P(BookRefusalTest, AddsNothing) {
  const BookRefusal &c = GetParam();
  if (c.refuseAttachments) {
    ASSERT_GE(db()->execUpdate(kRefuseAttachments), 0);
  }
  tbook_record book = newBook("refused", 1);
  book.bookstatus = c.bookstatus;
  const Snapshot before = snapshotWithPictures();
  orlix_test::expectAnswer(
      books_add_record(c.folder, &book, 0, c.pictures.data(), static_cast<int>(c.pictures.size())),
      c.expected);
  EXPECT_EQ(snapshotWithPictures(), before);
}

// In PictureOfAMember the first picture is valid, yet the one member photo refuses the whole add
// and no picture is stored.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, BookRefusalTest,
    testing::Values(
        BookRefusal{
            "NotInTheLibrary", 0, 0, {}, false, {BOOK_ADD_NOT_IN_LIBRARY, KEL_ERROR_BOOK_STATE}},
        BookRefusal{"UnknownFolder", 999, 1, {}, false, {BOOK_ADD_NO_FOLDER, KEL_ERROR_NONE}},
        BookRefusal{"PictureOfAMember",
                    0,
                    1,
                    {picture(ATTACH_OWNER_BOOK, "a", {1}), picture(ATTACH_OWNER_MEMBER, "b", {2})},
                    false,
                    {BOOK_ADD_ATTACHS_REFUSED, KEL_ERROR_ATTACH_KIND}},
        BookRefusal{"PictureWithoutData",
                    0,
                    1,
                    {picture(ATTACH_OWNER_BOOK, "a", {})},
                    false,
                    {BOOK_ADD_ATTACHS_REFUSED, KEL_ERROR_ATTACH_NO_DATA}},
        BookRefusal{"PictureNotStored",
                    0,
                    1,
                    {picture(ATTACH_OWNER_BOOK, "a", {1})},
                    true,
                    {BOOK_ADD_ATTACHS_REFUSED, KEL_ERROR_ATTACHS_NOT_ADDED}}),
    orlix_test::CaseName());

// A null record is refused before anything else is read.
TEST_F(RecordsTest, AddBookWithoutRecordIsRefused) {
  EXPECT_EQ(books_add_record(0, nullptr, 0, nullptr, 0), BOOK_ADD_NO_RECORD);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_PARAMS);
}

// Both books share one picture record, yet each add stores its own attachs row. Deleting the first
// removes only the row under its IID, and deleting the same IID again still answers
// BOOK_DELETE_DONE.
TEST_F(RecordsTest, DeletingABookTakesItsPicturesOnly) {
  const tattachs_record cover = picture(ATTACH_OWNER_BOOK, "cover.jpg", {1, 2, 3});
  const tbook_record first = newBook("first", 1), second = newBook("second", 2);
  const int64_t firstIID = books_add_record(0, &first, 1, &cover, 1);
  const int64_t secondIID = books_add_record(0, &second, 1, &cover, 1);
  ASSERT_GT(secondIID, 0);
  EXPECT_EQ(books_delete_fullrecord(firstIID), BOOK_DELETE_DONE);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM books"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM attachs WHERE assigniid=" + std::to_string(firstIID)), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM attachs WHERE assigniid=" + std::to_string(secondIID)), 1);
  EXPECT_EQ(books_delete_fullrecord(firstIID), BOOK_DELETE_DONE);
}

// personid is left unset; the member test checks that members_add_record stores a nonzero GUID.
tmember_record newMember(const std::string &name, const std::string &card) {
  tmember_record member;
  member.membername = name;
  member.cardid = card;
  member.cardtype = kMonthCard;
  member.cardendtime = kJuneEnd;
  return member;
}

// Both texts come from duplicateText, and the update test frees telnumbers with delete[] before
// replacing it.
tcontacts_record contactOf(const tmember_record &member) {
  tcontacts_record contact;
  contact.name = tcontacts_record::duplicateText(member.membername.c_str());
  contact.telnumbers = tcontacts_record::duplicateText(member.telnumber.c_str());
  return contact;
}

TEST_F(RecordsTest, NewMemberGetsAGUIDAContactAndPhotos) {
  const tmember_record member = newMember("小明", "M1");
  const tcontacts_record contact = contactOf(member);
  const tattachs_record photo = picture(ATTACH_OWNER_MEMBER, "photo.jpg", {9, 9});
  const int contactsBefore = contactCount();
  // The answer is the new member's IID, and the photo must be stored under that IID.
  const int64_t iid = members_add_record(nullptr, &member, 1, 0, &contact, &photo, 1);
  ASSERT_GT(iid, 0) << errorText();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM members WHERE personid<>zeroblob(16) AND IID=" +
                   std::to_string(iid)),
            1);
  EXPECT_EQ(
      scalar("SELECT COUNT(*) FROM attachs WHERE fdatatype=2 AND assigniid=" + std::to_string(iid)),
      1);
  EXPECT_EQ(contactCount(), contactsBefore + 1);
}

struct MemberRefusal {
  const char *name;
  const char *membername;
  int64_t cardtype;
  std::vector<tattachs_record> photos;
  bool duplicateCard;
  orlix_test::Answer expected;
};

class MemberRefusalTest : public RecordsTest, public testing::WithParamInterface<MemberRefusal> {};

// The member holding "C1" is filed before the snapshot, so only the refused call is compared.
TEST_P(MemberRefusalTest, AddsNeitherMemberNorContact) {
  const MemberRefusal &c = GetParam();
  if (c.duplicateCard) addMember(1, kMonthCard, kJuneEnd); // holds card "C1"
  tmember_record member = newMember(c.membername, "C1");
  member.cardtype = c.cardtype;
  const tcontacts_record contact = contactOf(member);
  const int contactsBefore = contactCount();
  const Snapshot before = snapshotWithPictures();
  orlix_test::expectAnswer(members_add_record(nullptr, &member, 1, 0, &contact, c.photos.data(),
                                              static_cast<int>(c.photos.size())),
                           c.expected);
  EXPECT_EQ(snapshotWithPictures(), before);
  EXPECT_EQ(contactCount(), contactsBefore);
}

// In every case the contacts count stays the same. This holds even for CardNumberTaken, where the
// refusal comes from storing the member row (KEL_ERROR_DB_OPERATION).
INSTANTIATE_TEST_SUITE_P(
    Scenarios, MemberRefusalTest,
    testing::Values(MemberRefusal{"NoName",
                                  "",
                                  kMonthCard,
                                  {},
                                  false,
                                  {MEMBER_ADD_INVALID_RECORD, KEL_ERROR_INVALID_RECORD}},
                    MemberRefusal{"UnknownCardType",
                                  "小红",
                                  42,
                                  {},
                                  false,
                                  {MEMBER_ADD_INVALID_RECORD, KEL_ERROR_INVALID_RECORD}},
                    MemberRefusal{"PhotoOfABook",
                                  "小红",
                                  kMonthCard,
                                  {picture(ATTACH_OWNER_BOOK, "p", {1})},
                                  false,
                                  {MEMBER_ADD_CONTACT_REFUSED, KEL_ERROR_ATTACH_OPERATION}},
                    MemberRefusal{"CardNumberTaken",
                                  "小红",
                                  kMonthCard,
                                  {},
                                  true,
                                  {MEMBER_ADD_NOT_STORED, KEL_ERROR_DB_OPERATION}}),
    orlix_test::CaseName());

TEST_F(RecordsTest, UpdateChangesTheMemberAndCarriesTheCardNumberOver) {
  const tmember_record member = addMember(1, kMonthCard, kJuneEnd);
  const GUID other = guidOf(2);
  const int64_t book = addBook("lent", &other);
  ASSERT_GT(book, 0);
  // A history row with card 'C1' inserted directly; passing "C1" as the old card moves this row to
  // the new card "C1-new".
  ASSERT_GE(db()->execUpdate("INSERT INTO his VALUES(NULL,1,zeroblob(16),'C1',0,0,1,2,0,0,NULL)"),
            1);
  tmember_record changed = member;
  changed.membername = "renamed";
  changed.cardid = "C1-new";
  tcontacts_record contact = contactOf(changed);
  // The buffer from duplicateText is freed before the pointer is replaced, so the record holds
  // only the new buffer.
  delete[] contact.telnumbers;
  contact.telnumbers = tcontacts_record::duplicateText("555");
  const tattachs_record photo = picture(ATTACH_OWNER_MEMBER, "photo.jpg", {9});
  ASSERT_EQ(members_update_record(nullptr, member.IID, &changed, &contact,
                                  MEMBER_UPDATE_ATTACHMENTS | MEMBER_UPDATE_ADD_CONTACT, &photo, 1,
                                  "C1"),
            1)
      << errorText();
  // The stored telnumber is "555", the number from the contact and not from changed.
  const tmember_record stored = storedMember(member.personid);
  EXPECT_EQ(stored.membername, "renamed");
  EXPECT_EQ(stored.telnumber, "555");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM his WHERE cardid='C1-new'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM attachs WHERE fdatatype=2 AND assigniid=" +
                   std::to_string(member.IID)),
            1);
}

// All refusals are compared with the same snapshot, so each earlier call also changed nothing. The
// trigger is created after the snapshot; a trigger is not part of any dumped table.
TEST_F(RecordsTest, UpdateRefusalsLeaveTheMemberAsItWas) {
  const tmember_record member = addMember(1, kMonthCard, kJuneEnd);
  tmember_record changed = member;
  changed.membername = "renamed";
  const tcontacts_record contact = contactOf(changed);
  const unsigned flags = MEMBER_UPDATE_ATTACHMENTS | MEMBER_UPDATE_ADD_CONTACT;
  const tattachs_record bookPicture = picture(ATTACH_OWNER_BOOK, "p", {1});
  const tattachs_record photo = picture(ATTACH_OWNER_MEMBER, "p", {1});
  const Snapshot before = snapshotWithPictures();

  // A book picture given as a member photo: -6 with KEL_ERROR_ATTACH_OPERATION.
  EXPECT_EQ(
      members_update_record(nullptr, member.IID, &changed, &contact, flags, &bookPicture, 1, "C1"),
      -6);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_ATTACH_OPERATION);
  EXPECT_EQ(snapshotWithPictures(), before);

  EXPECT_EQ(members_update_record(nullptr, 9999, &changed, &contact, flags, nullptr, 0, "C1"),
            MEMBER_CHANGE_NOT_STORED);
  EXPECT_EQ(snapshotWithPictures(), before);

  ASSERT_GE(db()->execUpdate(kRefuseAttachments), 0);
  // With the trigger in place, storing a valid photo fails: -5, and the renamed member is not
  // kept.
  EXPECT_EQ(members_update_record(nullptr, member.IID, &changed, &contact, flags, &photo, 1, "C1"),
            -5);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_ATTACHS_NOT_ADDED);
  EXPECT_EQ(snapshotWithPictures(), before);

  tmember_record nameless = changed;
  nameless.membername.clear();
  // An empty name gives -2, even with no flags and no photos.
  EXPECT_EQ(members_update_record(nullptr, member.IID, &nameless, &contact, 0, nullptr, 0, "C1"),
            -2);
  EXPECT_EQ(snapshotWithPictures(), before);
}

TEST_F(RecordsTest, DeletingABookFolderWithItsBooks) {
  const int64_t folder = addBookFolder(guidOf(50), "to go");
  const int64_t kept = addBookFolder(guidOf(51), "to stay");
  const tbook_record a = newBook("a", 1), b = newBook("b", 2), c = newBook("c", 3);
  ASSERT_GT(books_add_record(folder, &a, 1, nullptr, 0), 0);
  ASSERT_GT(books_add_record(folder, &b, 1, nullptr, 0), 0);
  ASSERT_GT(books_add_record(kept, &c, 1, nullptr, 0), 0);
  const GUID folderGUID = guidOf(50);
  // With its books, deleting the folder answers 2, the two books filed in it; the book in the
  // other folder stays, and the folder row is gone.
  EXPECT_EQ(orlix_delete_group(DELETE_GROUP_BOOKS, &folderGUID, 1), 2) << errorText();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM books"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM ffolder WHERE IID=" + std::to_string(folder)), 0);
}

TEST_F(RecordsTest, DeletingAFolderWithoutItsBooksKeepsThem) {
  const int64_t folder = addBookFolder(guidOf(50), "to go");
  const tbook_record a = newBook("a", 1);
  ASSERT_GT(books_add_record(folder, &a, 1, nullptr, 0), 0);
  const GUID folderGUID = guidOf(50);
  // Without its books, the answer is 0 and the book remains.
  EXPECT_EQ(orlix_delete_group(DELETE_GROUP_BOOKS, &folderGUID, 0), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM books"), 1);
}

TEST_F(RecordsTest, DeleteGroupRefusesUnknownFoldersAndKinds) {
  const GUID unknown = guidOf(77);
  const Snapshot before = snapshotWithPictures();
  EXPECT_EQ(orlix_delete_group(DELETE_GROUP_BOOKS, &unknown, 1), GROUP_DELETE_UNKNOWN);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_FOLDER_NOT_FOUND);
  EXPECT_EQ(orlix_delete_group(DELETE_GROUP_MEMBERS, &unknown, 1), GROUP_DELETE_UNKNOWN);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_FOLDER_NOT_FOUND);
  // Kind 5 is neither DELETE_GROUP_BOOKS nor DELETE_GROUP_MEMBERS; only its answer is checked, not
  // its error code.
  EXPECT_EQ(orlix_delete_group(5, &unknown, 1), GROUP_DELETE_UNKNOWN);
  EXPECT_EQ(snapshotWithPictures(), before);
}

} // namespace
