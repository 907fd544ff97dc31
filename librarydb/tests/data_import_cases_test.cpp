// The import's answers to conflicts, its identifier maps and its order rules.
#include "data_file_fixture.h"

#include <unistd.h>

using namespace data_file_test;

namespace {

// Fixture that fills the library with every record kind and exports it to cases.xml before each
// test. Each test then imports a file whose records match what the fixture stored.
class DataImportCases : public DataFileFixture {
protected:
  void SetUp() override {
    DataFileFixture::SetUp();
    fillEveryKind();
    // A failed export stops the test before it runs and shows the library's last error text.
    ASSERT_EQ(1, orlix_export_db_to_file(path_.c_str(), nullptr, nullptr)) << getLastErrorText();
  }
  std::string path_ = file("cases.xml");
};

// One row of the conflict table. A first import fills a new library, the change is made, and the
// same file is imported again with one fixed answer to every question.
struct tconflictcase {
  const char *name;
  const char *change;     // made to the library after the export
  int answer;             // to every conflict question
  int result;             // of the import
  const char *probe;      // query read after the import
  const char *afterwards; // its expected value
  int mask;               // of the first question
};

TEST_F(DataImportCases, ConflictAnswers) {
  // The case names set what is expected. Answers 0 and 1 keep or replace the stored record.
  // Answers 3 and 4, and answer 2 where insert is not offered, end the import with -1 and leave
  // the change in place.
  const tconflictcase cases[] = {
      {"member kept", "UPDATE members SET telnumber='999' WHERE membername='王小明'", 0, 1,
       "SELECT telnumber FROM members WHERE membername='王小明'", "999", 47},
      {"member replaced", "UPDATE members SET telnumber='999' WHERE membername='王小明'", 1, 1,
       "SELECT telnumber FROM members WHERE membername='王小明'", "138 0000 0000", 47},
      {"member cancelled", "UPDATE members SET telnumber='999' WHERE membername='王小明'", 3, -1,
       "SELECT telnumber FROM members WHERE membername='王小明'", "999", 47},
      {"merge is not offered", "UPDATE members SET telnumber='999' WHERE membername='王小明'", 4,
       -1, "SELECT telnumber FROM members WHERE membername='王小明'", "999", 47},
      {"card type replaced", "UPDATE cardtypes SET account=1 WHERE IID=7", 1, 1,
       "SELECT account FROM cardtypes WHERE IID=7", "305", 47},
      {"setting: insert is not offered", "UPDATE productsettings SET quantity=1 WHERE cardtype=7",
       2, -1, "SELECT quantity FROM productsettings WHERE cardtype=7", "1", 43},
      {"setting replaced", "UPDATE productsettings SET quantity=1 WHERE cardtype=7", 1, 1,
       "SELECT quantity FROM productsettings WHERE cardtype=7", "10", 43},
      {"book replaced and noted", "UPDATE books SET description='改' WHERE bookname='根上的书'", 1,
       1,
       "SELECT b.description||'/'||(SELECT count(*) FROM logtb WHERE description LIKE "
       "'导入数据时候覆盖书籍：根上的书-%') FROM books b WHERE bookname='根上的书'",
       "简介/1", 47},
      {"lending kept", "UPDATE his SET payment=99 WHERE due=14", 0, 1,
       "SELECT payment FROM his WHERE due=14", "99", 47},
  };
  const auto library = file("source.dat");
  for (const tconflictcase &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own library file named after the case, so a rolled-back or changed
    // library never carries into the next case.
    openLibrary(std::string("case-") + c.name + ".dat");
    tasked asked;
    const KEL_ImportCallbacks callbacks = callbacksOf(asked);
    // The first import meets an empty library and asks nothing that matters here. Only after the
    // change does the second import find a stored record that differs from the file.
    ASSERT_EQ(1, orlix_import_data_from_file(path_.c_str(), &callbacks));
    exec(c.change);
    // Snapshot taken after the change and before the second import. A failed import must leave
    // exactly this.
    const auto before = dump();
    // Set only after the first import, so the answer applies just to the second import's
    // questions.
    asked.conflictAnswer = c.answer;
    EXPECT_EQ(c.result, orlix_import_data_from_file(path_.c_str(), &callbacks));
    // Every case changes a record that the file also holds, so at least one question must have
    // been asked.
    ASSERT_FALSE(asked.conflicts.empty());
    EXPECT_EQ(c.mask, asked.conflictMasks.front());
    // Book prices read in yuan and fen, money in yuan and jiao.
    const std::string question = utf8(asked.conflicts.front());
    // These checks run only when the first question is about a book or a member record. Questions
    // about other records skip them.
    if (question.find("书籍记录") != std::string::npos) {
      EXPECT_NE(std::string::npos, question.find("价格:12.05元")) << question;
    }
    if (question.find("会员记录") != std::string::npos) {
      EXPECT_NE(std::string::npos, question.find("押金:-10.5")) << question;
    }
    // The probe must give exactly one row. For example, "member kept" answers 0 and reads back
    // '999', while "member replaced" answers 1 and reads the file's '138 0000 0000'.
    EXPECT_EQ(std::vector<std::string>{c.afterwards}, rows(c.probe));
    // A failing import must undo more than the probed record: the whole database dump has to equal
    // the snapshot.
    if (c.result < 0) {
      EXPECT_EQ(before, dump()) << "rolled back";
    }
  }
}

// No openLibrary here. The import runs into the fixture's filled library, so every record in the
// file meets a stored one.
TEST_F(DataImportCases, ConflictWithoutCallbacksKeepsTheStoredRecord) {
  exec("UPDATE members SET telnumber='999' WHERE membername='王小明'");
  const auto before = dump();
  // With no callbacks nobody is asked, yet the import reports 1 and the stored telephone number
  // stays as changed.
  EXPECT_EQ(1, orlix_import_data_from_file(path_.c_str(), nullptr));
  EXPECT_EQ(before, dump());
}

TEST_F(DataImportCases, TakenIdentifiersAreMappedForEveryRecordThatNamesThem) {
  openLibrary("taken.dat");
  // Other card and product types hold the file's IIDs 7 and 3 already.
  exec("INSERT INTO cardtypes(IID,consumeType,cycleUnitType,defaultNumber,defaultDuration,"
       "account,maxbookskeep,status,typename) VALUES(7,0,0,1,1,10,1,0,'别的卡')");
  exec("INSERT INTO producttypes(IID,price,status,typename) VALUES(3,10,0,'别的活动')");
  // The file's card type IID 7 and product type IID 3 are both taken by the rows just inserted, so
  // the import has to give the imported types other IIDs.
  ASSERT_EQ(1, orlix_import_data_from_file(path_.c_str(), nullptr)) << getLastErrorText();
  // The imported types are found by name, since their new IIDs are not known in advance.
  const int64_t card = scalar("SELECT IID FROM cardtypes WHERE typename LIKE '次卡%'");
  const int64_t product = scalar("SELECT IID FROM producttypes WHERE typename='绘本剧场'");
  EXPECT_NE(7, card);
  EXPECT_NE(3, product);
  // Every record that names the card or product type must follow it to the new IID: four members,
  // one product setting, one deposit and one consume record.
  EXPECT_EQ(4, scalar("SELECT count(*) FROM members WHERE cardtype=" + std::to_string(card)));
  EXPECT_EQ(1, scalar("SELECT count(*) FROM productsettings WHERE cardtype=" +
                      std::to_string(card) + " AND producttypeid=" + std::to_string(product)));
  EXPECT_EQ(1,
            scalar("SELECT count(*) FROM deposit WHERE producttypeid=" + std::to_string(product)));
  // A consume record names its product through consumetype as CONSUME_TYPE_PRODUCT or'ed with the
  // product IID, so the mapped IID has to appear inside that value too.
  EXPECT_EQ(1, scalar("SELECT count(*) FROM consumes WHERE consumetype=" +
                      std::to_string(CONSUME_TYPE_PRODUCT | product)));
  // The maps start empty again: a second import into a new library keeps the IIDs.
  openLibrary("fresh.dat");
  ASSERT_EQ(1, orlix_import_data_from_file(path_.c_str(), nullptr)) << getLastErrorText();
  // In the fresh library no IID collides, so the members stay on card type 7. A map left over from
  // the first import would move them.
  EXPECT_EQ(4, scalar("SELECT count(*) FROM members WHERE cardtype=7"));
}

TEST_F(DataImportCases, RecordsFailingTheirCheckAreRefusedOrTakenAsTheUserSays) {
  std::string xml = kel_test::readFile(path_);
  // A card for a period with fewer units than its duration fails its check.
  const std::string consume = "consumeType=\"1\"";
  // Only the first occurrence of each attribute text is changed.
  xml.replace(xml.find(consume), consume.size(), "consumeType=\"0\"");
  const std::string units = "defaultNumber=\"10\"";
  xml.replace(xml.find(units), units.size(), "defaultNumber=\"1\"");
  const std::string path = file("check.xml");
  // The edited text is written beside the export. The next line links its companion folder to the
  // export's ".datas" folder so attachments still resolve, and its result is not checked.
  ASSERT_TRUE(kel_test::writeFile(path, xml));
  ::symlink((path_ + ".datas").c_str(), (path + ".datas").c_str());

  openLibrary("refused.dat");
  // Another card type holds the file's IID: a member naming the refused card
  // type must not end up on it.
  exec("INSERT INTO cardtypes(IID,consumeType,cycleUnitType,defaultNumber,defaultDuration,"
       "account,maxbookskeep,status,typename) VALUES(7,0,0,1,1,10,1,0,'别的卡')");
  tasked refuse;
  const KEL_ImportCallbacks refusing = callbacksOf(refuse);
  // A refused card type is left out; the members that name it then fail theirs.
  EXPECT_EQ(-1, orlix_import_data_from_file(path.c_str(), &refusing));
  ASSERT_FALSE(refuse.errors.empty());
  // The first error question the user sees is about a record error.
  EXPECT_NE(std::string::npos, utf8(refuse.errors.front()).find("导入记录错误"));
  // The -1 result means the import was rolled back, so no member stays.
  EXPECT_EQ(0, scalar("SELECT count(*) FROM members"));

  tasked accept;
  // Answer 0 takes records that fail their check, the "taken as the user says" half of this test.
  accept.errorAnswer = 0;
  const KEL_ImportCallbacks accepting = callbacksOf(accept);
  // This import runs into the same library. The refused import left it without members but still
  // holding the inserted card type 7.
  EXPECT_EQ(1, orlix_import_data_from_file(path.c_str(), &accepting)) << getLastErrorText();
  EXPECT_EQ(4, scalar("SELECT count(*) FROM members WHERE cardtype=(SELECT IID FROM cardtypes "
                      "WHERE typename LIKE '次卡%')"));
  // The members follow the taken card type to its new IID and never land on the unrelated card
  // that holds IID 7.
  EXPECT_EQ(0, scalar("SELECT count(*) FROM members WHERE cardtype=7"));
  // Without callbacks a failed check fails the import.
  openLibrary("no-callbacks.dat");
  // A new library, so this failure is not hidden by records from the import above.
  EXPECT_EQ(-1, orlix_import_data_from_file(path.c_str(), nullptr));
}

TEST_F(DataImportCases, MembersBeforeCardTypesFailAndAFileWithoutCardTypesDoesNot) {
  const std::string xml = kel_test::readFile(path_);
  // Returns the [begin, end) span of an element block. end lies just past "</name>\n": two
  // characters for "</", one for ">" and one for the newline. For "members" that is the start of
  // the closing tag plus 7 + 4 = 11.
  const auto cut = [&](const std::string &name) {
    const auto begin = xml.find("<" + name + ">");
    const auto end = xml.find("</" + name + ">\n") + name.size() + 4;
    return std::make_pair(begin, end);
  };
  const auto [cardBegin, cardEnd] = cut("cardtypes");
  const auto [memberBegin, memberEnd] = cut("members");
  const std::string cards = xml.substr(cardBegin, cardEnd - cardBegin);
  const std::string members = xml.substr(memberBegin, memberEnd - memberBegin);
  std::string late = xml;
  // cardBegin stays valid after this first erase only while the members block lies after the card
  // types, which this order of erasing relies on.
  late.erase(memberBegin, memberEnd - memberBegin);
  late.erase(cardBegin, cardEnd - cardBegin);
  // Both blocks go back at the card types' old offset, members first, so the members now come
  // before any card type.
  late = late.substr(0, cardBegin) + members + cards + late.substr(cardBegin);
  std::string none = xml;
  // The same text with the card-type block removed and the members left where they were.
  none.erase(cardBegin, cardEnd - cardBegin);
  // Both edited files link their companion folder to the export's, so the element order is the
  // only difference from the export.
  const std::string companion = path_ + ".datas";

  openLibrary("late.dat");
  const std::string latePath = file("late.xml");
  ASSERT_TRUE(kel_test::writeFile(latePath, late));
  ::symlink(companion.c_str(), (latePath + ".datas").c_str());
  // Members read before card types fail the whole import with KEL_ERROR_OTHER, and no member
  // stays.
  EXPECT_EQ(-1, orlix_import_data_from_file(latePath.c_str(), nullptr));
  EXPECT_EQ(KEL_ERROR_OTHER, getLastErrorCode());
  EXPECT_EQ(0, scalar("SELECT count(*) FROM members"));

  openLibrary("none.dat");
  const std::string nonePath = file("none.xml");
  ASSERT_TRUE(kel_test::writeFile(nonePath, none));
  ::symlink(companion.c_str(), (nonePath + ".datas").c_str());
  // The members name card type 7, which this library does not have.
  exec("INSERT INTO cardtypes(IID,consumeType,cycleUnitType,defaultNumber,defaultDuration,"
       "account,maxbookskeep,status,typename) VALUES(7,0,0,1,1,10,1,0,'七')");
  // With no card-type block in the file, the four members resolve against the library's own card
  // type 7 and the import succeeds.
  EXPECT_EQ(1, orlix_import_data_from_file(nonePath.c_str(), nullptr)) << getLastErrorText();
  EXPECT_EQ(4, scalar("SELECT count(*) FROM members"));
}

TEST_F(DataImportCases, SameNamedFoldersMergeAndNamesIgnoreCase) {
  // Element and attribute names appear in mixed case (CARDTYPES, Members, MEMBER, GUID against
  // member, guid). Two folders carry the same name, and an empty card-type element comes before
  // the members.
  const std::string xml =
      "<?xml version='1.0' encoding='utf-8' ?>\n<CARDTYPES/>\n<Members>\n"
      "<folder name=\"同名\"><MEMBER GUID=\"51111111111111111111111111111111\" name=\"一\" "
      "cardtypeid=\"1\"/></folder>\n"
      "<folder name=\"同名\"><member guid=\"52111111111111111111111111111111\" name=\"二\" "
      "cardtypeid=\"1\"/></folder>\n</Members>\n";
  const std::string path = file("folders.xml");
  ASSERT_TRUE(kel_test::writeFile(path, xml));
  openLibrary("folders.dat");
  ASSERT_EQ(1, orlix_import_data_from_file(path.c_str(), nullptr)) << getLastErrorText();
  // The two same-named folders merge into one folder row that holds both members.
  EXPECT_EQ(1, scalar("SELECT count(*) FROM memberfoldertable WHERE fname='同名'"));
  EXPECT_EQ(2, scalar("SELECT count(*) FROM members m JOIN memberfoldertable f ON "
                      "f.IID=m.folderid WHERE f.fname='同名'"));
}

TEST_F(DataImportCases, TagOfAMissingBookIsReportedAndSkipped) {
  std::string xml = kel_test::readFile(path_);
  // The unknown GUID is inserted just before an existing tag entry, so the same tag names one
  // missing book and one present book.
  const std::string tag = "<tagbookguid>61222222222222222222222222222222</tagbookguid>";
  const auto at = xml.find(tag);
  ASSERT_NE(std::string::npos, at);
  xml.insert(at, "<tagbookguid>AB222222222222222222222222222222</tagbookguid>");
  const std::string path = file("missing-tag.xml");
  ASSERT_TRUE(kel_test::writeFile(path, xml));
  ::symlink((path_ + ".datas").c_str(), (path + ".datas").c_str());
  openLibrary("missing-tag.dat");
  tasked asked;
  const KEL_ImportCallbacks callbacks = callbacksOf(asked);
  // The missing book does not fail the import.
  ASSERT_EQ(1, orlix_import_data_from_file(path.c_str(), &callbacks)) << getLastErrorText();
  // Exactly one notice is raised, with this exact text.
  EXPECT_EQ(std::vector<std::u16string>{u"Fail reading contactor record for insert tag."},
            asked.notices);
  // Only relations to books that exist are stored: two in all.
  EXPECT_EQ(2, scalar("SELECT count(*) FROM ftagRelation"));
  // The skip is also logged with logtype 2, and the missing GUID comes first in the description.
  EXPECT_EQ(1, scalar("SELECT count(*) FROM logtb WHERE logtype=2 AND description LIKE "
                      "'创建标签时候读取书籍记录错误:AB222222222222222222222222222222,%'"));
}

} // namespace
