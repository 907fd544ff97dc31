/*
 * Drives ttable through sample_table on a keyed database: opening, the ten-row record window,
 * walking in both sort orders, filter and ORDER BY text, bound parameters, batched and
 * all-or-nothing deletion, condition reads while inactive, table-supplied queries, and reference
 * counting. insertRows makes rows named rowN whose score is IID modulo 5. For example, score=1
 * selects IIDs 1 and 6, and score=0 selects 5, 10 and so on. Each test builds a fresh table
 * through table() and checks what the framework did through the readIIDs, deletions and resets
 * fields sample_table keeps.
 */
#include <algorithm>
#include <numeric>

#include "db_fixture.h"

namespace {

// "(column LIKE '%text%')" with the text through "%q".
std::string kel_db_test_like(const char *column, const char *text) {
  // %q doubles single quotes, so O'Brien stays inside the literal as O''Brien; %% yields a literal
  // percent sign.
  char *sql = sqlite3_mprintf("(%s LIKE '%%%q%%')", column, text);
  std::string condition = sql;
  sqlite3_free(sql);
  return condition;
}

class TableTest : public DbTest {
protected:
  void SetUp() override {
    DbTest::SetUp();
    db = openSampleDb();
  }

  // A table object as its factories hand it out: count 0, destroyed directly.
  std::unique_ptr<sample_table> table(const char *name = "samples") {
    return std::make_unique<sample_table>(db.get(), name);
  }

  // Valid only because sample_table::onReadRecord creates sample_record objects.
  static const sample_record *asSample(trecordobject *record) {
    return static_cast<const sample_record *>(record);
  }

  // Inclusive on both ends, so range(1, 10) has ten values; last must be at least first - 1.
  static std::vector<int64_t> range(int64_t first, int64_t last) {
    std::vector<int64_t> values(static_cast<size_t>(last - first + 1));
    std::iota(values.begin(), values.end(), first);
    return values;
  }

  // The default "1" makes the WHERE clause match every row.
  int64_t count(const std::string &where = "1") {
    return scalar(db.get(), "SELECT COUNT(*) FROM samples WHERE " + where);
  }

  ConnectionPtr db;
};

} // namespace

TEST_F(TableTest, EmptyResultOpensWithNothingToRead) {
  auto t = table();
  // open returns the row count; with 0 rows the table is still active but has no current record.
  EXPECT_EQ(0, t->open());
  EXPECT_EQ(1, t->active());
  EXPECT_EQ(1, t->isEnd());
  EXPECT_EQ(nullptr, t->getCurrentRecord());
  EXPECT_EQ(nullptr, t->getIIDsPtr());
  EXPECT_EQ(0, t->next());
}

TEST_F(TableTest, RecordWindowReadsOnlyWhatEntersIt) {
  insertRows(db.get(), 25);
  auto t = table();
  ASSERT_EQ(25, t->open());
  // Only the first window of ten rows is read at open.
  EXPECT_EQ(range(1, 10), t->readIIDs);
  EXPECT_EQ(0u, t->doCommond(KEL_TABLE_CMD_WINDOW_START, 0, 0));
  EXPECT_EQ(9u, t->doCommond(KEL_TABLE_CMD_WINDOW_END, 0, 0));

  struct Step {
    int64_t cursor;
    int64_t windowStart, windowEnd;
    std::vector<int64_t> readIIDs;
  };
  // The window starts at cursor - 5 clamped into [0, count - 10] and spans ten positions. Cursor
  // 12 gives 7 to 16. Cursor 3 gives -2, clamped to 0 to 9. Cursor 24 gives 19, clamped to 15 to
  // 24.
  const Step steps[] = {
      {12, 7, 16, range(11, 17)}, // positions 10-16 enter
      {3, 0, 9, range(1, 10)},    // moving back reads the whole window
      {24, 15, 24, range(16, 25)},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.cursor);
    t->readIIDs.clear();
    t->setCurrentByIndex(step.cursor);
    EXPECT_EQ(step.readIIDs, t->readIIDs);
    EXPECT_EQ(static_cast<uint64_t>(step.windowStart), t->doCommond(1, 0, 0));
    EXPECT_EQ(static_cast<uint64_t>(step.windowEnd), t->doCommond(2, 0, 0));
    for (int64_t position = step.windowStart; position <= step.windowEnd; ++position) {
      auto *record = t->getRecordByIndex(position);
      ASSERT_NE(nullptr, record);
      EXPECT_EQ(position + 1, record->IID);
    }
    // Positions already in the window come from the buffer without another call to onReadRecord.
    EXPECT_EQ(step.readIIDs, t->readIIDs); // positions in the window are not read again
  }
}

TEST_F(TableTest, SmallResultWindowHoldsEveryRowAndNothingBeyond) {
  insertRows(db.get(), 4);
  auto t = table();
  ASSERT_EQ(4, t->open());
  EXPECT_EQ(3u, t->doCommond(KEL_TABLE_CMD_WINDOW_END, 0, 0));
  EXPECT_NE(nullptr, t->getRecordByIndex(3));
  // Out-of-range positions, above the count or negative, give null.
  EXPECT_EQ(nullptr, t->getRecordByIndex(5));
  EXPECT_EQ(nullptr, t->getRecordByIndex(-1));
}

TEST_F(TableTest, WalkVisitsEveryRowInOrderInBothDirections) {
  insertRows(db.get(), 25);
  for (tsorttypeu sort : {KEL_SORT_ASC, KEL_SORT_DESC}) {
    SCOPED_TRACE(sort);
    auto t = table();
    t->order = "score";
    t->setSortType(sort);
    ASSERT_EQ(25, t->open());
    std::vector<std::pair<int64_t, int64_t>> seen;
    // The check comes first because an empty result has no current record to read.
    if (!t->isEnd()) {
      do {
        auto *record = asSample(t->getCurrentRecord());
        ASSERT_NE(nullptr, record);
        seen.emplace_back(record->score, record->IID);
      } while (t->next() == 1);
    }
    // Sorted by (score, IID) because the clause breaks ties on IID; DESC reverses it because DESC
    // applies to both keys.
    auto expected = seen;
    std::sort(expected.begin(), expected.end());
    if (sort == KEL_SORT_DESC) std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(25u, seen.size());
    // next stops returning 1 at the last row, but the cursor stays there and isEnd stays 0.
    EXPECT_EQ(24, t->getCurrentIndex());
    EXPECT_EQ(0, t->isEnd());
    EXPECT_EQ(1, t->previous());
    EXPECT_EQ(23, t->getCurrentIndex());
  }
}

TEST_F(TableTest, RecordsArePlacedByIIDEvenWhenARowVanished) {
  insertRows(db.get(), 25);
  auto t = table();
  ASSERT_EQ(25, t->open());
  ASSERT_EQ(1, db->execUpdate("DELETE FROM samples WHERE IID=13"));
  // Moving to position 14 shifts the window to 9 to 18, and the row for position 12 is read only
  // now, after it was deleted.
  t->setCurrentByIndex(14);
  // The vanished row leaves its slot empty, and every other record stays at the position of its
  // IID rather than shifting up.
  EXPECT_EQ(nullptr, t->getRecordByIndex(12));
  ASSERT_NE(nullptr, t->getRecordByIndex(13));
  EXPECT_EQ(14, t->getRecordByIndex(13)->IID);
  EXPECT_EQ(19, t->getRecordByIndex(18)->IID);
}

TEST_F(TableTest, IIDFilterWinsOverIIDSetAndJoinsTheOwnCondition) {
  insertRows(db.get(), 10);
  auto t = table();
  // With both an IID and an IID set, only the single IID is used.
  t->setIID(7);
  const int64_t set[] = {1, 2};
  t->setIIDs(set, 2);
  ASSERT_EQ(1, t->open());
  EXPECT_EQ(7, t->getCurrentRecord()->IID);
  t->close();

  auto books = table("books");
  books->ownCondition = "status=1";
  books->setIID(7);
  // The own condition is wrapped in parentheses and joined with AND to the IID test, which is
  // qualified with the table name.
  EXPECT_STREQ("(status=1) AND(books.IID=7)", books->getQueryFilter());
  books->setIID(-1);
  books->setIIDs(set, 2);
  EXPECT_STREQ("(status=1) AND((books.IID IN (1,2)))", books->getQueryFilter());
  books->ownCondition.clear();
  EXPECT_STREQ("(books.IID IN (1,2))", books->getQueryFilter());
}

TEST_F(TableTest, OrderByClauseAlwaysEndsInIID) {
  struct Case {
    const char *table;
    const char *order;
    tsorttypeu sort;
    const char *clause;
  };
  // Each order column gets DESC and the qualified IID is added last, except when the order already
  // names IID. Sort type 7 is treated as ascending.
  const Case cases[] = {
      {"t", "a,b", KEL_SORT_DESC, " ORDER BY a DESC, b DESC, t.IID DESC "},
      {"books", "bookname", KEL_SORT_ASC, " ORDER BY bookname,books.IID"},
      {"books", "bookname", KEL_SORT_DESC, " ORDER BY bookname DESC, books.IID DESC "},
      {"books", "", KEL_SORT_ASC, " ORDER BY books.IID"},
      {"books", "price,IID", KEL_SORT_ASC, " ORDER BY price,IID"},
      {"books", "", 7, " ORDER BY books.IID"},
  };
  for (const Case &c : cases) {
    auto t = table(c.table);
    t->order = c.order;
    t->setSortType(c.sort);
    std::string sql;
    t->calculate_orderbysql(sql);
    EXPECT_EQ(c.clause, sql);
    // The TAnsiString overload appends the clause to the text already there.
    TAnsiString text("SELECT 1");
    t->calculate_orderbysql(text);
    EXPECT_EQ(std::string("SELECT 1") + c.clause, text.GetBuffer());
  }
}

TEST_F(TableTest, RangeLimitsTheResult) {
  insertRows(db.get(), 25);
  auto t = table();
  // Offset 5 and count 3 select positions 5 to 7, which are IIDs 6 to 8.
  t->setRecordRange(5, 3);
  ASSERT_EQ(3, t->open());
  EXPECT_EQ((std::vector<int64_t>{6, 7, 8}), t->getIIDs());
}

TEST_F(TableTest, QuotedSearchTextsStayInsideTheirLiteral) {
  insertRows(db.get(), 3);
  ASSERT_EQ(1, db->execUpdate("UPDATE samples SET name='O''Brien' WHERE IID=2"));
  auto t = table();
  t->ownCondition = kel_db_test_like("name", "O'Brien");
  ASSERT_EQ(1, t->open());
  EXPECT_EQ(2, t->getCurrentRecord()->IID);
  t->close();
  // The quote inside the text stays part of the search literal, so nothing matches.
  t->ownCondition = kel_db_test_like("name", "x' OR '1'='1");
  EXPECT_EQ(0, t->open());
  t->close();

  const char text[] = "O'Brien";
  t->ownCondition = "name=?";
  // The length includes the terminating NUL, as sizeof on the array gives.
  t->addParam({text, sizeof(text), KEL_PARAM_TEXT});
  ASSERT_EQ(1, t->open());
  EXPECT_EQ(2, t->getCurrentRecord()->IID);
}

TEST_F(TableTest, AddParamKeepsItsOwnCopy) {
  insertRows(db.get(), 3);
  auto t = table();
  {
    std::string name = "row3";
    // The string is changed and destroyed before open, so the match on row3 shows that addParam
    // took its own copy of the bytes.
    t->addParam({name.c_str(), static_cast<int>(name.size() + 1), KEL_PARAM_TEXT});
    name = "xxxx";
  }
  t->ownCondition = "name=?";
  ASSERT_EQ(1, t->open());
  EXPECT_EQ(3, t->getCurrentRecord()->IID);
  EXPECT_EQ(1, t->getQueryParamsCount());
  t->close();
  t->clearParams();
  EXPECT_EQ(nullptr, t->getQueryParams());
}

TEST_F(TableTest, CloseKeepsFiltersAndResetClearsThem) {
  insertRows(db.get(), 10);
  auto t = table();
  t->setIID(4);
  ASSERT_EQ(1, t->open());
  // A second open on an active table is refused.
  EXPECT_EQ(-1, t->open()); // already active
  EXPECT_EQ(1, t->close());
  EXPECT_EQ(0, t->active());
  // close keeps the IID list from the last open.
  EXPECT_EQ(1u, t->getIIDs().size());
  ASSERT_EQ(1, t->open());
  t->close();
  t->setSortType(KEL_SORT_DESC);
  t->setRecordRange(0, 2);
  // reset clears the IID filter, range and sort type and calls onreset once, so the next open
  // returns every row from IID 1.
  t->reset();
  EXPECT_EQ(1, t->resets);
  EXPECT_EQ(KEL_SORT_ASC, t->getSortType());
  ASSERT_EQ(10, t->open());
  EXPECT_EQ(1, t->getCurrentRecord()->IID);
}

TEST_F(TableTest, DeleteByIIDsRunsBatchesInOneTransaction) {
  // 25000 IIDs run as three DELETE statements inside a single BEGIN IMMEDIATE/END pair. onCommand
  // hears of them once, with the full count.
  insertRows(db.get(), 25000);
  std::vector<int64_t> iids = range(1, 25000);
  auto t = table();
  traceStatements(db.get());
  EXPECT_EQ(25000, t->deleteByIIDs(iids.data(), static_cast<int>(iids.size())));
  EXPECT_EQ(3, countStatements("DELETE from samples WHERE iid IN ("));
  EXPECT_EQ(1, countStatements("BEGIN IMMEDIATE TRANSACTION"));
  EXPECT_EQ(1, countStatements("END TRANSACTION"));
  EXPECT_EQ(0, count());
  ASSERT_EQ(1u, t->deletions.size());
  EXPECT_EQ(25000, t->deletions[0].second);
}

TEST_F(TableTest, DeleteByIIDsIsAllOrNothing) {
  insertRows(db.get(), 25000);
  // Removes IIDs 10001 to 20000, so the later batches delete fewer rows than asked.
  ASSERT_EQ(10000, db->execUpdate("DELETE FROM samples WHERE IID>10000 AND IID<=20000"));
  std::vector<int64_t> iids = range(1, 25000);
  auto t = table();
  EXPECT_EQ(-1, t->deleteByIIDs(iids.data(), static_cast<int>(iids.size())));
  // The rows deleted by the first batch are back, no deletion was reported, and the transaction is
  // closed.
  EXPECT_EQ(15000, count());
  EXPECT_TRUE(t->deletions.empty());
  EXPECT_EQ(0, db->transactionDepth());

  // A null array or a zero count is refused with -1; an active table gives -2.
  EXPECT_EQ(-1, t->deleteByIIDs(nullptr, 3));
  EXPECT_EQ(-1, t->deleteByIIDs(iids.data(), 0));
  ASSERT_EQ(15000, t->open());
  EXPECT_EQ(-2, t->deleteByIIDs(iids.data(), 1));
  EXPECT_EQ(15000, count());
}

TEST_F(TableTest, DeleteAllDeletesExactlyWhatOpenSelects) {
  insertRows(db.get(), 10);
  auto t = table();
  t->setIID(5);
  // deleteAll uses the same filter as open, here the single IID 5.
  EXPECT_EQ(1, t->deleteAll());
  EXPECT_EQ(9, count());
  EXPECT_EQ(0, count("IID=5"));
  t->reset();
  t->ownCondition = "score=1";
  EXPECT_EQ(2, t->deleteAll()); // rows 1 and 6
  EXPECT_EQ(7, count());
  t->reset();
  EXPECT_EQ(1, t->deleteByIID(2));
  // Deleting an IID that no longer exists returns 0.
  EXPECT_EQ(0, t->deleteByIID(2));
  EXPECT_EQ(6, count());
  // Two deleteAll calls and the successful deleteByIID each reported once; the call that found
  // nothing did not.
  ASSERT_EQ(3u, t->deletions.size());
  EXPECT_EQ((std::vector<int64_t>{2}), t->deletions[2].first);
}

TEST_F(TableTest, CountsAndMaxIID) {
  auto t = table();
  EXPECT_EQ(0, t->maxIID());
  EXPECT_EQ(0, t->totalRecordsCount());
  insertRows(db.get(), 12);
  t->setIID(3);
  // The total ignores the IID filter and counts all 12 rows.
  EXPECT_EQ(12, t->totalRecordsCount());
  EXPECT_EQ(12, t->maxIID());
  ASSERT_EQ(1, t->open());
  EXPECT_EQ(1, t->getRecordCount());
  EXPECT_EQ(0u, t->doCommond(KEL_TABLE_CMD_POSITION_OF_IID, 3, 0));
  // An IID not in the result gives all bits set; an unknown command gives 0.
  EXPECT_EQ(~uint64_t{0}, t->doCommond(KEL_TABLE_CMD_POSITION_OF_IID, 4, 0));
  EXPECT_EQ(0u, t->doCommond(99, 0, 0));
}

TEST_F(TableTest, ReloadRecordReadsTheRowAgain) {
  insertRows(db.get(), 25);
  auto t = table();
  ASSERT_EQ(25, t->open());
  ASSERT_EQ(1, db->execUpdate("UPDATE samples SET name='changed' WHERE IID=4"));
  // Position 3 holds IID 4. The reread record replaces the buffered one, and the other positions
  // keep their rows.
  auto *reloaded = asSample(t->reloadRecord(3));
  ASSERT_NE(nullptr, reloaded);
  EXPECT_EQ("changed", reloaded->name);
  EXPECT_EQ(reloaded, t->getRecordByIndex(3));
  for (int64_t position = 0; position < 10; ++position)
    EXPECT_EQ(position + 1, t->getRecordByIndex(position)->IID);
  // Outside the window or after close there is nothing to reload.
  EXPECT_EQ(nullptr, t->reloadRecord(12));
  t->close();
  EXPECT_EQ(nullptr, t->reloadRecord(3));
}

TEST_F(TableTest, ReadRecordKeepsThePreviousRecordWhenNothingIsRead) {
  insertRows(db.get(), 3);
  auto t = table();
  // readRecord looks up by IID and works without open.
  auto *first = asSample(t->readRecord(2));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("row2", first->name);
  // A miss returns null without freeing the record read earlier.
  EXPECT_EQ(nullptr, t->readRecord(99));
  EXPECT_EQ("row2", first->name); // still valid
  auto *byFilter = asSample(t->readRecordByFilter("name=?", nullptr, 0));
  EXPECT_EQ(nullptr, byFilter); // an unbound parameter matches nothing
  const char name[] = "row3";
  const _TParamContentType param{name, sizeof(name), KEL_PARAM_TEXT};
  byFilter = asSample(t->readRecordByFilter("name=?", &param, 1));
  ASSERT_NE(nullptr, byFilter);
  EXPECT_EQ(3, byFilter->IID);
}

TEST_F(TableTest, ReadsByConditionWorkOnlyWhileInactive) {
  insertRows(db.get(), 10);
  auto t = table();
  // Returns the IID of the matching row, which is 7 for score 2 with IID above 5, or 0 when none
  // matches.
  EXPECT_EQ(7, t->getIIDByFilter("score=2 AND IID>5", nullptr, 0));
  const char name[] = "row4";
  const _TParamContentType param{name, sizeof(name), KEL_PARAM_TEXT};
  EXPECT_EQ(4, t->getIIDByFilter("name=?", &param, 1));
  EXPECT_EQ(0, t->getIIDByFilter("IID=99", nullptr, 0));
  // Fills the IID list without making the table active; a statement error gives -1.
  EXPECT_EQ(2, t->openIIDsByFilter("score=3", nullptr, 0));
  EXPECT_EQ((std::vector<int64_t>{3, 8}), t->getIIDs());
  EXPECT_EQ(0, t->active());
  EXPECT_EQ(-1, t->openIIDsByFilter("no_such_column=1", nullptr, 0));

  std::vector<int64_t> list{42};
  // Appends to the list and returns the number of rows the query gave: IIDs 4 and 9 score 4, and
  // IID 1 is added by the OR.
  EXPECT_EQ(
      4, t->retriveInt64List(list, "SELECT IID FROM samples WHERE score=4 OR IID=1", nullptr, 0));
  EXPECT_EQ((std::vector<int64_t>{42, 1, 4, 9}), list);
  int64_t value = 9;
  EXPECT_EQ(1, t->queryInt64Value("SELECT MAX(score) FROM samples", &value, nullptr, 0));
  EXPECT_EQ(4, value);
  EXPECT_EQ(0, t->queryInt64Value("SELECT IID FROM samples WHERE IID=99", &value, nullptr, 0));
  // With no row the value is reset to 0 and the call returns 0.
  EXPECT_EQ(0, value);

  ASSERT_EQ(10, t->open());
  // While the table is active, these reads return null or 0 and leave the open result untouched.
  EXPECT_EQ(nullptr, t->readRecordByFilter("IID=1", nullptr, 0));
  EXPECT_EQ(0, t->getIIDByFilter("IID=1", nullptr, 0));
  EXPECT_EQ(0, t->openIIDsByFilter("IID=1", nullptr, 0));
  EXPECT_EQ(10, t->getRecordCount());
}

TEST_F(TableTest, TableQueriesSuppliedByTheTableAreUsed) {
  insertRows(db.get(), 25);
  auto t = table();
  // The IID query selects the score-0 rows, and the head is used to read the records for them.
  t->customIIDQuery = "SELECT IID FROM samples WHERE score=0 ORDER BY samples.IID";
  t->customHead = "SELECT IID,name,score from samples WHERE score=0";
  ASSERT_EQ(5, t->open());
  EXPECT_EQ((std::vector<int64_t>{5, 10, 15, 20, 25}), t->getIIDs());
  // Position 4 is the fifth score-0 row, IID 25.
  EXPECT_EQ(25, t->getRecordByIndex(4)->IID);
}

TEST_F(TableTest, FailingRecordReaderLeavesNoRecord) {
  insertRows(db.get(), 5);
  auto t = table();
  t->failOnRead = true;
  // open still counts the rows; only the record is withheld.
  ASSERT_EQ(5, t->open());
  EXPECT_EQ(nullptr, t->getCurrentRecord());
}

TEST_F(TableTest, BufferSizeChangeMovesTheWindow) {
  insertRows(db.get(), 25);
  auto t = table();
  ASSERT_EQ(25, t->open());
  // Widening the buffer to 20 makes the window 0 to 19, and narrowing it to 4 makes it 0 to 3.
  t->setBufferSize(20);
  EXPECT_EQ(0u, t->doCommond(1, 0, 0));
  EXPECT_EQ(19u, t->doCommond(2, 0, 0));
  t->setBufferSize(4);
  EXPECT_EQ(0u, t->doCommond(1, 0, 0));
  EXPECT_EQ(3u, t->doCommond(2, 0, 0));
  for (int64_t position = 0; position < 4; ++position)
    EXPECT_EQ(position + 1, t->getRecordByIndex(position)->IID);
  // With size 0, a position outside the old window is still readable.
  t->setBufferSize(0);
  EXPECT_EQ(13, t->getRecordByIndex(12)->IID);
}

TEST_F(TableTest, InvalidTableNameNeverReachesSql) {
  insertRows(db.get(), 3);
  // A name with statement text is refused before any SQL runs, and no rows change.
  auto t = table("samples WHERE 1=1 OR name");
  EXPECT_EQ(-1, t->open());
  EXPECT_EQ(-1, t->deleteAll());
  EXPECT_EQ(3, count());
}

TEST_F(TableTest, NewInstanceStartsInTheInitialState) {
  insertRows(db.get(), 3);
  auto t = table();
  t->setIID(2);
  // The copy does not take the IID filter, so it opens all three rows.
  std::unique_ptr<ttable_interface> copy(t->newInstance());
  EXPECT_EQ(db.get(), copy->getDB());
  EXPECT_EQ(3, copy->open());
}

TEST_F(TableTest, ReferenceCountingFollowsTheInterfaceContract) {
  // Created with new because the last Release deletes it.
  auto *t = new sample_table(db.get());
  // Preset to non-null so the refusal is seen to write null.
  void *out = reinterpret_cast<void *>(1);
  const GUID unknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  const GUID base = {0xCF4D91F3, 0x8275, 0x4A4B, {0x9F, 0xD3, 0x2D, 0x24, 0x84, 0x73, 0x87, 0x30}};
  const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  // QueryInterface returns 0 in all three cases, so only the out pointer shows whether it
  // answered.
  EXPECT_EQ(0, t->QueryInterface(other, &out));
  EXPECT_EQ(nullptr, out);
  EXPECT_EQ(0, t->QueryInterface(unknown, &out));
  EXPECT_EQ(static_cast<interface_classbase *>(t), out);
  EXPECT_EQ(0, t->QueryInterface(base, &out));
  EXPECT_EQ(static_cast<interface_classbase *>(t), out);
  // The count starts at 0, as the factories hand objects out, so the first AddRef returns 1.
  EXPECT_EQ(1u, t->AddRef());
  EXPECT_EQ(2u, t->AddRef());
  EXPECT_EQ(1u, t->Release());
  EXPECT_EQ(0u, t->Release()); // deleted here; LeakSanitizer would see it otherwise
}
