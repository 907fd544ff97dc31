/*
 * Checks the deletion calls for books, members, book categories and configuration records on a
 * library filled by the circulation fixture. Each call either deletes every requested record with
 * what hangs off it, such as attachments, sub-categories and their books, and answers the count,
 * or, when any record is in use, deletes nothing and answers RECORDS_DELETE_IN_USE with the
 * records or counts that block it. The in-use check runs when the deletion runs. It sees another
 * connection's committed lending, fails at once while that connection holds the file and the busy
 * timeout is zero, and leaves a caller's open transaction standing. The configuration cases run as
 * one parameterised test over a table of prepared uses.
 */
#include "orlix_db/record_deletion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "circulation_fixture.h"
#include "kel_db/folder_table.h"
#include "kel_db/transaction.h"
#include "named_cases.h"
#include "orlix_db/circulation.h"

namespace {

using orlix_test::PrintTo;
using namespace circulation_test;

// The card end time of the members added here, and the due time of every lending made by lend.
constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);
constexpr uint64_t kDue = at(2026, 3, 24, 10, 0, 0);

// The fixture, with the helpers the case tables use.
class RecordsDeleteTest : public LibraryFixture {
public:
  using LibraryDatabaseFixture::exec;
  using LibraryDatabaseFixture::scalar;
  using LibraryFixture::addMember;
};

int64_t bookCount() {
  return RecordsDeleteTest::scalar("SELECT count(*) FROM books");
}

// Deletes the books; the answer with the lent ones it named.
struct BooksAnswer {
  // The number deleted on success, otherwise one of the RECORDS_DELETE_ results.
  int result;
  std::vector<int64_t> lent;
};
// The lent buffer gets one slot per requested book, the most the call can name, and is trimmed to
// the count the call writes.
BooksAnswer deleteBooks(const std::vector<int64_t> &iids) {
  std::vector<int64_t> lent(iids.size(), 0);
  int lentCount = -1;
  const int result = books_delete_records(iids.data(), int(iids.size()), lent.data(), &lentCount);
  lent.resize(size_t(lentCount));
  return {result, lent};
}

// Lends the book to the member with the given seed, on card id C followed by that number, due at
// kDue and dated kNow.
int lend(unsigned char member, int64_t book) {
  const GUID person = guidOf(member);
  const std::string card = "C" + std::to_string(member);
  return book_borrow(&book, 1, kDue, &person, card.c_str(), "", kNow);
}

// Two of three shelf books go: the answer counts 2 and names no lent book, the attachment of the
// first goes with it, and the third stays.
TEST_F(RecordsDeleteTest, BooksOnTheShelfGoWithTheirTagsAndPictures) {
  const int64_t first = addBook("one");
  const int64_t second = addBook("two");
  const int64_t kept = addBook("three");
  exec("INSERT INTO attachs(assigniid, fdatatype, data) VALUES(" + std::to_string(first) +
       ", 1, x'01')");
  const BooksAnswer answer = deleteBooks({first, second});
  EXPECT_EQ(2, answer.result);
  EXPECT_TRUE(answer.lent.empty());
  EXPECT_EQ(std::vector<std::string>{std::to_string(kept)}, rows("SELECT IID FROM books"));
  EXPECT_EQ(0, scalar("SELECT count(*) FROM attachs"));
}

TEST_F(RecordsDeleteTest, ALentBookRefusesTheWholeRequestAndNamesIt) {
  const tmember_record reader = addMember(1, kMonthCard, kJuneEnd, 0, 1);
  const int64_t onShelf = addBook("one");
  const int64_t lent = addBook("lent", &reader.personid);
  const Snapshot before = snapshot();
  // One lent book in the request is enough: nothing is deleted, not even the shelf book, and only
  // the lent one is named.
  const BooksAnswer answer = deleteBooks({onShelf, lent});
  EXPECT_EQ(RECORDS_DELETE_IN_USE, answer.result);
  EXPECT_EQ(std::vector<int64_t>{lent}, answer.lent);
  EXPECT_EQ(snapshot(), before);
}

// The desk reads its list, the librarian asks to delete a book, and the book
// is lent before the deletion runs: the deletion sees the lending.
TEST_F(RecordsDeleteTest, ABookLentAfterTheListWasReadIsNotDeleted) {
  addMember(1, kMonthCard, kJuneEnd);
  const int64_t book = addBook("one");
  const std::vector<int64_t> listed = {book}; // on the shelf when listed
  ASSERT_EQ(BORROW_DONE, lend(1, book));
  // The list was read before the lending, yet the check at deletion time refuses it, and the
  // member's borrowbooks count of 1 is untouched.
  const BooksAnswer answer = deleteBooks(listed);
  EXPECT_EQ(RECORDS_DELETE_IN_USE, answer.result);
  EXPECT_EQ(listed, answer.lent);
  EXPECT_EQ(1, bookCount());
  EXPECT_EQ(1, scalar("SELECT borrowbooks FROM members"));
}

// Another program lends the book while the deletion would run: the deletion
// cannot start its check until the lending is committed, and then refuses.
TEST_F(RecordsDeleteTest, ALendingOfAnotherConnectionHoldsTheDeletionBackUntilItIsStored) {
  const int64_t book = addBook("one");
  CppSQLite3DB other;
  ASSERT_EQ(1, other.open(databasePath().c_str(), passPhrase().c_str()));
  ASSERT_GT(other.beginTransaction(), 0);
  // The other connection marks the book lent, with bookstatus 0, inside an open transaction, so it
  // holds the file for writing.
  ASSERT_EQ(1, other.execUpdate(
                   ("UPDATE books SET bookstatus=0 WHERE IID=" + std::to_string(book)).c_str()));
  // With no busy wait, the deletion meets the other connection's hold at once and answers
  // RECORDS_DELETE_FAILED instead of waiting.
  db()->setBusyTimeout(0);

  EXPECT_EQ(RECORDS_DELETE_FAILED, deleteBooks({book}).result);
  EXPECT_EQ(1, bookCount());

  ASSERT_TRUE(other.commitTransaction());
  other.close();
  // After the commit the deletion reads bookstatus 0 and names the book as lent.
  const BooksAnswer answer = deleteBooks({book});
  EXPECT_EQ(RECORDS_DELETE_IN_USE, answer.result);
  EXPECT_EQ(std::vector<int64_t>{book}, answer.lent);
  EXPECT_EQ(1, bookCount());
}

TEST_F(RecordsDeleteTest, ARefusalInsideTheCallersTransactionLeavesItsWorkStanding) {
  const tmember_record reader = addMember(1, kMonthCard, kJuneEnd, 0, 1);
  const int64_t lent = addBook("lent", &reader.personid);
  {
    // The caller's transaction adds a book; the refused deletion inside it must not roll that work
    // back, so both books are there after the commit.
    ttransactionScope scope(db());
    addBook("kept");
    EXPECT_EQ(RECORDS_DELETE_IN_USE, deleteBooks({lent}).result);
    ASSERT_TRUE(scope.commit());
  }
  EXPECT_EQ(2, bookCount());
}

TEST_F(RecordsDeleteTest, MembersWithoutBooksGoAndHoldersRefuseTheWholeRequest) {
  const tmember_record free1 = addMember(1, kMonthCard, kJuneEnd);
  // Member 2 is added as holding books; members 1 and 3 hold none.
  const tmember_record holder = addMember(2, kMonthCard, kJuneEnd, 0, 2);
  const tmember_record free2 = addMember(3, kMonthCard, kJuneEnd);
  const std::vector<int64_t> all = {free1.IID, holder.IID, free2.IID};
  std::vector<int64_t> holders(all.size(), 0);
  int holderCount = -1;
  // The whole request is refused, only the holder is written to the buffer, and all three members
  // stay.
  EXPECT_EQ(RECORDS_DELETE_IN_USE,
            members_delete_records(all.data(), int(all.size()), holders.data(), &holderCount));
  EXPECT_EQ(1, holderCount);
  EXPECT_EQ(holder.IID, holders[0]);
  EXPECT_EQ(3, scalar("SELECT count(*) FROM members"));

  const std::vector<int64_t> free = {free1.IID, free2.IID};
  // Without the holder the two free members go; the holder buffer may be null when no holder is
  // named, and the count is set to 0.
  EXPECT_EQ(2, members_delete_records(free.data(), int(free.size()), nullptr, &holderCount));
  EXPECT_EQ(0, holderCount);
  EXPECT_EQ(std::vector<std::string>{std::to_string(holder.IID)}, rows("SELECT IID FROM members"));
}

TEST_F(RecordsDeleteTest, CallsWithoutRecordsAreRefused) {
  const int64_t none = 9999;
  // A null IID array or a zero count is refused as bad arguments with KEL_ERROR_INVALID_PARAMS; an
  // IID that names no record, 9999 here, fails instead.
  orlix_test::expectAnswer(books_delete_records(nullptr, 1, nullptr, nullptr),
                           {RECORDS_DELETE_BAD_ARGUMENTS, KEL_ERROR_INVALID_PARAMS});
  orlix_test::expectAnswer(members_delete_records(&none, 0, nullptr, nullptr),
                           {RECORDS_DELETE_BAD_ARGUMENTS, KEL_ERROR_INVALID_PARAMS});
  EXPECT_EQ(RECORDS_DELETE_FAILED, members_delete_records(&none, 1, nullptr, nullptr));
  EXPECT_EQ(RECORDS_DELETE_FAILED, cardtypes_delete_records(&none, 1, nullptr, nullptr));
}

// A category "A" holding "A1" (and "A1a" below it), with a book in A and one
// in A1a, beside a category "B" with a book of its own.
class CategoryDeleteTest : public RecordsDeleteTest {
protected:
  // Builds A, A1 under A, A1a under A1, and B in the book folder table, then files one book each
  // in A, A1a and B and gives the A1a book an attachment: a nested book, an attachment and an
  // outside category.
  void SetUp() override {
    RecordsDeleteTest::SetUp();
    // A fatal failure in the base SetUp leaves no library to fill.
    if (HasFatalFailure()) return;
    tfoldertable_interface *made = create_com_bookfolder_table_obj();
    auto &folders = *static_cast<tfoldertable *>(made);
    const int64_t a = addFolderTo(folders, "A");
    const int64_t a1 = addFolderTo(folders, "A1", a);
    const int64_t a1a = addFolderTo(folders, "A1a", a1);
    const int64_t b = addFolderTo(folders, "B");
    // The deletion is called by GUID, so A's GUID is read back from its row; if the read fails,
    // categoryA_ stays null.
    if (const auto *folderA = static_cast<const tfoldertable_record *>(folders.readRecord(a)))
      categoryA_ = folderA->guid;
    destroy_com_bookfolder_table_obj(made);
    fileBook(addBook("in A"), a);
    inA1a_ = addBook("in A1a");
    fileBook(inA1a_, a1a);
    fileBook(addBook("in B"), b);
    exec("INSERT INTO attachs(assigniid, fdatatype, data) VALUES(" + std::to_string(inA1a_) +
         ", 1, x'01')");
  }
  // Files the book by writing its folder IID straight into the books row.
  static void fileBook(int64_t book, int64_t folder) {
    exec("UPDATE books SET folderid=" + std::to_string(folder) +
         " WHERE IID=" + std::to_string(book));
  }
  GUID categoryA_{}; // the null GUID until A is read
  int64_t inA1a_ = 0;
};

TEST_F(CategoryDeleteTest, TheCategoryGoesWithItsSubCategoriesAndTheirBooksAndSaysHowMany) {
  // Every field starts at -1, so the checks show the call wrote each one: two books (A and A1a),
  // two sub-categories (A1 and A1a), none lent.
  tcategory_deletion report{-1, -1, -1};
  EXPECT_EQ(1, books_delete_category(&categoryA_, &report));
  EXPECT_EQ(2, report.books);
  EXPECT_EQ(2, report.subcategories);
  EXPECT_EQ(0, report.lentBooks);
  // Only B's book stays, no folder whose name starts with A is left, and the A1a book's attachment
  // went with it.
  EXPECT_EQ(std::vector<std::string>{"in B"}, rows("SELECT bookname FROM books"));
  EXPECT_EQ(0, scalar("SELECT count(*) FROM ffolder WHERE fname LIKE 'A%'"));
  EXPECT_EQ(0, scalar("SELECT count(*) FROM attachs"));
}

TEST_F(CategoryDeleteTest, ABookLentFromASubCategoryKeepsEverything) {
  addMember(1, kMonthCard, kJuneEnd);
  ASSERT_EQ(BORROW_DONE, lend(1, inA1a_));
  const Snapshot before = snapshot();
  const int64_t folders = scalar("SELECT count(*) FROM ffolder");
  tcategory_deletion report{};
  // The lending two levels down refuses the whole category: one lent book is reported, and no
  // book, folder or other row changes.
  EXPECT_EQ(RECORDS_DELETE_IN_USE, books_delete_category(&categoryA_, &report));
  EXPECT_EQ(1, report.lentBooks);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(folders, scalar("SELECT count(*) FROM ffolder"));
}

TEST_F(CategoryDeleteTest, AnUnknownFolderIsRefused) {
  const GUID unknown = guidOf(77);
  // A GUID of no folder is refused as bad arguments with KEL_ERROR_FOLDER_NOT_FOUND; a null report
  // is accepted, and all three books stay.
  orlix_test::expectAnswer(books_delete_category(&unknown, nullptr),
                           {RECORDS_DELETE_BAD_ARGUMENTS, KEL_ERROR_FOLDER_NOT_FOUND});
  EXPECT_EQ(3, bookCount());
}

// A configuration record, what uses it, and the counts the deletion reports.
struct ConfigCase {
  const char *name;
  // The CONFIG_ kind; rowsOf also uses it as an index into its three table names, so it must be 0,
  // 1 or 2.
  int kind;
  int64_t (*prepare)(); // files the uses; the record's IID
  // The expected usage counts in the order configuration_usage reports them; any count above 0
  // makes the record in use.
  int64_t counts[3];
};

// The IID of the product setting for a product type and card type pair, read straight from the
// table.
int64_t settingOf(int product, int64_t cardtype) {
  return RecordsDeleteTest::scalar(
      "SELECT IID FROM productsettings WHERE producttypeid=" + std::to_string(product) +
      " AND cardtype=" + std::to_string(cardtype));
}

// Adds a member with the seed and card type, then appends a deposit row for the product with left
// units remaining and the given expiry; append's answer is returned as the row's IID.
int64_t allowanceOf(unsigned char seed, int64_t cardtype, int product, int left, uint64_t expiry) {
  const tmember_record member = RecordsDeleteTest::addMember(seed, cardtype, kJuneEnd);
  const tdeposit_record row =
      ledger_test::allowanceRow(member.IID, member.cardid, product, 5, left, expiry);
  tdepositTable_interface *table = create_com_deposittable_obj();
  const int64_t iid = table->append(&row, 1);
  destroy_com_deposittable_obj(table);
  return iid;
}

// Appends one consumption row for member 1 on card C1, dated kNow, with the product type ORed into
// the low bits of its third value; the append must answer above 0.
void consumeOf(int product) {
  const tconsume_record row = ledger_test::consumeRow(1, "C1", 131072u | unsigned(product), kNow);
  tconsumestable_interface *table = create_com_consumestable_obj();
  EXPECT_GT(table->append(&row, 1), 0);
  destroy_com_consumestable_obj(table);
}

class ConfigDeleteTest : public RecordsDeleteTest, public testing::WithParamInterface<ConfigCase> {
protected:
  // Runs the kind's deletion for one IID; only product settings take the time, since whether an
  // allowance still counts depends on it, e.g. one expiring at kNow no longer does.
  static int deleteRecord(int kind, int64_t iid, tconfig_usage *inUse, int *inUseCount) {
    switch (kind) {
    case CONFIG_CARDTYPE:
      return cardtypes_delete_records(&iid, 1, inUse, inUseCount);
    case CONFIG_PRODUCTTYPE:
      return producttypes_delete_records(&iid, 1, inUse, inUseCount);
    default:
      return productsettings_delete_records(&iid, 1, kNow, inUse, inUseCount);
    }
  }
  static int64_t rowsOf(int kind) {
    static const char *const tables[] = {"cardtypes", "producttypes", "productsettings"};
    return scalar(std::string("SELECT count(*) FROM ") + tables[kind]);
  }
};

// Counts the uses with configuration_usage, which answers 1 when any count is above 0, then
// deletes: a used record is refused with exactly one usage entry repeating those counts and its
// row kept, and an unused one goes with the in-use count set to 0.
TEST_P(ConfigDeleteTest, ARecordInUseIsKeptWithItsCountsAndAnUnusedOneGoes) {
  const ConfigCase &c = GetParam();
  const int64_t iid = c.prepare();
  const bool used = c.counts[0] + c.counts[1] + c.counts[2] > 0;

  tconfig_usage usage{};
  EXPECT_EQ(used ? 1 : 0, configuration_usage(c.kind, iid, kNow, &usage));
  EXPECT_EQ(iid, usage.IID);
  EXPECT_EQ(std::vector<int64_t>(c.counts, c.counts + 3),
            std::vector<int64_t>(usage.counts, usage.counts + 3));

  const int64_t rowsBefore = rowsOf(c.kind);
  tconfig_usage inUse{};
  int inUseCount = -1;
  const int result = deleteRecord(c.kind, iid, &inUse, &inUseCount);
  if (used) {
    EXPECT_EQ(RECORDS_DELETE_IN_USE, result);
    EXPECT_EQ(1, inUseCount);
    EXPECT_EQ(iid, inUse.IID);
    EXPECT_EQ(std::vector<int64_t>(c.counts, c.counts + 3),
              std::vector<int64_t>(inUse.counts, inUse.counts + 3));
    EXPECT_EQ(rowsBefore, rowsOf(c.kind));
  } else {
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, inUseCount);
    EXPECT_EQ(rowsBefore - 1, rowsOf(c.kind));
  }
}

// Each prepare files its uses and returns the IID to delete; uses already in the fixture count
// too, e.g. the card type case adds only a member yet expects a second use from a setting.
const ConfigCase kConfigCases[] = {
    {"CardTypeHeldByAMemberAndASetting",
     CONFIG_CARDTYPE,
     [] {
       RecordsDeleteTest::addMember(1, kMonthCard, kJuneEnd);
       return int64_t{kMonthCard};
     },
     {1, 1, 0}},
    {"UnusedCardType", CONFIG_CARDTYPE, [] { return int64_t{kDayCard}; }, {0, 0, 0}},
    {"ProductTypeOfASettingAnAllowanceAndAConsumption",
     CONFIG_PRODUCTTYPE,
     [] {
       allowanceOf(1, kUsesCard, kCraftHour, 1, kJuneEnd);
       consumeOf(kCraftHour);
       return int64_t{kCraftHour};
     },
     {1, 1, 1}},
    {"ProductTypeWithOnlyAConsumptionOfAnotherProduct",
     CONFIG_PRODUCTTYPE,
     [] {
       // With the craft-hour settings removed, a consumption of story hour is the only use left,
       // and it counts nothing for craft hour.
       RecordsDeleteTest::exec("DELETE FROM productsettings WHERE producttypeid=" +
                               std::to_string(kCraftHour));
       consumeOf(kStoryHour);
       return int64_t{kCraftHour};
     },
     {0, 0, 0}},
    {"SettingWithAnOpenAllowance",
     CONFIG_PRODUCTSETTING,
     [] {
       allowanceOf(1, kUsesCard, kCraftHour, 1, kJuneEnd);
       return settingOf(kCraftHour, kUsesCard);
     },
     {1, 0, 0}},
    {"SettingWhoseAllowancesAreUsedUpOrExpired",
     CONFIG_PRODUCTSETTING,
     [] {
       // An allowance used up with 0 left, one that expires at kNow and one on another card type:
       // none of them keeps the setting in use.
       allowanceOf(1, kUsesCard, kCraftHour, 0, kJuneEnd);
       allowanceOf(2, kUsesCard, kCraftHour, 3, kNow);
       allowanceOf(3, kMonthCard, kCraftHour, 3, kJuneEnd); // another card type
       return settingOf(kCraftHour, kUsesCard);
     },
     {0, 0, 0}},
};

// CaseName gives each instance the name of its case.
INSTANTIATE_TEST_SUITE_P(Cases, ConfigDeleteTest, testing::ValuesIn(kConfigCases),
                         orlix_test::CaseName{});

} // namespace
