// Card types: the table, its default row, the record check, and what the
// process-wide caches see after committed and rolled-back changes.
#include "members_fixture.h"

#include "kel_db/db_exports.h"
#include "orlix_db/card_caches.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"

#include <string>
#include <vector>

using namespace members_test;

namespace {

// An IID of -1 leaves the choice to append, as the append test shows. maxbookskeep is 3, so these
// rows differ from the default row, which has 5.
tcardtype_record cardType(const std::string &name, int64_t iid = -1) {
  tcardtype_record record;
  record.IID = iid;
  record.typeName = name;
  record.maxbookskeep = 3;
  return record;
}

class CardTypesTest : public LibraryFileFixture {};

// A new file holds one row in each of the card type, product type and product setting tables, each
// readable through its cache under key 1 (the setting under 1, 1).
TEST_F(CardTypesTest, NewFileHoldsTheDefaultRowsOfTheThreeTables) {
  ASSERT_EQ(1, cardtypes_recordcount());
  const tcardtype_record *annual = cardtypes_record(1);
  ASSERT_NE(nullptr, annual);
  EXPECT_EQ("年卡", annual->typeName);
  EXPECT_EQ(5, annual->maxbookskeep);
  EXPECT_EQ(0, annual->consumeType);
  EXPECT_EQ(0, annual->cycleUnitType);
  EXPECT_EQ(1, annual->defaultNumber);
  EXPECT_EQ(1, annual->defaultDuration);
  EXPECT_EQ(0, annual->account);
  EXPECT_EQ("", annual->description);

  ASSERT_EQ(1, producttypes_recordcount());
  const tproducttype_record *storyHour = prodcuttypes_record(1);
  ASSERT_NE(nullptr, storyHour);
  EXPECT_EQ("中文故事会", storyHour->typeName);
  EXPECT_EQ(300, storyHour->price);
  EXPECT_STREQ("中文故事会", product_getname(1));

  const tproductsetting_record *setting = productsettings_record(1, 1);
  ASSERT_NE(nullptr, setting);
  EXPECT_EQ(48, setting->quantity);
  EXPECT_EQ(3, setting->duration);
  // Counts the setting rows in SQL, bypassing the cache.
  EXPECT_EQ(1, scalar("SELECT COUNT(*) FROM productsettings"));
}

// With a second argument of 1, append returns the row's IID. Traced: IID 7 is kept; -1 then gets
// 8, one past the largest. An empty name, a null record, and the taken IID 7 each give -1. The
// total of 3 is the default row plus rows 7 and 8.
TEST_F(CardTypesTest, AppendStoresUnderTheGivenIIDOrANewOne) {
  tcardtypesTable table(db());
  const tcardtype_record seventh = cardType("次卡", 7);
  EXPECT_EQ(7, table.append(&seventh, 1));
  const tcardtype_record next = cardType("月卡");
  EXPECT_EQ(8, table.append(&next, 1));
  const tcardtype_record unnamed = cardType("");
  EXPECT_EQ(-1, table.append(&unnamed, 1));
  EXPECT_EQ(-1, table.append(nullptr, 1));
  EXPECT_EQ(-1, table.append(&seventh, 0)); // IID 7 is taken
  EXPECT_EQ(3, table.totalRecordsCount());

  const tcardtype_record *read = table.readRecordByID(7);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ("次卡", read->typeName);
  EXPECT_EQ(nullptr, table.readRecordByID(99));
}

// The quote, percent and underscore in the new values must survive both the update and the look-up
// for recordExists to report erSame. Unknown IIDs and null records give -1.
TEST_F(CardTypesTest, UpdateRecordChangesExactlyThatRow) {
  tcardtypesTable table(db());
  tcardtype_record changed = cardType("学期卡 'S'");
  changed.account = 1200;
  changed.description = "50% off_";
  EXPECT_EQ(1, table.updateRecord(1, &changed));
  EXPECT_EQ(-1, table.updateRecord(42, &changed));
  EXPECT_EQ(-1, table.updateRecord(1, nullptr));
  changed.IID = 1;
  int64_t iid = 0;
  EXPECT_EQ(erSame, table.recordExists(&changed, &iid, nullptr));
  EXPECT_EQ(1, iid);
  tcardtype_record other = changed;
  other.account = 1;
  tcardtype_record out;
  // A row with the same name but another account is erPartialSame, and the stored row is copied
  // out, so out.account is 1200. An unknown name is erNotExist.
  EXPECT_EQ(erPartialSame, table.recordExists(&other, nullptr, &out));
  EXPECT_EQ(1200, out.account);
  const tcardtype_record unknown = cardType("无此卡");
  EXPECT_EQ(erNotExist, table.recordExists(&unknown, nullptr, nullptr));
  // The look-up leaves no filter behind.
  EXPECT_EQ(1, table.open());
  table.close();
}

// One checker case: the card fields under test and the expected Answer, made of a return value, an
// error code and an optional message. Going by the labels, consumeType 0 is a period card and 1 is
// a card counted by uses.
struct CardTypeCheckCase {
  const char *label;
  const char *name;
  int consumeType;
  int defaultNumber;
  int defaultDuration;
  orlix_test::Answer expected;
};

// The same numbers, 1 and 3, fail for a period card (its period is shorter than its duration) but
// pass for a card counted by uses. A missing name fails before either check.
TEST_F(CardTypesTest, CheckCardTypeRecordValid) {
  const std::vector<CardTypeCheckCase> cases = {
      {"period card", "年卡", 0, 1, 1, {1, KEL_ERROR_NONE}},
      {"no name", "", 0, 1, 1, {-1, KEL_ERROR_INVALID_RECORD, "cardtype:typename id is null"}},
      {"period shorter than its duration",
       "年卡",
       0,
       1,
       3,
       {-1, KEL_ERROR_INVALID_RECORD, "expired time is too short"}},
      {"card counted by uses, any numbers", "次卡", 1, 1, 3, {1, KEL_ERROR_NONE}},
  };
  for (const CardTypeCheckCase &c : cases) {
    SCOPED_TRACE(c.label);
    tcardtype_record record = cardType(c.name);
    record.consumeType = c.consumeType;
    record.defaultNumber = c.defaultNumber;
    record.defaultDuration = c.defaultDuration;
    orlix_test::expectAnswer(checkCardTypeRecordValid(&record), c.expected);
  }
  EXPECT_EQ(-1, checkCardTypeRecordValid(nullptr));
}

// After the first read the changed flag is 0. A committed append raises it to 1; the next read
// reloads the cache, sees row 7 and 2 rows in all, and clears the flag back to 0.
TEST_F(CardTypesTest, CommittedInsertIsSeenByTheNextRead) {
  ASSERT_NE(nullptr, cardtypes_record(1));
  EXPECT_EQ(0, cardtypes_recordchanged());
  EXPECT_EQ(nullptr, cardtypes_record(7));

  beginTransaction_db(db());
  tcardtypesTable table(db());
  const tcardtype_record seventh = cardType("次卡", 7);
  ASSERT_EQ(1, table.append(&seventh, 0));
  endTransaction_db(db());

  EXPECT_EQ(1, cardtypes_recordchanged());
  const tcardtype_record *read = cardtypes_record(7);
  ASSERT_NE(nullptr, read);
  EXPECT_EQ("次卡", read->typeName);
  EXPECT_EQ(2, cardtypes_recordcount());
  EXPECT_EQ(0, cardtypes_recordchanged());
}

// Both the insert of row 7 and the rename of row 1 happen inside the transaction. After the
// rollback the cache holds neither of them, only the original default row.
TEST_F(CardTypesTest, RolledBackChangeNeverReachesTheCache) {
  ASSERT_EQ(1, cardtypes_recordcount());
  beginTransaction_db(db());
  tcardtypesTable table(db());
  const tcardtype_record seventh = cardType("次卡", 7);
  ASSERT_EQ(1, table.append(&seventh, 0));
  tcardtype_record renamed = cardType("改名卡");
  ASSERT_EQ(1, table.updateRecord(1, &renamed));
  rollbackTransaction_db(db());
  endTransaction_db(db());

  EXPECT_EQ(nullptr, cardtypes_record(7));
  ASSERT_NE(nullptr, cardtypes_record(1));
  EXPECT_EQ("年卡", cardtypes_record(1)->typeName);
  EXPECT_EQ(1, cardtypes_recordcount());
}

// Row 8 is committed outside any transaction. Row 7 is read while its transaction is open, so the
// cache then holds it. After the rollback, row 7 is gone and row 8 remains, so the cache loaded
// inside the transaction was not kept.
TEST_F(CardTypesTest, CacheReadInsideARolledBackTransactionReloadsAfterIt) {
  // A committed change first marks the cache stale ...
  tcardtypesTable table(db());
  const tcardtype_record eighth = cardType("周卡", 8);
  ASSERT_EQ(1, table.append(&eighth, 0));
  // ... so that a read inside the next transaction reloads and sees its rows.
  beginTransaction_db(db());
  const tcardtype_record seventh = cardType("次卡", 7);
  ASSERT_EQ(1, table.append(&seventh, 0));
  ASSERT_NE(nullptr, cardtypes_record(7));
  rollbackTransaction_db(db());
  endTransaction_db(db());

  EXPECT_EQ(nullptr, cardtypes_record(7));
  EXPECT_NE(nullptr, cardtypes_record(8));
}

// Product types act otherwise than card types: a row appended inside the transaction is readable
// from the cache at once, and so is its update, with price 450 and then 500. Both are gone after
// the rollback, leaving only the default row. The IID is above 1 because row 1 is the default.
TEST_F(CardTypesTest, ProductTypeAddedInATransactionIsCachedAtOnceAndGoneAfterRollback) {
  tproducttypesTable table(db());
  beginTransaction_db(db());
  tproducttype_record english;
  english.typeName = "英文故事会";
  english.price = 450;
  const int64_t iid = table.append(&english, 1);
  ASSERT_GT(iid, 1);
  ASSERT_NE(nullptr, prodcuttypes_record(iid));
  EXPECT_EQ(450, prodcuttypes_record(iid)->price);
  tproducttype_record dearer = english;
  dearer.price = 500;
  ASSERT_EQ(1, table.updateRecord(iid, &dearer));
  EXPECT_EQ(500, prodcuttypes_record(iid)->price);
  rollbackTransaction_db(db());
  endTransaction_db(db());

  EXPECT_EQ(nullptr, prodcuttypes_record(iid));
  EXPECT_EQ(1, producttypes_recordcount());
}

TEST_F(CardTypesTest, ClosingTheConnectionFreesTheCaches) {
  ASSERT_EQ(1, cardtypes_recordcount());
  EXPECT_EQ(0, cardtypes_recordchanged());
  // Closing the connection marks both caches changed, so any later read must reload.
  orlix_close_db();
  EXPECT_EQ(1, cardtypes_recordchanged());
  EXPECT_EQ(1, producttypes_recordchanged());
  // Without an open file the caches are empty, and nothing breaks.
  orlix_open_db();
  EXPECT_EQ(0, cardtypes_recordcount());
  EXPECT_EQ(nullptr, cardtypes_record(1));
  EXPECT_EQ(nullptr, productsettings_record(1, 1));
}

// These factories take no connection. Only four of the six log lines are checked: the three
// creations and the card type destruction.
TEST_F(CardTypesTest, FactoriesWriteTheirLogLines) {
  orlix_test::LogTail log;
  tcardtypestable_interface *cards = create_com_cardtypestable_obj();
  tproducttypestable_interface *products = create_com_producttypestable_obj();
  tproductsettingstable_interface *settings = create_com_productsettingstable_obj();
  ASSERT_NE(nullptr, cards);
  ASSERT_NE(nullptr, products);
  ASSERT_NE(nullptr, settings);
  EXPECT_EQ(1, cards->open());
  destroy_com_cardtypestable_obj(cards);
  destroy_com_producttypestable_obj(products);
  destroy_com_productsettingstable_obj(settings);
  for (const char *line : {"create_com_cardtypestable_obj() result = 0x",
                           "destroy_com_cardtypestable_obj() result = 0x",
                           "create_com_producttypetable_obj() result = 0x",
                           "create_com_productsettingstable_obj() result = 0x"})
    EXPECT_TRUE(log.contains(line)) << line;
}

} // namespace

// Another program's change never reaches this connection's change tracking:
// the caches keep their rows until they are dropped, then read the new ones.
TEST_F(CardTypesTest, ChangesOfAnotherConnectionAreSeenAfterTheCachesAreDropped) {
  // Fills all three caches before the other connection writes.
  ASSERT_NE(nullptr, cardtypes_record(1));
  ASSERT_STREQ("中文故事会", product_getname(1));
  ASSERT_NE(nullptr, productsettings_record(1, 1));

  // A second, independent connection on the same library file, opened with the file's key, makes
  // one change in each of the three tables.
  CppSQLite3DB other;
  ASSERT_EQ(1, other.open(dir_.file("library.dat").c_str(), "secret"));
  ASSERT_EQ(1, other.execUpdate("UPDATE cardtypes SET typename='季卡' WHERE IID=1"));
  ASSERT_EQ(1, other.execUpdate("UPDATE producttypes SET typename='英文故事会' WHERE IID=1"));
  ASSERT_EQ(1, other.execUpdate("UPDATE productsettings SET quantity=12"));
  other.close();

  // The cache still returns the old name and its flag stays 0, because the other connection's
  // writes pass by this connection's change tracking.
  EXPECT_EQ("年卡", cardtypes_record(1)->typeName);
  EXPECT_EQ(0, cardtypes_recordchanged());

  // Dropping the caches raises both changed flags, so every next read reloads and sees the three
  // changes.
  cardcaches_dropall();

  EXPECT_EQ(1, cardtypes_recordchanged());
  EXPECT_EQ(1, producttypes_recordchanged());
  const tcardtype_record *renamed = cardtypes_record(1);
  ASSERT_NE(nullptr, renamed);
  EXPECT_EQ("季卡", renamed->typeName);
  EXPECT_STREQ("英文故事会", product_getname(1));
  const tproductsetting_record *setting = productsettings_record(1, 1);
  ASSERT_NE(nullptr, setting);
  EXPECT_EQ(12, setting->quantity);
  // The rename changed a row but added none.
  EXPECT_EQ(1, cardtypes_recordcount());
}
