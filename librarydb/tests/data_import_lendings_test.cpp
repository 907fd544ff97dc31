// The lending state after an import: whatever the answers to the conflict
// questions and whatever the file says, every lent book has one open
// lending to an existing member who counts it, and the newest history row
// of each book decides whether it is lent.
#include "data_file_fixture.h"
#include "lending_invariants.h"

#include <functional>

using namespace data_file_test;

namespace {

// Events stamped with this value, or with kLater + 1 for a second event, become the newest history
// rows of their book, which the newest-row rule then follows.
constexpr uint64_t kLater = 0x7E0E00000000ull; // after every row of the fixture

// Builds an SQLite blob literal of 16 bytes: the first byte is first and the other fifteen are
// rest. For example, blob(0x61, 0x22) gives X'61' followed by fifteen '22' pairs, the same bytes
// as GUID text 6122…22.
std::string blob(unsigned char first, unsigned char rest) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text = "X'";
  for (int i = 0; i < 16; ++i) {
    const unsigned char byte = i == 0 ? first : rest;
    // High nibble first, then low nibble, in uppercase digits.
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text + "'";
}
// Member GUIDs end in 0x11 bytes and book GUIDs in 0x22, matching the GUID strings in the cases.
std::string member(unsigned char id) {
  return blob(id, 0x11);
}
std::string book(unsigned char id) {
  return blob(id, 0x22);
}
// A scalar subquery, so a book's IID can be used inside other statements by its GUID alone.
std::string bookIID(unsigned char id) {
  return "(SELECT IID FROM books WHERE bookguid=" + book(id) + ")";
}

class DataImportLendings : public DataFileFixture {
protected:
  void SetUp() override {
    DataFileFixture::SetUp();
    fillEveryKind();
    ASSERT_EQ(1, orlix_export_db_to_file(path_.c_str(), nullptr, nullptr)) << getLastErrorText();
  }

  // A lending and a return as the desk's operations write them.
  static void lend(unsigned char bookId, unsigned char memberId, uint64_t time) {
    // Clearing bit 0 of bookstatus marks the book as lent, which holderOf reads back. The same
    // statement names the borrower and counts one more lending.
    exec("UPDATE books SET bookstatus=bookstatus&~1,borrower=" + member(memberId) +
         ",brrowedtimes=brrowedtimes+1 WHERE bookguid=" + book(bookId));
    // The card id is "C00" plus memberId - 0x40, so member 0x42 gives C002. rtime is time + 0x100,
    // and action 0 with status 0 makes the row an open lending.
    exec("INSERT INTO his(bookid,borrower,cardid,action,status,eventtime,rtime,due,payment,"
         "description) VALUES(" +
         bookIID(bookId) + "," + member(memberId) + ",'C00" + std::to_string(memberId - 0x40) +
         "',0,0," + std::to_string(time) + "," + std::to_string(time + 0x100) + ",0,0,'借')");
    exec("UPDATE members SET borrowbooks=borrowbooks+1 WHERE personid=" + member(memberId));
  }
  static void giveBack(unsigned char bookId, uint64_t time) {
    // This must run first. It finds the member through books.borrower, which the last statement of
    // giveBack zeroes.
    exec("UPDATE members SET borrowbooks=borrowbooks-1 WHERE personid=(SELECT borrower FROM books "
         "WHERE bookguid=" +
         book(bookId) + ")");
    // Closes every history row of the book, not just the newest one.
    exec("UPDATE his SET status=1 WHERE bookid=" + bookIID(bookId));
    // The return row copies the borrower from the book row while it is still set, with action 1
    // and status 1.
    exec("INSERT INTO his(bookid,borrower,cardid,action,status,eventtime,rtime,due,payment,"
         "description) SELECT IID,borrower,'C001',1,1," +
         std::to_string(time) + ",0,0,0,'还' FROM books WHERE bookguid=" + book(bookId));
    // Setting bit 0 puts the book back on the shelf, and the borrower is cleared to 16 zero bytes.
    exec("UPDATE books SET bookstatus=bookstatus|1,borrower=zeroblob(16) WHERE bookguid=" +
         book(bookId));
  }
  // "shelf", or the GUID text of the member the book is lent to.
  static std::string holderOf(unsigned char bookId) {
    // hex() yields uppercase text, comparable to the GUID strings of the cases. Any result other
    // than exactly one row reads as "no such book".
    const auto found = rows("SELECT CASE WHEN bookstatus&1 THEN 'shelf' ELSE hex(borrower) END "
                            "FROM books WHERE bookguid=" +
                            book(bookId));
    return found.size() == 1 ? found.front() : "no such book";
  }

  std::string path_ = file("package.xml");
};

struct tlendingcase {
  const char *name;
  std::function<void()> change; // to the live library after the export
  int answer;                   // to every conflict question
  unsigned char book;
  std::string holder; // of the book afterwards
};

TEST_F(DataImportLendings, LiveAndFileLendingsSettleByTheNewestRow) {
  const std::string member41 = "41111111111111111111111111111111";
  const std::string member42 = "42111111111111111111111111111111";
  // Paired cases differ only in the answer, yet expect the same holder: the newest history row
  // decides, not the answer to the conflict question.
  const tlendingcase cases[] = {
      {"lent since the package, answered replace", [] { lend(0x62, 0x42, kLater); }, 1, 0x62,
       member42},
      {"lent since the package, answered keep", [] { lend(0x62, 0x42, kLater); }, 0, 0x62,
       member42},
      {"returned since the package, answered replace", [] { giveBack(0x61, kLater); }, 1, 0x61,
       "shelf"},
      {"returned and lent to another since, answered replace",
       [] {
         giveBack(0x61, kLater);
         lend(0x61, 0x42, kLater + 1);
       },
       1, 0x61, member42},
      {"the package's lending missing here, answered replace",
       [] {
         // The book's history is wiped, the book shelved and every count zeroed, so the library is
         // consistent before the import. The file's lending then brings back member 41 whichever
         // answer is given.
         exec("DELETE FROM his WHERE bookid=" + bookIID(0x61));
         exec("UPDATE books SET bookstatus=1,borrower=zeroblob(16) WHERE bookguid=" + book(0x61));
         exec("UPDATE members SET borrowbooks=0");
       },
       1, 0x61, member41},
      {"the package's lending missing here, answered keep",
       [] {
         exec("DELETE FROM his WHERE bookid=" + bookIID(0x61));
         exec("UPDATE books SET bookstatus=1,borrower=zeroblob(16) WHERE bookguid=" + book(0x61));
         exec("UPDATE members SET borrowbooks=0");
       },
       0, 0x61, member41},
  };
  for (const tlendingcase &c : cases) {
    SCOPED_TRACE(c.name);
    openLibrary(std::string("lending-") + c.name + ".dat");
    // The first import brings the file's records in; the change that follows makes the live
    // library differ from the file.
    ASSERT_EQ(1, orlix_import_data_from_file(path_.c_str(), nullptr)) << getLastErrorText();
    c.change();
    // Checked before the second import, so any violation found afterwards comes from the import
    // itself.
    ASSERT_EQ(orlix_test::lendingViolations(), orlix_test::tlendingviolations::none())
        << "the library before the import";
    tasked asked;
    asked.conflictAnswer = c.answer;
    const KEL_ImportCallbacks callbacks = callbacksOf(asked);
    EXPECT_EQ(1, orlix_import_data_from_file(path_.c_str(), &callbacks)) << getLastErrorText();
    EXPECT_EQ(orlix_test::lendingViolations(), orlix_test::tlendingviolations::none());
    EXPECT_EQ(c.holder, holderOf(c.book));
    // The questions about records that carry lendings state the rule.
    for (const std::u16string &question : asked.conflicts) {
      const std::string text = utf8(question);
      const bool carries = text.find("书籍记录") != std::string::npos ||
                           text.find("会员记录") != std::string::npos ||
                           text.find("借阅历史记录") != std::string::npos;
      // Equality runs both ways: questions about book, member or history records must carry the
      // sentence, and no other question may.
      EXPECT_EQ(carries, text.find("借阅状态不随本次选择改变") != std::string::npos) << text;
    }
  }
}

TEST_F(DataImportLendings, ARestoreAfterALostDiskBringsTheFilesLendings) {
  // An empty library, so every lending comes from the file.
  openLibrary("lost-disk.dat");
  tasked asked;
  const KEL_ImportCallbacks callbacks = callbacksOf(asked);
  ASSERT_EQ(1, orlix_import_data_from_file(path_.c_str(), &callbacks)) << getLastErrorText();
  EXPECT_EQ(orlix_test::lendingViolations(), orlix_test::tlendingviolations::none());
  EXPECT_EQ("41111111111111111111111111111111", holderOf(0x61));
  // Member 41 counts exactly one book, the lending of book 0x61.
  EXPECT_EQ(1, scalar("SELECT borrowbooks FROM members WHERE personid=" + member(0x41)));
  EXPECT_TRUE(asked.notices.empty()) << "a whole file needs no repair";
}

struct tfilecase {
  const char *name;
  std::string from; // text of the exported file replaced
  std::string to;
  unsigned char book;
  std::string holder;
};

TEST_F(DataImportLendings, AFileWhoseLendingsContradictThemselvesIsReadByTheRuleAndSaysSo) {
  const std::string xml = kel_test::readFile(path_);
  // lent and openLoan tell the two borrower attributes apart by what follows them, owner= or
  // action="0". Each replacement below hits only the first match. The last case puts a second open
  // lending, to member 42, in front of member 41's.
  const std::string lent = "borrower=\"41111111111111111111111111111111\" owner=";
  const std::string openLoan = "borrower=\"41111111111111111111111111111111\" action=\"0\"";
  const std::string book64 = "bookguid=\"64222222222222222222222222222222\"";
  const tfilecase cases[] = {
      // The book names another borrower than its open lending: the lending decides.
      {"lent to a member who does not exist", lent,
       "borrower=\"7F111111111111111111111111111111\" owner=", 0x61,
       "41111111111111111111111111111111"},
      {"open lending to a member who does not exist", openLoan,
       "borrower=\"7F111111111111111111111111111111\" action=\"0\"", 0x61, "shelf"},
      {"a count of books kept that lies", "borrowbooks=\"1\"", "borrowbooks=\"5\"", 0x61,
       "41111111111111111111111111111111"},
      {"lent with no open lending", book64,
       book64 + " bookstatus=\"0\" borrower=\"42111111111111111111111111111111\"", 0x64, "shelf"},
      {"two open lendings of one book, the newer to another member",
       "<hisrecord cardid=\"C001\" borrower=\"41111111111111111111111111111111\" action=\"0\"",
       "<hisrecord cardid=\"C002\" borrower=\"42111111111111111111111111111111\" action=\"0\" "
       "status=\"0\" eventTime=\"0x7e0c00000003\"/><hisrecord cardid=\"C001\" "
       "borrower=\"41111111111111111111111111111111\" action=\"0\"",
       0x61, "42111111111111111111111111111111"},
  };
  // The serial gives each case its own file and library name.
  int serial = 0;
  for (const tfilecase &c : cases) {
    SCOPED_TRACE(c.name);
    std::string changed = xml;
    const auto at = changed.find(c.from);
    ASSERT_NE(std::string::npos, at);
    changed.replace(at, c.from.size(), c.to);
    const std::string path = file("contradicting" + std::to_string(++serial) + ".xml");
    ASSERT_TRUE(kel_test::writeFile(path, changed));
    ::symlink((path_ + ".datas").c_str(), (path + ".datas").c_str());
    openLibrary("contradicting" + std::to_string(serial) + ".dat");
    tasked asked;
    const KEL_ImportCallbacks callbacks = callbacksOf(asked);
    ASSERT_EQ(1, orlix_import_data_from_file(path.c_str(), &callbacks)) << getLastErrorText();
    EXPECT_EQ(orlix_test::lendingViolations(), orlix_test::tlendingviolations::none());
    EXPECT_EQ(c.holder, holderOf(c.book));
    // Each contradiction is repaired with exactly one notice, saying the lending state was
    // corrected from the lending records.
    ASSERT_EQ(1u, asked.notices.size());
    EXPECT_NE(std::string::npos, utf8(asked.notices.front()).find("已按借阅记录修正借阅状态"))
        << utf8(asked.notices.front());
  }
}

} // namespace
