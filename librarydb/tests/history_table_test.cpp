// The borrow history: filters with and without the join of members and
// books, writes, the return of a book and the import's look-up.
#include "consumes_ledger_fixture.h"
#include "orlix_db/history.h"

namespace ledger_test {
namespace {

// Event times on three days; the three lendings at kMay3 share one time.
const uint64_t kMay1 = packed(2024, 5, 1, 10);
const uint64_t kMay2 = packed(2024, 5, 2, 10);
const uint64_t kMay3 = packed(2024, 5, 3, 10);
// One-byte seeds for guidOf, giving each borrower a distinct GUID.
const unsigned char kAnna = 0xA1;
const unsigned char kBen = 0xB2;
const unsigned char kGone = 0xC3;

// Labels each listed lending by its description.
constexpr auto remarks = descriptionsOf<t_his_record, thisTable>;

// Lendings, labelled by remark:
//   "first"    Anna (H-1) borrows 小熊 (978-1), May 1, returned
//   "second"   Anna (H-1) borrows The_Cat (978-2), May 2
//   "third"    Ben (H-2) borrows 小熊, May 3, action 2, remark "100% fun"
//   "lost"     a deleted member borrows The_Cat, May 3
//   "burnt"    Ben borrows a deleted book, May 3
class HistoryTableTest : public LedgerFixture {
protected:
  void SetUp() override {
    LedgerFixture::SetUp();
    addMember("Anna", "H-1", 1, "", kAnna);
    addMember("Ben", "H-2", 1, "", kBen);
    // Gone's lending and the lending of the Ash book stay in his after their member and book are
    // deleted, so only the unjoined listing shows them.
    const int64_t gone = addMember("Gone", "H-3", 1, "", kGone);
    bear_ = addBook("小熊", "978-1");
    cat_ = addBook("The_Cat", "978-2");
    const int64_t burnt = addBook("Ash", "978-3");
    add(bear_, kAnna, "H-1", 1, 1, kMay1, "first");
    add(cat_, kAnna, "H-1", 1, 0, kMay2, "second");
    add(bear_, kBen, "H-2", 2, 0, kMay3, "100% fun");
    add(cat_, kGone, "H-3", 1, 0, kMay3, "lost");
    add(burnt, kBen, "H-2", 1, 0, kMay3, "burnt");
    exec("DELETE FROM members WHERE IID=" + std::to_string(gone));
    exec("DELETE FROM books WHERE IID=" + std::to_string(burnt));
  }

  // Builds a history row; rtime is always the event time plus 100, and due and payment are fixed
  // at 3 and 4, values the later checks read back.
  static t_his_record lending(int64_t book, unsigned char borrower, const std::string &card,
                              int action, int status, uint64_t time, const std::string &remark) {
    t_his_record record;
    record.bookid = book;
    record.borrower = guidOf(borrower);
    record.cardid = card;
    record.action = action;
    record.status = status;
    record.eventtime = time;
    record.rtime = time + 100;
    record.due = 3;
    record.payment = 4;
    record.description = remark;
    return record;
  }
  // Appends a lending through thisTable, labelled by its remark, and returns the new row's IID.
  int64_t add(int64_t book, unsigned char borrower, const std::string &card, int action, int status,
              uint64_t time, const std::string &remark) {
    return appendRow<thisTable>(lending(book, borrower, card, action, status, time, remark),
                                remark);
  }

  int64_t bear_ = 0;
  int64_t cat_ = 0;
};

TEST_F(HistoryTableTest, EachFilterCombinationSelectsItsRows) {
  // Without the join every his row is listed, including those of the deleted member and book.
  const std::vector<FilterCase<thisTable>> unjoined = {
      {"without the join every row is listed",
       [](thisTable &) {},
       {"first", "second", "100% fun", "lost", "burnt"}},
      {"book", [this](thisTable &t) { t.setBookID(bear_); }, {"first", "100% fun"}},
      {"borrower",
       [](thisTable &t) {
         // The borrower filter takes a GUID pointer; Ben's rows are 100% fun and burnt.
         const GUID ben = guidOf(kBen);
         t.setborrower(&ben);
       },
       {"100% fun", "burnt"}},
      {"action", [](thisTable &t) { t.setAction(2); }, {"100% fun"}},
      {"status", [](thisTable &t) { t.setStatus(1); }, {"first"}},
      {"exactly one time", [](thisTable &t) { t.setDateTimes(kMay2, kMay2); }, {"second"}},
      {"from a time on",
       [](thisTable &t) { t.setDateTimes(kMay2, 0); },
       {"second", "100% fun", "lost", "burnt"}},
      {"up to a time", [](thisTable &t) { t.setDateTimes(0, kMay2); }, {"first", "second"}},
      {"book, status and time",
       [this](thisTable &t) {
         // Bear's lendings with status 0 between May 1 and May 3 leave only 100% fun, since first
         // has status 1.
         t.setBookID(bear_);
         t.setStatus(0);
         t.setDateTimes(kMay1, kMay3);
       },
       {"100% fun"}},
  };
  // With setJoinMode(1), rows whose member or book is gone drop out, and the title filter ignores
  // case.
  const std::vector<FilterCase<thisTable>> joined = {
      {"the join hides rows of deleted members and books",
       [](thisTable &) {},
       {"first", "second", "100% fun"}},
      {"title, whatever the case", [](thisTable &t) { t.setbookname("the_cat"); }, {"second"}},
  };
  // Search covers titles, ISBNs, member names and card numbers, with % and _ matched literally: 0%
  // finds only 100% fun, and e_C finds The_Cat alone.
  const std::vector<SearchCase> joinedSearches = {
      {"search in titles", "小熊", {"first", "100% fun"}},
      {"search in ISBNs", "978-2", {"second"}},
      {"search in member names", "Ben", {"100% fun"}},
      {"search in card numbers", "H-1", {"first", "second"}},
      {"percent sign matches itself", "0%", {"100% fun"}},
      {"underscore matches itself", "e_C", {"second"}},
      {"quote in the search text", "' OR ''='", {}},
  };
  const auto join = [](thisTable &table) { table.setJoinMode(1); };
  expectFilterCases(unjoined, remarks);
  expectFilterCases(joined, remarks, join);
  expectFilterCases(searchCases<thisTable>(joinedSearches), remarks, join);
}

TEST_F(HistoryTableTest, AssignFilterCopiesTheCardNumberAndTheOtherFilters) {
  this_filter filter;
  filter.cardid = "H-2";
  filter.order = HIS_ORDER_IID;
  // Only the card number H-2 is filtered, so both of Ben's rows are listed newest first; burnt is
  // kept because no join is set.
  expectAssignedFilterSelects(filter, remarks, {"burnt", "100% fun"});
}

TEST_F(HistoryTableTest, JoinedRecordsCarryMemberNameTitleAndISBN) {
  thisTable table(db());
  table.setJoinMode(1);
  table.setOrderBy(HIS_ORDER_BOOKNAME);
  // Ordered by title, The_Cat sorts before 小熊, so Anna's second lending comes first of the three
  // joined rows.
  const auto *record = firstRecord<t_his_record>(table, 3);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ("The_Cat", record->bookname);
  EXPECT_EQ("978-2", record->isbn);
  EXPECT_EQ("Anna", record->membername);
  const GUID anna = guidOf(kAnna);
  EXPECT_EQ(0, std::memcmp(&record->borrower, &anna, sizeof(GUID)));
  EXPECT_EQ(kMay2 + 100, record->rtime);
}

TEST_F(HistoryTableTest, JoinedFiltersWithoutTheJoinFailCleanly) {
  thisTable table(db());
  table.setbookname("小熊");
  orlix_test::LogTail log;
  // A title filter needs the join: without it open returns -1, the table stays inactive and an
  // error is logged.
  EXPECT_EQ(-1, table.open());
  EXPECT_EQ(0, table.active());
  EXPECT_TRUE(log.contains("Error:FileName:histable"));
  // reset clears the title filter; ordering by member name alone also needs the join.
  table.reset();
  table.setOrderBy(HIS_ORDER_MEMBERNAME);
  EXPECT_EQ(-1, table.open());
  table.setJoinMode(1); // the same order works with the join
  EXPECT_EQ(3, table.open());
}

TEST_F(HistoryTableTest, ChangeBookReturnMarksEveryLendingOfTheBook) {
  thisTable table(db());
  // Both lendings of 小熊 get status 1 and 2 is returned; the rows of other books keep their status.
  EXPECT_EQ(2, table.changeBookReturn(bear_));
  EXPECT_EQ(2,
            scalar("SELECT COUNT(*) FROM his WHERE status=1 AND bookid=" + std::to_string(bear_)));
  EXPECT_EQ(0,
            scalar("SELECT COUNT(*) FROM his WHERE status=1 AND bookid=" + std::to_string(cat_)));
  // A book id of zero or below is refused with -1.
  EXPECT_EQ(-1, table.changeBookReturn(0));
  EXPECT_EQ(-1, table.changeBookReturn(-5));
  // While the table is open, changeBookReturn refuses with -1 and changes nothing.
  ASSERT_GE(table.open(), 0);
  EXPECT_EQ(-1, table.changeBookReturn(cat_));
  table.close();
  EXPECT_EQ(0,
            scalar("SELECT COUNT(*) FROM his WHERE status=1 AND bookid=" + std::to_string(cat_)));
}

TEST_F(HistoryTableTest, UpdateRecordChangesTheRowOrRefusesAnInvalidOne) {
  thisTable table(db());
  t_his_record record = lending(cat_, kBen, "H-2", 1, 0, kMay3, "renewed");
  // append returns the new row's IID, which is then used for the update and the read.
  const int64_t iid = table.append(&record, 1);
  record.status = 1;
  record.payment = 9;
  EXPECT_EQ(1, table.updateRecord(iid, &record));
  const auto *read = static_cast<const t_his_record *>(table.readRecord(iid));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(1, read->status);
  EXPECT_EQ(9, read->payment);
  EXPECT_EQ("H-2", read->cardid);

  // A missing book id, an empty card number or a zero borrower GUID is each refused with -3.
  const t_his_record invalid[] = {lending(0, kBen, "H-2", 1, 0, kMay3, "no book"),
                                  lending(cat_, kBen, "", 1, 0, kMay3, "no card"),
                                  lending(cat_, 0, "H-2", 1, 0, kMay3, "no borrower")};
  for (const t_his_record &bad : invalid) {
    orlix_test::LogTail log;
    EXPECT_EQ(-3, table.updateRecord(iid, &bad)) << bad.description;
    EXPECT_TRUE(log.contains("thisTable::updateRecord(),record is invalid."));
  }
  EXPECT_EQ(-3, table.updateRecord(iid, nullptr));
  // An unknown IID fails with -1, as does appending a null record.
  EXPECT_EQ(-1, table.updateRecord(iid + 100, &record));
  EXPECT_EQ(-1, table.append(nullptr, 1));
}

TEST_F(HistoryTableTest, RecordExistsFindsRowsWhoseMemberIsGone) {
  thisTable table(db());
  table.setJoinMode(1);
  // This row's member is deleted, yet the look-up still finds it while the join is on.
  const t_his_record lost = lending(cat_, kGone, "H-3", 1, 0, kMay3, "lost");
  int64_t found = -1;
  EXPECT_EQ(erSame, table.recordExists(&lost, &found, nullptr));
  EXPECT_GT(found, 0);

  t_his_record changed = lost;
  changed.payment = 50;
  t_his_record differing;
  EXPECT_EQ(erPartialSame, table.recordExists(&changed, nullptr, &differing));
  // differing receives the stored row, whose payment is 4.
  EXPECT_EQ(4, differing.payment);

  t_his_record otherCard = lost;
  otherCard.cardid = "H-3' OR '1'='1";
  EXPECT_EQ(erNotExist, table.recordExists(&otherCard, nullptr, nullptr));
  EXPECT_EQ(erNotExist, table.recordExists(nullptr, nullptr, nullptr));
  // recordExists leaves the join mode as it was set, so open still lists the 3 joined rows.
  EXPECT_EQ(3, table.open()); // still joined
}

TEST_F(HistoryTableTest, ResetCardidAndFactories) {
  orlix_test::LogTail log;
  throughFactories<thistable_interface>(
      create_com_histable_obj, destroy_com_histable_obj, "histable",
      [](thistable_interface &table) {
        // Both of Anna's lendings carry H-1, so 2 rows are renamed.
        EXPECT_EQ(2, static_cast<thisTable &>(table).resetCardid("H-1", "H-11"));
        EXPECT_EQ(2, scalar("SELECT COUNT(*) FROM his WHERE cardid='H-11'"));
      });
  EXPECT_TRUE(log.contains("thisTable::resetCardid"));
}

} // namespace
} // namespace ledger_test
