// Nothing is reported that was not saved: every write family of the library
// runs while another program holds the library file (or the engine's commit
// hook says no), and answers with its failure result and the error state,
// leaving the file as it was. Once the file is free, the same call succeeds,
// so each case shows a write that would have been stored.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>

#include "circulation_fixture.h"
#include "kel_common/error_codes.h"
#include "kel_common/strings_wide.h"
#include "kel_db/ref.h"
#include "kel_test/refused_write.h"
#include "orlix_db/account.h"
#include "orlix_db/app_objects.h"
#include "orlix_db/circulation.h"
#include "orlix_db/csv_import.h"
#include "orlix_db/data_file.h"
#include "orlix_db/operation_results.h"
#include "orlix_db/settings.h"

namespace {

using namespace circulation_test;
using kel_test::RefusalCause;

constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);
constexpr uint64_t kDue = at(2026, 3, 24, 10, 0, 0);

// What the writes work on: a member holding one book, a book on the shelf, a
// book folder with a book in it, a data file and a CSV file that each add a
// book.
struct Library {
  tmember_record member;
  int64_t onShelf = 0;
  int64_t lent = 0;
  GUID folderGUID{};
  std::string dataFile;
  std::string csvFile;
};

// One write of the library and what it answers when refused: at the commit
// (every write ran) and at its first write (the begin was refused).
struct WriteCase {
  const char *name;
  int64_t (*write)(const Library &);
  int64_t commitRefused;
  int64_t writeRefused;
};

int64_t lend(const Library &l) {
  return book_borrow(&l.onShelf, 1, kDue, &l.member.personid, l.member.cardid.c_str(), "", kNow);
}

int64_t takeBack(const Library &l) {
  return book_return(&l.lent, 1, &l.member.personid, l.member.cardid.c_str(), "");
}

int64_t charge(const Library &l) {
  int payment = 0, units = 0, uses = 0;
  TDateTime end;
  if (account_charge_recommendvalues(&l.member, &payment, &units, &uses, &end, 0) != 1) return -100;
  return account_charge(&l.member.personid, l.member.cardid.c_str(), payment, units, end.asUInt64(),
                        0, "");
}

int64_t consume(const Library &l) {
  tproduct_consumeitem item{};
  item.producttypeid = kStoryHour;
  item.quantity = 1;
  return product_consume(&item, 1, &l.member, l.member.cardtype, l.member.cardid.c_str(), kNow, "");
}

int64_t addBook(const Library &) {
  tbook_record book;
  book.bookname = "新书";
  book.bookstatus = BOOK_STATUS_IN_LIBRARY;
  book.bookguid = guidOf(0x71);
  return books_add_record(0, &book, 0, nullptr, 0);
}

int64_t deleteBook(const Library &l) {
  return books_delete_fullrecord(l.onShelf);
}

int64_t addMember(const Library &) {
  tmember_record member;
  member.membername = "新会员";
  member.cardid = "C900";
  member.cardtype = kMonthCard;
  member.cardendtime = kJuneEnd;
  return members_add_record(nullptr, &member, 1, 0, nullptr, nullptr, 0);
}

int64_t changeMember(const Library &l) {
  tmember_record changed = l.member;
  changed.membername = "改名";
  changed.cardid = "C901";
  // Adds the member's contact entry where a contacts component keeps them;
  // a refused change takes it back.
  return members_update_record(nullptr, l.member.IID, &changed, nullptr, MEMBER_UPDATE_ADD_CONTACT,
                               nullptr, 0, l.member.cardid.c_str());
}

int64_t deleteFolderWithBooks(const Library &l) {
  return orlix_delete_group(DELETE_GROUP_BOOKS, &l.folderGUID, 1);
}

int64_t appendCardType(const Library &) {
  tcardtype_record type;
  type.typeName = "周卡";
  type.defaultNumber = 1;
  type.defaultDuration = 7;
  tcardtypestable_interface *table = create_com_cardtypestable_obj();
  const int64_t result = table->append(&type, 1);
  destroy_com_cardtypestable_obj(table);
  return result;
}

int64_t changeMemberRow(const Library &l) {
  tmember_record changed = l.member;
  changed.cardid = "C902";
  tmemberstable_interface *table = create_com_memberstable_obj();
  const int64_t result = table->updateRecord(l.member.IID, &changed, l.member.cardid.c_str());
  destroy_com_memberstable_obj(table);
  return result;
}

int64_t deleteBookRows(const Library &l) {
  const int64_t books[] = {l.onShelf, l.lent};
  tbookstable_interface *table = create_com_bookstable_obj();
  const int64_t result = table->deleteByIIDs(books, 2);
  destroy_com_bookstable_obj(table);
  return result;
}

int64_t importDataFile(const Library &l) {
  return orlix_import_data_from_file(l.dataFile.c_str(), nullptr);
}

int64_t importCsv(const Library &l) {
  return orlix_import_books_from_csv(l.csvFile.c_str(), 1, nullptr);
}

int64_t importThroughBackupComponent(const Library &l) {
  kel::db::Ref<TIBackUpRestoreComponet> component(
      dynamic_cast<TIBackUpRestoreComponet *>(createInterfaceObject(u"brcomponet", 0)));
  if (component == nullptr) return -100;
  TWideString path;
  path.FromUTF8(l.dataFile.c_str());
  return component->importData(path.GetBuffer(), nullptr);
}

const WriteCase kWrites[] = {
    {"Borrow", lend, BORROW_BOOK_NOT_CHANGED, BORROW_BOOK_NOT_CHANGED},
    {"Return", takeBack, RETURN_BOOK_NOT_CHANGED, RETURN_BOOK_NOT_CHANGED},
    {"Charge", charge, CHARGE_NOT_STORED, CHARGE_NOT_STORED},
    {"Consume", consume, CONSUME_NOT_RECORDED, CONSUME_ALLOWANCE_NOT_STORED},
    {"AddBook", addBook, BOOK_ADD_NO_RECORD, BOOK_ADD_NO_RECORD},
    {"DeleteBook", deleteBook, BOOK_DELETE_FAILED, BOOK_DELETE_FAILED},
    {"AddMember", addMember, MEMBER_ADD_NOT_STORED, MEMBER_ADD_NOT_STORED},
    {"ChangeMember", changeMember, MEMBER_CHANGE_NOT_STORED, MEMBER_CHANGE_NOT_STORED},
    {"DeleteBookFolder", deleteFolderWithBooks, GROUP_DELETE_FAILED, GROUP_DELETE_FAILED},
    {"TableAppend", appendCardType, -1, -1},
    {"TableUpdate", changeMemberRow, -1, -1},
    {"TableDelete", deleteBookRows, -1, -1},
    {"DataFileImport", importDataFile, -1, -1},
    {"CsvImport", importCsv, -2, -2},
    {"BackupComponentImport", importThroughBackupComponent, -1, -1},
};

class RefusedLibraryWrite
    : public LibraryFixture,
      public testing::WithParamInterface<std::tuple<WriteCase, RefusalCause>> {
protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    if (HasFatalFailure()) return;
    library_.member = addMember(7, kMonthCard, kJuneEnd, 0, 1);
    library_.onShelf = LibraryFixture::addBook("在架");
    library_.lent = LibraryFixture::addBook("借出", &library_.member.personid);
    addAllowance(library_.member, kStoryHour, 4, 4, kJuneEnd);

    tfoldertable folders(db(), "ffolder");
    const int64_t folder = addFolderTo(folders, "旧书");
    library_.folderGUID =
        static_cast<const tfoldertable_record *>(folders.readRecord(folder))->guid;
    const int64_t inFolder = LibraryFixture::addBook("旧书一");
    exec("UPDATE books SET folderid=" + std::to_string(folder) +
         " WHERE IID=" + std::to_string(inFolder));

    // The data file holds a book the library then loses, so that importing
    // it writes.
    const int64_t exported = LibraryFixture::addBook("导出");
    library_.dataFile = file("library.xml");
    ASSERT_EQ(1, orlix_export_db_to_file(library_.dataFile.c_str(), nullptr, nullptr));
    ASSERT_EQ(BOOK_DELETE_DONE, books_delete_fullrecord(exported));

    library_.csvFile = file("books.csv");
    std::ofstream(library_.csvFile) << "书架,号,编号,ISBN,书名\n"
                                       "A1,1,L-901,9787533257303,晚安月亮\n"
                                       "A1,2,L-902,9787533255407,猜猜我有多爱你\n";

    // The backup component opens the library its settings name.
    torlix_settings *settings = create_com_orlix_settings_obj();
    TWideString path, phrase;
    path.FromUTF8(databasePath().c_str());
    phrase.FromUTF8(kPassPhrase);
    ASSERT_EQ(1, settings->setDBFileName(path.GetBuffer()));
    ASSERT_EQ(1, settings->setDBPassword(phrase.GetBuffer()));
    destroy_orlix_settings_obj(settings);
  }

  std::string content() const { return kel_test::databaseContent(databasePath(), kPassPhrase); }

  Library library_;
};

TEST_P(RefusedLibraryWrite, FailsWithTheErrorStateAndLeavesTheFileUnchanged) {
  const auto &[write, cause] = GetParam();
  const std::string before = content();
  int64_t result = 0;
  {
    kel_test::RefusedWrite refusal(db(), cause, databasePath(), kPassPhrase);
    if (!refusal.applies()) GTEST_SKIP() << "a WAL file lets a reader and a writer go on together";
    result = write.write(library_);
    EXPECT_EQ(0, db()->transactionDepth());
  }
  if (kel_test::refusedAtCommit(cause)) {
    EXPECT_EQ(write.commitRefused, result);
    EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode()) << errorText();
  } else {
    EXPECT_EQ(write.writeRefused, result);
    EXPECT_NE(0, getLastErrorCode());
  }
  EXPECT_EQ(before, content());

  // Free again (and with the library's own hooks back), the write is stored.
  openLibrary("library.dat");
  EXPECT_GE(write.write(library_), 1) << errorText();
  EXPECT_NE(before, content());
}

INSTANTIATE_TEST_SUITE_P(
    Families, RefusedLibraryWrite,
    testing::Combine(testing::ValuesIn(kWrites),
                     testing::Values(RefusalCause::writerHoldsFile, RefusalCause::readerHoldsFile,
                                     RefusalCause::commitHookRefuses)),
    [](const testing::TestParamInfo<std::tuple<WriteCase, RefusalCause>> &info) {
      return std::string(std::get<0>(info.param).name) +
             kel_test::refusalName(std::get<1>(info.param));
    });

} // namespace
