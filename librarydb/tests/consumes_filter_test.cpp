// The consumes table's filters, join with members, orders and the SQL
// function cardisexpired.
#include "consumes_ledger_fixture.h"
#include "orlix_db/consumes.h"

#include <sqlcipher/sqlite3.h>

namespace ledger_test {
namespace {

// Each time is packed through TDateTime into a uint64_t, and the consume-time order below lists
// January before February before March, as these values are ordered.
const uint64_t kJanuary = packed(2024, 1, 1, 10);
const uint64_t kFebruary = packed(2024, 2, 1, 10);
const uint64_t kMarch = packed(2024, 3, 1, 10);
// kPast falls on the same day as kFebruary but later, so "story hour" ends after it starts yet
// counts as ended. kFuture keeps every other period running.
const uint64_t kPast = packed(2024, 2, 1, 23, 59);
const uint64_t kFuture = packed(2090, 1, 1);

// This function pointer has the shape that expectFilterCases takes for its labels argument, so
// every case is compared by row description.
constexpr auto descriptions = descriptionsOf<tconsume_record, tconsumesTable>;

// Rows of three members (one deleted afterwards), labelled by description:
//   "charge one"  张三 C-100 charge 50.0 yuan, January
//   "story hour"  张三 C-100 consumption, February, ended in the past
//   "50%_off"     O'Brien C-200 (card counted by uses) consumption, February, no use left
//   "it's paid"   O'Brien C-200 charge 80.0 yuan, March
//   "old card"    张三 C-OLD consumption 10.0 yuan, March
//   "orphan"      a deleted member's charge
class ConsumesFilterTest : public LedgerFixture {
protected:
  // Card type 3 is added as counted by uses. 张三 and Gone keep card type 1, which counts by time.
  // Gone's charge is appended before Gone is deleted, so the consumes table keeps six rows while
  // the join with members lists only five.
  void SetUp() override {
    LedgerFixture::SetUp();
    addCardType(3, 1, "次卡");
    zhang_ = addMember("张三", "C-100", 1, "13800000001");
    obrien_ = addMember("O'Brien", "C-200", 3, "13900000002");
    const int64_t gone = addMember("Gone", "C-300", 1, "13700000003");
    // Amounts are in tenths of a yuan, as the labels above read: 500 is 50.0 yuan and 100 is 10.0.
    add(zhang_, "C-100", CONSUME_TYPE_CHARGE, 500, kJanuary, kFuture, 0, "charge one");
    add(zhang_, "C-100", CONSUME_TYPE_PRODUCT | 1, 0, kFebruary, kPast, 0, "story hour");
    add(obrien_, "C-200", CONSUME_TYPE_PRODUCT | 1, 0, kFebruary, kFuture, 0, "50%_off");
    add(obrien_, "C-200", CONSUME_TYPE_CHARGE, 800, kMarch, kFuture, 5, "it's paid");
    // The row's card number C-OLD differs from its member's card C-100. This lets the card-number
    // filter, which reads the row's card, differ from the card order, which reads the member's
    // card.
    add(zhang_, "C-OLD", CONSUME_TYPE_PRODUCT | 1, 100, kMarch, kFuture, 3, "old card");
    orphan_ = add(gone, "C-300", CONSUME_TYPE_CHARGE, 300, kMarch, kFuture, 0, "orphan");
    exec("DELETE FROM members WHERE IID=" + std::to_string(gone));
  }

  // Sets only the amount, end of period, uses left and description on consumeRow's defaults.
  // Returns the IID, which runs 1 to 6 in SetUp's order.
  int64_t add(int64_t member, const std::string &card, unsigned type, int account, uint64_t time,
              uint64_t end, int remain, const std::string &description) {
    tconsume_record record = consumeRow(member, card, type, time);
    record.account = account;
    record.productendtime = end;
    record.cardRemainTimes = remain;
    record.description = description;
    return appendRow<tconsumesTable>(record, description);
  }

  int64_t zhang_ = 0;
  int64_t obrien_ = 0;
  int64_t orphan_ = 0;
};

TEST_F(ConsumesFilterTest, EachFilterCombinationSelectsItsRows) {
  const std::vector<std::string> everyListed = {"charge one", "story hour", "50%_off", "it's paid",
                                                "old card"};
  // An account of 0 selects only rows where nothing was paid. A positive account is a lower bound:
  // 100 keeps 100, 500 and 800. An account of -1 drops the filter. In setConsumeTime, 0 leaves
  // that side open, and both bounds include their own time.
  const std::vector<FilterCase<tconsumesTable>> cases = {
      {"no filter lists every row of an existing member", [](tconsumesTable &) {}, everyListed},
      {"member",
       [this](tconsumesTable &t) { t.setMemberID(zhang_); },
       {"charge one", "story hour", "old card"}},
      {"nothing paid", [](tconsumesTable &t) { t.setAccount(0); }, {"story hour", "50%_off"}},
      {"at least 50.0 yuan",
       [](tconsumesTable &t) { t.setAccount(500); },
       {"charge one", "it's paid"}},
      {"at least 10.0 yuan",
       [](tconsumesTable &t) { t.setAccount(100); },
       {"charge one", "it's paid", "old card"}},
      {"amount filter removed", [](tconsumesTable &t) { t.setAccount(-1); }, everyListed},
      {"exactly one time",
       [](tconsumesTable &t) { t.setConsumeTime(kFebruary, kFebruary); },
       {"story hour", "50%_off"}},
      {"from a time on",
       [](tconsumesTable &t) { t.setConsumeTime(kFebruary, 0); },
       {"story hour", "50%_off", "it's paid", "old card"}},
      {"up to a time",
       [](tconsumesTable &t) { t.setConsumeTime(0, kFebruary); },
       {"charge one", "story hour", "50%_off"}},
      {"no time", [](tconsumesTable &t) { t.setConsumeTime(0, 0); }, everyListed},
      {"card number",
       [](tconsumesTable &t) { t.setCardID("C-100"); },
       {"charge one", "story hour"}},
      {"ran out: period ended or no use left",
       [](tconsumesTable &t) { t.setExpiredFilter(1); },
       {"story hour", "50%_off"}},
      {"still valid",
       [](tconsumesTable &t) { t.setExpiredFilter(0); },
       {"charge one", "it's paid", "old card"}},
      {"member and amount",
       [this](tconsumesTable &t) {
         t.setMemberID(zhang_);
         t.setAccount(100);
       },
       {"charge one", "old card"}},
      {"card number and ran out",
       [](tconsumesTable &t) {
         // The expiry value 2 selects like 1 here: of C-100's two rows, only the one whose period
         // ended is left.
         t.setCardID("C-100");
         t.setExpiredFilter(2);
       },
       {"story hour"}},
      {"search and time",
       [](tconsumesTable &t) {
         // 张三's name matches three rows, and only "old card" of them lies at kMarch.
         t.setSearchText("张三");
         t.setConsumeTime(kMarch, kMarch);
       },
       {"old card"}},
  };
  // Texts are matched literally in names, telephone numbers, card numbers and descriptions. % and
  // _ each find only the description that contains them, and the quote in O'Brien needs no
  // escaping by the caller.
  const std::vector<SearchCase> searches = {
      {"search with a quote matches the name literally", "O'Brien", {"50%_off", "it's paid"}},
      {"search in telephone numbers", "1380000", {"charge one", "story hour", "old card"}},
      {"search in card numbers", "C-2", {"50%_off", "it's paid"}},
      {"percent sign matches itself", "%", {"50%_off"}},
      {"underscore matches itself", "_", {"50%_off"}},
  };
  // Each case runs on a new table object, so no filter carries over from one case to the next.
  expectFilterCases(cases, descriptions);
  expectFilterCases(searchCases<tconsumesTable>(searches), descriptions);
}

TEST_F(ConsumesFilterTest, ResetClearsEveryFilterAndTheSameObjectSelectsAgain) {
  tconsumesTable table(db());
  table.setMemberID(zhang_);
  table.setCardID("C-100");
  // Member, card and search together leave only "charge one". After close and reset, the same
  // object lists all five rows of existing members.
  table.setSearchText("charge");
  ASSERT_EQ(1, table.open());
  table.close();
  table.reset();
  EXPECT_EQ(5, table.open());
}

TEST_F(ConsumesFilterTest, AssignFilterCopiesEveryFilter) {
  tconsumes_filter filter;
  filter.memberid = zhang_;
  filter.account = 100;
  filter.order = CONSUMES_ORDER_ACCOUNT;
  tconsumesTable table(db());
  table.assignFilter(&filter);
  table.assignFilter(nullptr); // refused, filters stay
  // Member 张三 with at least 10.0 yuan leaves "old card" (100) and "charge one" (500), listed
  // ascending by account. The null assignment did not clear them.
  ASSERT_EQ(2, table.open());
  EXPECT_EQ(descriptions(table), (std::vector<std::string>{"old card", "charge one"}));
}

TEST_F(ConsumesFilterTest, RowsOfADeletedMemberAreNeverListed) {
  tconsumesTable table(db());
  // The orphan row is still stored, but its member is gone, so the join drops it even when it is
  // asked for by IID. totalRecordsCount still counts it among six.
  table.setIID(orphan_);
  EXPECT_EQ(0, table.open());
  table.close();
  EXPECT_EQ(6, table.totalRecordsCount());
}

TEST_F(ConsumesFilterTest, TheIIDFilterAppliesToTheJoinedQuery) {
  tconsumesTable table(db());
  table.setSearchText("C-");
  const int64_t some[] = {1, 3};
  // IIDs 1 and 3 are the first and third rows appended in SetUp. The search text C- matches every
  // card number, so only the IID filter narrows the joined query.
  table.setIIDs(some, 2);
  ASSERT_EQ(2, table.open());
  EXPECT_EQ(descriptions(table), (std::vector<std::string>{"charge one", "50%_off"}));
}

TEST_F(ConsumesFilterTest, RecordsCarryTheMembersNameTelephoneAndCardType) {
  tconsumesTable table(db());
  table.setCardID("C-200");
  // firstRecord opens the table and expects O'Brien's two rows. The name, telephone and card type
  // come from the joined member row.
  const auto *record = firstRecord<tconsume_record>(table, 2);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ("O'Brien", record->membername);
  EXPECT_EQ("13900000002", record->telnumber);
  EXPECT_EQ(3, record->cardtype);
  EXPECT_EQ("C-200", record->cardid);
  EXPECT_EQ(kFuture, record->productendtime);
}

// Descending is the exact reverse of ascending: ties are broken by IID in
// the same direction.
TEST_F(ConsumesFilterTest, OrdersSortTheRowsWithIIDBreakingTies) {
  struct OrderCase {
    int order;
    std::vector<std::string> ascending;
  };
  // For ties, by account "story hour" (IID 2) and "50%_off" (IID 3) both hold 0 and fall back to
  // IID. O'Brien sorts before 张三 in byte order. The card order follows the member's card, so "old
  // card" sits among the C-100 rows ahead of C-200. The unknown order 99 gives IID order.
  const std::vector<OrderCase> cases = {
      {CONSUMES_ORDER_ACCOUNT, {"story hour", "50%_off", "old card", "charge one", "it's paid"}},
      {CONSUMES_ORDER_MEMBERNAME, {"50%_off", "it's paid", "charge one", "story hour", "old card"}},
      {CONSUMES_ORDER_CARDID, {"charge one", "story hour", "old card", "50%_off", "it's paid"}},
      {CONSUMES_ORDER_CONSUMETIME,
       {"charge one", "story hour", "50%_off", "it's paid", "old card"}},
      {99, {"charge one", "story hour", "50%_off", "it's paid", "old card"}},
  };
  for (const OrderCase &c : cases) {
    // Reversing the whole ascending list also reverses the ties. This holds only if IID is sorted
    // in the same direction as the key.
    const std::vector<std::string> descending(c.ascending.rbegin(), c.ascending.rend());
    for (const auto &[sort, expected] :
         {std::pair{KEL_SORT_ASC, c.ascending}, std::pair{KEL_SORT_DESC, descending}}) {
      tconsumesTable table(db());
      table.setOrderBy(c.order);
      table.setSortType(sort);
      ASSERT_EQ(5, table.open()) << c.order;
      EXPECT_EQ(descriptions(table), expected) << "order " << c.order << " sort " << sort;
    }
  }
}

TEST_F(ConsumesFilterTest, WalkingPastTheRecordWindowKeepsTheJoinedOrder) {
  // The two members alternate, so the member-name order has two runs of twelve equal names that
  // only IID separates.
  for (int i = 0; i < 24; ++i)
    add(i % 2 == 0 ? zhang_ : obrien_, i % 2 == 0 ? "C-100" : "C-200", CONSUME_TYPE_CHARGE,
        (i * 37) % 11, kMarch, kFuture, 0, "walk " + std::to_string(i));
  tconsumesTable table(db());
  table.setOrderBy(CONSUMES_ORDER_MEMBERNAME);
  table.setSortType(KEL_SORT_DESC);
  table.setSearchText("walk");
  ASSERT_EQ(24, table.open());
  std::vector<std::string> expected;
  // The expected order comes from a plain join of the same tables, sorted by member name and then
  // IID, both descending, without the table class.
  const char *sql = "SELECT consumes.description FROM consumes,members WHERE "
                    "members.IID=consumes.memberid AND consumes.description LIKE 'walk%' "
                    "ORDER BY members.membername DESC, consumes.IID DESC";
  // Called for each result row with the vector as arg. It copies the description in column 0.
  auto onRow = [](void *arg, int, sqlite3_stmt *row) {
    static_cast<std::vector<std::string> *>(arg)->push_back(
        reinterpret_cast<const char *>(sqlite3_column_text(row, 0)));
    return 0;
  };
  ASSERT_GE(db()->execRows(sql, nullptr, 0, onRow, &expected), 0);
  EXPECT_EQ(descriptions(table), expected);
  // Back to the start: the window is read again in the same order.
  const auto *first = static_cast<const tconsume_record *>(table.getRecordByIndex(0));
  ASSERT_NE(first, nullptr);
  // After next() has walked to the last row, index 0 must give the first row of the same order
  // again.
  EXPECT_EQ(expected.front(), first->description);
}

TEST_F(ConsumesFilterTest, CardIsExpiredAnswersForCardsCountedByUses) {
  tconsumesTable table(db()); // registers the function on the connection
  struct FunctionCase {
    const char *call;
    int64_t expected;
  };
  // Only type 3 counts by uses, so only type 3 reports expiry, at zero or fewer uses left. Type 1,
  // the unknown type 99, NULL and the text '3' give 0. A wrong number of arguments gives NULL.
  const FunctionCase cases[] = {
      {"cardisexpired(3,0)", 1},       {"cardisexpired(3,-2)", 1},
      {"cardisexpired(3,1)", 0},       {"cardisexpired(1,0)", 0},
      {"cardisexpired(99,0)", 0},      {"cardisexpired(NULL,0)", 0},
      {"cardisexpired('3',0)", 0},     {"cardisexpired(3,0,1) IS NULL", 1},
      {"cardisexpired(3) IS NULL", 1},
  };
  for (const FunctionCase &c : cases)
    EXPECT_EQ(c.expected, scalar(std::string("SELECT ") + c.call)) << c.call;
}

TEST_F(ConsumesFilterTest, CardIsExpiredFollowsACardTypeChangedAfterTheFirstQuery) {
  tconsumesTable table(db());
  EXPECT_EQ(0, scalar("SELECT cardisexpired(1,0)"));
  // Making type 1 count by uses turns the same call to 1. This shows the card type is looked up at
  // each call rather than kept from the first query.
  exec("UPDATE cardtypes SET consumeType=1 WHERE IID=1");
  EXPECT_EQ(1, scalar("SELECT cardisexpired(1,0)"));
}

TEST_F(ConsumesFilterTest, TheExpiryFilterWorksAfterTheConnectionWasOpenedAgain) {
  // The object outlives a reopening of the file, which drops the function.
  tconsumesTable table(db());
  // Reopening the file drops the function that the constructor registered. The filter still
  // selects the two run-out rows, so the function is present again when open runs.
  db()->close();
  ASSERT_EQ(1, db()->open(databasePath().c_str(), passPhrase().c_str()));
  table.setExpiredFilter(1);
  ASSERT_EQ(2, table.open());
  EXPECT_EQ(descriptions(table), (std::vector<std::string>{"story hour", "50%_off"}));
}

} // namespace
} // namespace ledger_test
