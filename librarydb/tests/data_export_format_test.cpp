// The bytes of the data file and the export's failures: the file is an
// interchange format, so its exact text is checked.
#include "data_file_expected.h"
#include "data_file_fixture.h"

#include <sys/stat.h>

using namespace data_file_test;

namespace {

// Writes each byte of the GUID, in memory order, as two uppercase hex digits, high half first. A
// byte 0x3A gives "3A", and the 16-byte GUID gives 32 characters.
std::string hexOf(const GUID &guid) {
  static const char digits[] = "0123456789ABCDEF";
  const auto *bytes = reinterpret_cast<const unsigned char *>(&guid);
  std::string text;
  for (std::size_t i = 0; i < sizeof guid; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

class DataExportFormat : public DataFileFixture {
protected:
  // One record of each kind with most values left at their defaults.
  void fillSmallLibrary() {
    // Empties these tables first so the export writes only the records added below.
    exec("DELETE FROM productsettings");
    exec("DELETE FROM cardtypes");
    exec("DELETE FROM producttypes");
    exec("DELETE FROM logtb");
    tcardtypesTable cardtypes(db());
    tcardtype_record cardtype;
    cardtype.IID = 2;
    cardtype.defaultNumber = 0;
    cardtype.defaultDuration = 0;
    cardtype.typeName = "空卡";
    // append returns the IID, so the card type is stored as 2 and the product type as 5. The
    // setting and the members below refer to these IIDs.
    ASSERT_EQ(2, cardtypes.append(&cardtype, 1));
    tproducttypesTable producttypes(db());
    tproducttype_record product;
    product.IID = 5;
    product.price = 300;
    product.status = 1; // never written
    product.typeName = "故事会";
    product.description = "a\"b";
    ASSERT_EQ(5, producttypes.append(&product, 1));
    tproductsettingsTable settings(db());
    tproductsetting_record setting;
    setting.cardtype = 2;
    setting.producttypeid = 5;
    ASSERT_GT(settings.append(&setting, 1), 0);

    tmembersTable members(db());
    tmember_record first;
    first.membername = "甲";
    first.cardid = "K1";
    first.cardtype = 2;
    first.personid = guidOf(0x41);
    const int64_t firstIID = members.append(&first, 1);
    ASSERT_GT(firstIID, 0);
    tmember_record second;
    second.membername = "乙";
    second.cardtype = 2;
    second.cardRemainTimes = 3;
    second.deposit = 50;
    second.personid = guidOf(0x42);
    // The second member is filed in a folder, so the export writes it inside a folder element
    // instead of at the top level.
    second.folderid = addFolder("memberfoldertable", "班", 0, 0, 0x31);
    ASSERT_GT(members.append(&second, 1), 0);

    tconsumesTable consumes(db());
    tconsume_record consume;
    // The consumption is tied to the first member's IID, so it is written nested under that
    // member.
    consume.memberid = firstIID;
    consume.cardid = "K1";
    consume.consumetype = CONSUME_TYPE_PRODUCT;
    // Times are written as lowercase hex with a 0x prefix, as the expected "0x7e0b00000001" shows.
    consume.consumetime = 0x7E0B00000001ull;
    ASSERT_GT(consumes.append(&consume, 1), 0);

    tbooksTable books(db());
    tbook_record book;
    book.bookname = "书";
    book.bookguid = guidOf(0x61, 0x22);
    book.bookstatus = 1;
    book.price = 1205;
    const int64_t bookIID = books.append(&book, 1);
    ASSERT_GT(bookIID, 0);
    thisTable history(db());
    t_his_record lending;
    lending.bookid = bookIID;
    lending.cardid = "K1";
    // borrower reuses the first member's GUID, so the history line names member1.
    lending.borrower = guidOf(0x41);
    lending.action = 1;
    lending.status = 1;
    lending.eventtime = 1;
    ASSERT_GT(history.append(&lending, 1), 0);

    tlogTable logs(db());
    tlog_record log;
    log.logtype = 2;
    log.logtime = 0x7E0D00000000ull;
    log.description = "启动 & <退出>";
    // The description holds &, < and >, which the export must write as entities.
    ASSERT_GT(logs.append(&log, 0), 0);
  }
};

TEST_F(DataExportFormat, SmallLibraryIsWrittenByteForByte) {
  fillSmallLibrary();
  const std::string path = file("small.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr)) << getLastErrorText();
  const std::string member1 = "41111111111111111111111111111111";
  const std::string member2 = "42111111111111111111111111111111";
  const std::string folder = "31F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0";
  const std::string book = "61222222222222222222222222222222";
  // Some defaults are left out: the member without a card ID has no cardid attribute, and the card
  // type has no number or duration. Remaining times and deposit are written even at 0. A value
  // holding a double quote is wrapped in single quotes. The books list ends with a tag folder that
  // this fill never adds, whose GUID is tag_folderGUID.
  const std::string expected =
      "<?xml version='1.0' encoding='utf-8' ?>\n"
      "<cardtypes>\n"
      "\t<cardtype cardtypetype=\"2\" typename=\"空卡\"/>\n"
      "</cardtypes>\n"
      "<producttypes>\n"
      "\t<producttype productid=\"5\" price=\"300\" description='a\"b' typename=\"故事会\"/>\n"
      "</producttypes>\n"
      "<productSettings>\n"
      "\t<productsetting cardtype=\"2\" productid=\"5\"/>\n"
      "</productSettings>\n"
      "<members>\n"
      "\t<member guid=\"" +
      member1 +
      "\" name=\"甲\" cardid=\"K1\" cardtypeid=\"2\" "
      "cardRemainTimes=\"0\" deposit=\"0\">\n"
      "\t\t<consumes>\n"
      "\t\t\t<consume consumetime=\"0x7e0b00000001\"/>\n"
      "\t\t</consumes>\n"
      "\t</member>\n"
      "\t<folder name=\"班\" guid=\"" +
      folder +
      "\">\n"
      "\t\t<member guid=\"" +
      member2 +
      "\" name=\"乙\" cardtypeid=\"2\" cardRemainTimes=\"3\" "
      "deposit=\"50\"/>\n"
      "\t</folder>\n"
      "</members>\n"
      "<books>\n"
      "\t<book bookguid=\"" +
      book +
      "\" bookname=\"书\" price=\"1205\">\n"
      "\t\t<borrowhis>\n"
      "\t\t\t<hisrecord cardid=\"K1\" borrower=\"" +
      member1 +
      "\" eventTime=\"0x1\"/>\n"
      "\t\t</borrowhis>\n"
      "\t</book>\n"
      "\t<folder name=\"标签\" data=\"1\" guid=\"" +
      hexOf(tag_folderGUID) +
      "\"/>\n"
      "</books>\n"
      "<logs>\n"
      "\t<l t=\"2\" d=\"启动 &amp; &lt;退出&gt;\" w=\"0x7e0d00000000\"/>\n"
      "</logs>\n"
      "\n"; // the printer closes the document with an empty line
  EXPECT_EQ(expected, kel_test::readFile(path));
  struct stat info {};
  // With no pictures or attachments, no path + ".datas" companion folder may exist, so stat must
  // fail.
  EXPECT_NE(0, ::stat((path + ".datas").c_str(), &info)) << "no companion folder without files";
}

TEST_F(DataExportFormat, EveryKindIsWrittenByteForByte) {
  fillEveryKind();
  const std::string path = file("every.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr)) << getLastErrorText();
  // The whole output is compared against the reference text kEveryKindDataFile.
  EXPECT_EQ(kEveryKindDataFile, kel_test::readFile(path));
}

TEST_F(DataExportFormat, TaggedBooksAreListedUnderEachTagAndWrittenOnce) {
  fillEveryKind();
  const std::string path = file("tags.xml");
  ASSERT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr));
  const std::string xml = kel_test::readFile(path);
  const std::string first = "61222222222222222222222222222222";
  const auto count = [&](const std::string &text) {
    int found = 0;
    // Each search restarts one past the last hit, so overlapping occurrences are counted too.
    for (auto at = xml.find(text); at != std::string::npos; at = xml.find(text, at + 1))
      ++found;
    return found;
  };
  // The tagged book's own record is written once, and its GUID is listed once under the tag.
  EXPECT_EQ(1, count("bookguid=\"" + first + "\""));
  EXPECT_EQ(1, count("<tagbookguid>" + first + "</tagbookguid>"));
  // The book filed in the tag folder itself is not lost.
  EXPECT_EQ(1, count("bookname=\"大卫不可以\""));
  EXPECT_EQ(1, count("positionid=\"1099511627876\""));
  EXPECT_EQ(1, count("<consume payment=")); // the product consumption without type 0x20000 bits
  EXPECT_EQ(1, count("consumetype=\"0\"")); // a type of 0 is written
  EXPECT_EQ(1, count("consumetype=\"131075\"")); // product type 3
  // No book carries a bookstatus="1" attribute, although the small library's book has status 1 and
  // is written without one.
  EXPECT_EQ(0, count("bookstatus=\"1\""));
  EXPECT_EQ(1, count("due=\"14\""));
}

// Progress context: stopAt is the call count at which the callback starts asking for a stop.
struct tprogressstop {
  int stopAt;
  int calls = 0;
};

int stopProgress(intptr_t context, const char16_t *, const char16_t *, int, int, int) {
  auto *stop = reinterpret_cast<tprogressstop *>(context);
  // Counts the calls and returns 1 from the stopAt-th call onward, which asks the export to
  // cancel.
  return ++stop->calls >= stop->stopAt ? 1 : 0;
}

TEST_F(DataExportFormat, CancelInsideAFolderWritesNoFile) {
  fillEveryKind();
  tprogressstop stop{3}; // the first member of a folder
  const KEL_ExportCallbacks callbacks = {reinterpret_cast<intptr_t>(&stop), stopProgress, nullptr};
  const std::string path = file("cancel.xml");
  // A cancelled export returns -1, sets the cancelled code and leaves no data file at the path.
  EXPECT_EQ(-1, orlix_export_db_to_file(path.c_str(), &callbacks, nullptr));
  EXPECT_EQ(KEL_ERROR_CANCELLED, getLastErrorCode());
  struct stat info {};
  EXPECT_NE(0, ::stat(path.c_str(), &info));
}

// The pictures are written into a new folder that takes the old one's
// place: whatever stood in the old companion folder is not in the way.
TEST_F(DataExportFormat, AnOldCompanionFolderInTheWayIsReplaced) {
  fillEveryKind();
  struct tcase {
    const char *blocker; // a plain file where the sub-folder must go
  } cases[] = {{"attachs"}, {"bookicons"}};
  for (const tcase &c : cases) {
    SCOPED_TRACE(c.blocker);
    const std::string path = file(std::string("blocked-") + c.blocker + ".xml");
    // Creates the companion folder beforehand with a plain file where a sub-folder the export
    // needs must go.
    ASSERT_EQ(0, ::mkdir((path + ".datas").c_str(), 0700));
    ASSERT_TRUE(kel_test::writeFile(path + ".datas/" + c.blocker, "not a folder"));
    EXPECT_EQ(1, orlix_export_db_to_file(path.c_str(), nullptr, nullptr)) << getLastErrorText();
    struct stat info {};
    ASSERT_EQ(0, ::stat((path + ".datas/" + c.blocker).c_str(), &info));
    // After the export, the blocker's name must be a directory, showing that the old folder was
    // replaced rather than reused.
    EXPECT_TRUE(S_ISDIR(info.st_mode));
  }
}

TEST_F(DataExportFormat, UnwritableDataFileFails) {
  // The parent folders do not exist, so the file cannot be created. The export returns -1 and
  // leaves a nonzero error code.
  EXPECT_EQ(-1, orlix_export_db_to_file(file("missing/folder/x.xml").c_str(), nullptr, nullptr));
  EXPECT_NE(0, getLastErrorCode());
}

} // namespace
