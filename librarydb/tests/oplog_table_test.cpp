// The operation log table: filters, orders, writes and the entries of orlix_log.
#include "consumes_ledger_fixture.h"
#include "orlix_db/oplog.h"

namespace ledger_test {
namespace {

// Three times on one day in the order start, charge, exit; the time bounds in the cases below rely
// on that order.
const uint64_t kStart = packed(2024, 7, 1, 8);
const uint64_t kCharge = packed(2024, 7, 1, 9);
const uint64_t kExit = packed(2024, 7, 1, 18);

constexpr auto texts = descriptionsOf<tlog_record, tlogTable>;

class OplogTableTest : public LedgerFixture {
protected:
  // Types 1, 5 and 2 make type order differ from insertion order. The charge text holds "%" and
  // "_" for the escape cases.
  void SetUp() override {
    LedgerFixture::SetUp();
    add(1, "admin", kStart, "程序启动");
    add(5, "admin", kCharge, "charged 100% of C_1");
    add(2, "user", kExit, "程序退出");
  }
  int64_t add(int type, const std::string &user, uint64_t time, const std::string &text) {
    tlog_record record;
    record.logtype = type;
    record.username = user;
    record.logtime = time;
    record.description = text;
    return appendRow<tlogTable>(record, text);
  }
};

TEST_F(OplogTableTest, EachFilterCombinationSelectsItsRows) {
  // Equal bounds select one entry, and a 0 bound leaves that side open. Type order gives 1, 2, 5,
  // which is start, exit, charge. The unknown order 2 falls back to the default insertion order.
  const std::vector<FilterCase<tlogTable>> cases = {
      {"no filter", [](tlogTable &) {}, {"程序启动", "charged 100% of C_1", "程序退出"}},
      {"exactly one time",
       [](tlogTable &t) { t.setlogTime(kCharge, kCharge); },
       {"charged 100% of C_1"}},
      {"from a time on",
       [](tlogTable &t) { t.setlogTime(kCharge, 0); },
       {"charged 100% of C_1", "程序退出"}},
      {"up to a time",
       [](tlogTable &t) { t.setlogTime(0, kCharge); },
       {"程序启动", "charged 100% of C_1"}},
      {"search and times",
       [](tlogTable &t) {
         // "程序" matches start and exit, and the range from charge to exit drops start.
         t.setSearchText("程序");
         t.setlogTime(kCharge, kExit);
       },
       {"程序退出"}},
      {"order by type",
       [](tlogTable &t) { t.setOrderBy(LOG_ORDER_LOGTYPE); },
       {"程序启动", "程序退出", "charged 100% of C_1"}},
      {"order by time, descending",
       [](tlogTable &t) {
         t.setOrderBy(LOG_ORDER_LOGTIME);
         t.setSortType(KEL_SORT_DESC);
       },
       {"程序退出", "charged 100% of C_1", "程序启动"}},
      {"unknown order",
       [](tlogTable &t) { t.setOrderBy(2); },
       {"程序启动", "charged 100% of C_1", "程序退出"}},
  };
  // "0%" matches only the literal "100%". The quoted OR text is searched as a literal and selects
  // no row.
  const std::vector<SearchCase> searches = {
      {"search", "程序", {"程序启动", "程序退出"}},
      {"percent sign matches itself", "0%", {"charged 100% of C_1"}},
      {"underscore matches itself", "C_", {"charged 100% of C_1"}},
      {"quote", "' OR 1=1 OR '", {}},
  };
  expectFilterCases(cases, texts);
  expectFilterCases(searchCases<tlogTable>(searches), texts);
}

TEST_F(OplogTableTest, AssignFilterCopiesSearchTextTimesAndOrder) {
  tlog_filter filter;
  filter.searchText = "程序";
  filter.order = LOG_ORDER_LOGTYPE;
  // Only the search text and order are set; both 程序 entries come back, exit before start.
  expectAssignedFilterSelects(filter, texts, {"程序退出", "程序启动"});
}

TEST_F(OplogTableTest, RecordsReadBackEveryColumn) {
  tlogTable table(db());
  // Equal bounds at kStart select the start entry alone, so the first record read is that one.
  table.setlogTime(kStart, kStart);
  const auto *record = firstRecord<tlog_record>(table, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(1, record->logtype);
  EXPECT_EQ("admin", record->username);
  EXPECT_EQ(kStart, record->logtime);
}

TEST_F(OplogTableTest, UpdateRecordChangesTheRowOrRefusesAnInvalidOne) {
  tlogTable table(db());
  const int64_t iid = add(3, "user", kExit, "before");
  tlog_record record;
  record.logtype = 4;
  record.username = "admin";
  record.logtime = kExit;
  record.description = "after";
  EXPECT_EQ(1, table.updateRecord(iid, &record));
  EXPECT_EQ(4, scalar("SELECT logtype FROM logtb WHERE IID=" + std::to_string(iid)));

  // A zero log time, an empty description and a null record are each refused with -3 and the log
  // line; an unknown IID gives -1.
  tlog_record noTime = record;
  noTime.logtime = 0;
  tlog_record noText = record;
  noText.description.clear();
  const tlog_record *const refused[] = {&noTime, &noText, nullptr};
  for (const tlog_record *bad : refused) {
    orlix_test::LogTail log;
    EXPECT_EQ(-3, table.updateRecord(iid, bad));
    EXPECT_TRUE(log.contains("tlogTable::updateRecord(),record is invalid."));
  }
  EXPECT_EQ(-1, table.updateRecord(iid + 100, &record));
  EXPECT_EQ(-1, table.append(nullptr, 0));
}

// orlix_log returns 1 and its entry is then listed by the table. Its time is set by orlix_log, so
// only a nonzero value is checked.
TEST_F(OplogTableTest, EntriesOfOrlixLogAreListed) {
  ASSERT_EQ(1, orlix_log(9, "admin", "导入完成"));
  tlogTable table(db());
  table.setSearchText("导入");
  const auto *record = firstRecord<tlog_record>(table, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(9, record->logtype);
  EXPECT_EQ("admin", record->username);
  EXPECT_NE(0u, record->logtime);
}

TEST_F(OplogTableTest, FactoriesLogTheirObjects) {
  throughFactories<tlogtable_interface>(create_com_logtable_obj, destroy_com_logtable_obj,
                                        "logtable", [](tlogtable_interface &table) {
                                          // The factory-made table sees the three rows that SetUp
                                          // filed.
                                          EXPECT_EQ(3, table.open());
                                          table.close();
                                        });
}

} // namespace
} // namespace ledger_test
