// Writing consumes rows, the look-ups of the import and the account
// operations, and the exported factories and record check.
#include "consumes_ledger_fixture.h"
#include "orlix_db/consumes.h"

namespace ledger_test {
namespace {

// Three mornings of one week. kFriday is the latest, which shows which rows getLastConsumeTime
// leaves out.
const uint64_t kMonday = packed(2024, 5, 6, 9);
const uint64_t kTuesday = packed(2024, 5, 7, 9);
const uint64_t kFriday = packed(2024, 5, 10, 9);

class ConsumesTableTest : public LedgerFixture {
protected:
  void SetUp() override {
    LedgerFixture::SetUp();
    member_ = addMember("李四", "C-1");
  }
  // Counts every stored consumes row, without any filter or member join.
  int64_t rows() { return scalar("SELECT COUNT(*) FROM consumes"); }
  int64_t member_ = 0;
};

TEST_F(ConsumesTableTest, AppendStoresEveryColumnAndGivesTheNewIID) {
  tconsumesTable table(db());
  // consumeRow supplies the values read back below. These are amount 120, discount 10, quantity 2,
  // an end one greater than the start, 7 uses left and a description.
  const tconsume_record record = consumeRow(member_, "C-1", CONSUME_TYPE_PRODUCT | 1, kMonday);
  const int64_t iid = table.append(&record, 1);
  ASSERT_GT(iid, 0);
  // Passing 0 instead of 1 returns 1 for success rather than the new IID. The same record is
  // stored a second time.
  EXPECT_EQ(1, table.append(&record, 0)); // without asking for the IID
  const auto *read = static_cast<const tconsume_record *>(table.readRecord(iid));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(member_, read->memberid);
  EXPECT_EQ("C-1", read->cardid);
  EXPECT_EQ(static_cast<int>(CONSUME_TYPE_PRODUCT | 1), read->consumetype);
  EXPECT_EQ(120, read->account);
  EXPECT_EQ(10, read->discount);
  EXPECT_EQ(2, read->productquantity);
  EXPECT_EQ(kMonday, read->consumetime);
  EXPECT_EQ(kMonday, read->producstarttime);
  EXPECT_EQ(kMonday + 1, read->productendtime);
  EXPECT_EQ(7, read->cardRemainTimes);
  EXPECT_EQ("周一的故事会", read->description);
}

TEST_F(ConsumesTableTest, AppendRefusesRecordsWithoutMemberOrCardNumber) {
  tconsumesTable table(db());
  tconsume_record noMember = consumeRow(0, "C-1", CONSUME_TYPE_CHARGE, kMonday);
  tconsume_record noCard = consumeRow(member_, "", CONSUME_TYPE_CHARGE, kMonday);
  const tconsume_record *refused[] = {&noMember, &noCard, nullptr};
  for (const tconsume_record *record : refused) {
    // Clearing the error first shows that each refusal sets the error code itself.
    clearLastError();
    EXPECT_EQ(-1, table.append(record, 1));
    EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
  }
  // None of the three refused appends wrote a row.
  EXPECT_EQ(0, rows());
}

TEST_F(ConsumesTableTest, UpdateRecordChangesTheRowOrRefusesAnInvalidRecord) {
  tconsumesTable table(db());
  tconsume_record record = consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, kMonday);
  const int64_t iid = table.append(&record, 1);
  record.account = 999;
  record.description = "it's changed";
  EXPECT_EQ(1, table.updateRecord(iid, &record));
  EXPECT_EQ(999, scalar("SELECT account FROM consumes WHERE IID=" + std::to_string(iid)));

  struct Invalid {
    tconsume_record record;
    const char *text;
  };
  const Invalid invalid[] = {
      {consumeRow(0, "C-1", CONSUME_TYPE_CHARGE, kMonday), "member id is null"},
      {consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, 0), "consumetime id is null"}};
  for (const Invalid &c : invalid) {
    orlix_test::LogTail log;
    // An invalid record gives -3, an error text naming the missing field, and a log line.
    EXPECT_EQ(-3, table.updateRecord(iid, &c.record));
    EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
    EXPECT_STREQ(c.text, getLastErrorText());
    EXPECT_TRUE(log.contains("tconsumesTable::updateRecord(),record is invalid."));
  }
  // A null record also gives -3, and the row keeps the 999 written before.
  EXPECT_EQ(-3, table.updateRecord(iid, nullptr));
  EXPECT_EQ(999, scalar("SELECT account FROM consumes WHERE IID=" + std::to_string(iid)));
  // An IID with no row gives -1, apart from the -3 for an invalid record.
  EXPECT_EQ(-1, table.updateRecord(iid + 100, &record));
}

TEST_F(ConsumesTableTest, RecordExistsTellsSamePartlySameAndMissingRows) {
  tconsumesTable table(db());
  const tconsume_record stored = consumeRow(member_, "C-1", CONSUME_TYPE_PRODUCT | 2, kMonday);
  const int64_t iid = table.append(&stored, 1);
  // The look-ups below ignore this member filter, and it still applies at the final open.
  table.setMemberID(member_ + 1); // a filter that the look-up must not disturb

  int64_t found = -1;
  EXPECT_EQ(erSame, table.recordExists(&stored, &found, nullptr));
  EXPECT_EQ(iid, found);

  tconsume_record changed = stored;
  changed.account = 1;
  tconsume_record differing;
  found = -1;
  // Only the amount differs, so the stored row is found. Its IID is returned and its values are
  // copied into differing: account 120 against 1.
  EXPECT_EQ(erPartialSame, table.recordExists(&changed, &found, &differing));
  EXPECT_EQ(iid, found);
  EXPECT_EQ(120, differing.account);

  tconsume_record otherTime = stored;
  otherTime.consumetime = kTuesday;
  // A different consume time gives erNotExist, so the time is part of what matches a row. A null
  // record gives erNotExist too.
  EXPECT_EQ(erNotExist, table.recordExists(&otherTime, nullptr, nullptr));
  EXPECT_EQ(erNotExist, table.recordExists(nullptr, nullptr, nullptr));

  // A null and an empty description are the same.
  tconsume_record noText = stored;
  noText.description.clear();
  table.updateRecord(iid, &noText);
  EXPECT_EQ(erSame, table.recordExists(&noText, nullptr, nullptr));

  EXPECT_EQ(0, table.open()); // the member filter from before still applies
}

TEST_F(ConsumesTableTest, LastConsumeTimeCountsOnlyConsumptionsOnThatCard) {
  tconsumesTable table(db());
  // 0 means no consumption has been recorded on that card.
  EXPECT_EQ(0u, table.getLastConsumeTime(member_, "C-1"));
  const tconsume_record rows[] = {
      consumeRow(member_, "C-1", CONSUME_TYPE_PRODUCT | 1, kMonday),
      consumeRow(member_, "C-1", CONSUME_TYPE_PRODUCT | 3, kTuesday),
      consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, kFriday),        // a charge
      consumeRow(member_, "C-OLD", CONSUME_TYPE_PRODUCT | 1, kFriday), // another card
  };
  for (const tconsume_record &record : rows)
    ASSERT_GT(table.append(&record, 1), 0);
  // The Friday charge does not count, so C-1's last time is Tuesday. The Friday product row counts
  // only for C-OLD.
  EXPECT_EQ(kTuesday, table.getLastConsumeTime(member_, "C-1"));
  EXPECT_EQ(kFriday, table.getLastConsumeTime(member_, "C-OLD"));
  EXPECT_EQ(0u, table.getLastConsumeTime(member_ + 1, "C-1"));
  // A card number containing quotes is matched as plain text and finds nothing. A null card also
  // gives 0.
  EXPECT_EQ(0u, table.getLastConsumeTime(member_, "x' OR '1'='1"));
  EXPECT_EQ(0u, table.getLastConsumeTime(member_, nullptr));
}

TEST_F(ConsumesTableTest, ResetCardidMovesTheRowsOfTheOldNumber) {
  tconsumesTable table(db());
  const tconsume_record a = consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, kMonday);
  const tconsume_record b = consumeRow(member_, "C-9", CONSUME_TYPE_CHARGE, kMonday);
  table.append(&a, 0);
  table.append(&a, 0);
  table.append(&b, 0);
  // Returns the number of rows moved: the two C-1 rows. The C-9 row stays.
  EXPECT_EQ(2, table.resetCardid("C-1", "C-2"));
  EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM consumes WHERE cardid='C-2'"));
  // A null or empty old number is refused with -1.
  EXPECT_EQ(-1, table.resetCardid(nullptr, "C-2"));
  EXPECT_EQ(-1, table.resetCardid("", "C-2"));
}

TEST_F(ConsumesTableTest, DeleteByIIDRemovesARowOfTheJournal) {
  tconsumesTable table(db());
  const tconsume_record record = consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, kMonday);
  const int64_t iid = table.append(&record, 1);
  EXPECT_EQ(1, table.deleteByIID(iid));
  EXPECT_EQ(0, rows());
}

TEST_F(ConsumesTableTest, CheckRecordValidNamesWhatIsMissing) {
  struct Case {
    tconsume_record record;
    orlix_test::Answer expected;
  };
  const Case cases[] = {
      {consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, kMonday), {1, KEL_ERROR_NONE}},
      {consumeRow(0, "C-1", CONSUME_TYPE_CHARGE, kMonday),
       {-1, KEL_ERROR_INVALID_RECORD, "member id is null"}},
      {consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, 0),
       {-1, KEL_ERROR_INVALID_RECORD, "consumetime id is null"}},
  };
  for (const Case &c : cases) {
    // A stale error is set first, so the valid case shows that passing resets the code to none.
    setLastError(5, "stale");
    orlix_test::expectAnswer(checkconsumeRecordValid(&c.record), c.expected);
  }
  EXPECT_EQ(-1, checkconsumeRecordValid(nullptr));
}

TEST_F(ConsumesTableTest, FactoriesMakeObjectsOnTheSharedConnectionAndLogThem) {
  orlix_test::LogTail log;
  throughFactories<tconsumestable_interface>(create_com_consumestable_obj,
                                             destroy_com_consumestable_obj, "consumestable",
                                             [](tconsumestable_interface &table) {
                                               EXPECT_EQ(db(), table.getDB());
                                               // Through the interface the object uses the
                                               // fixture's connection, where no consumes row exists
                                               // yet.
                                               EXPECT_EQ(0, table.open());
                                               table.close();
                                             });
  // The log line shows that making the object registers cardisexpired on the connection.
  EXPECT_TRUE(log.contains("CppSQLite3DB::setCustomizeFun(),name:cardisexpired"));
}

TEST_F(ConsumesTableTest, NewInstanceIsAFreshObjectOfTheSameTable) {
  tconsumesTable table(db());
  table.setMemberID(member_ + 5);
  const tconsume_record record = consumeRow(member_, "C-1", CONSUME_TYPE_CHARGE, kMonday);
  table.append(&record, 0);
  // The new object does not take over the member filter member_+5, so it lists the one row
  // appended above.
  ttable_interface *other = table.newInstance();
  EXPECT_EQ(1, other->open());
  other->close();
  // The caller owns the object that newInstance returns and deletes it here.
  delete other;
}

} // namespace
} // namespace ledger_test
