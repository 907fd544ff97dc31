// The deposit table: filters and joins, writes, the import's look-up, the
// product totals of the account operations and the record check.
#include "consumes_ledger_fixture.h"
#include "orlix_db/deposit.h"

namespace ledger_test {
namespace {

// kSoon lies between the other two times, so a filter or total at kSoon keeps the kFuture rows and
// drops the kPast one.
const uint64_t kPast = packed(2024, 6, 1);
const uint64_t kSoon = packed(2030, 1, 1);
const uint64_t kFuture = packed(2090, 1, 1);

// Allowances, labelled "<card>/<product type>":
//   D-1/1    王五, 10 bought, 4 left, valid until 2090
//   D-1/2    王五, English story, expired in 2024
//   D-OLD/1  王五 on an old card
//   D-2/1    Lee_Ann
//   (hidden) Lee_Ann's allowance of a deleted product type; a deleted member's allowance
class DepositTableTest : public LedgerFixture {
protected:
  void SetUp() override {
    LedgerFixture::SetUp();
    addProductType(2, "English story");
    addProductType(3, "手工课");
    wang_ = addMember("王五", "D-1");
    lee_ = addMember("Lee_Ann", "D-2");
    // Gone's allowance and Lee_Ann's product-3 allowance are added and then their member and
    // product type deleted, so the rows stay in deposit but the joined listing hides them.
    const int64_t gone = addMember("Gone", "D-3");
    add(wang_, "D-1", 1, 10, 4, kFuture);
    add(wang_, "D-1", 2, 5, 5, kPast);
    add(wang_, "D-OLD", 1, 8, 8, kFuture);
    add(lee_, "D-2", 1, 6, 0, kFuture);
    add(lee_, "D-2", 3, 1, 1, kFuture);
    add(gone, "D-3", 1, 1, 1, kFuture);
    exec("DELETE FROM members WHERE IID=" + std::to_string(gone));
    exec("DELETE FROM producttypes WHERE IID=3");
  }

  // Appends an allowance through tdepositTable, labelled by its card number, and returns the new
  // row's IID.
  int64_t add(int64_t member, const std::string &card, int product, int total, int left,
              uint64_t expiry) {
    return appendRow<tdepositTable>(allowanceRow(member, card, product, total, left, expiry), card);
  }
  // Labels each listed record as card/product type, for example D-OLD/1.
  static std::vector<std::string> labels(tdepositTable &table) {
    return labelsOf<tdeposit_record>(table, [](const tdeposit_record &record) {
      return record.cardid + "/" + std::to_string(record.producttypeid);
    });
  }

  int64_t wang_ = 0;
  int64_t lee_ = 0;
};

TEST_F(DepositTableTest, EachFilterCombinationSelectsItsRows) {
  // Each case applies its filters to a fresh table and names the rows expected; a quote inside a
  // card number is matched literally, so that case selects nothing.
  const std::vector<FilterCase<tdepositTable>> cases = {
      {"no filter lists rows of existing members and product types",
       [](tdepositTable &) {},
       {"D-1/1", "D-1/2", "D-OLD/1", "D-2/1"}},
      {"member", [this](tdepositTable &t) { t.setMemberid(wang_); }, {"D-1/1", "D-1/2", "D-OLD/1"}},
      {"card number", [](tdepositTable &t) { t.setCardid("D-1"); }, {"D-1/1", "D-1/2"}},
      {"card number with a quote", [](tdepositTable &t) { t.setCardid("D-1' OR '1'='1"); }, {}},
      {"expiring after a time",
       [](tdepositTable &t) { t.setExpiredTime(kSoon); },
       {"D-1/1", "D-OLD/1", "D-2/1"}},
      {"product type", [](tdepositTable &t) { t.setproducttypeid(2); }, {"D-1/2"}},
      {"member, product type and expiry",
       [this](tdepositTable &t) {
         // All three filters combine: wang_'s product-1 rows on both cards, D-1/1 and D-OLD/1,
         // both of which expire after kSoon.
         t.setMemberid(wang_);
         t.setproducttypeid(1);
         t.setExpiredTime(kSoon);
       },
       {"D-1/1", "D-OLD/1"}},
  };
  // Search text is matched literally: _ finds only Lee_Ann's visible row and % finds nothing. Her
  // product-3 row stays hidden because its type is deleted.
  const std::vector<SearchCase> searches = {
      {"search in member names", "王五", {"D-1/1", "D-1/2", "D-OLD/1"}},
      {"search in product type names", "English", {"D-1/2"}},
      {"underscore matches itself", "_", {"D-2/1"}},
      {"percent sign matches itself", "%", {}},
      {"quote in the search text", "' OR 1=1 --", {}},
  };
  expectFilterCases(cases, labels);
  expectFilterCases(searchCases<tdepositTable>(searches), labels);
}

TEST_F(DepositTableTest, RecordsCarryTheProductTypeAndMemberNames) {
  tdepositTable table(db());
  table.setproducttypeid(2);
  // Only D-1/2 has product type 2; its member and type names come from the join.
  const auto *record = firstRecord<tdeposit_record>(table, 1);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ("English story", record->producttypeName);
  EXPECT_EQ("王五", record->membername);
  EXPECT_EQ(5, record->totalquantity);
  EXPECT_EQ(kPast, record->expiredtime);
}

TEST_F(DepositTableTest, AssignFilterLeavesSearchTextAndOrderAlone) {
  tdeposit_filter filter;
  filter.memberid = wang_;
  filter.searchText = "nothing matches this";
  filter.order = DEPOSIT_ORDER_IID;
  // Only memberid is taken from the filter: the search text would match nothing, yet all three of
  // wang_'s rows are listed, newest first.
  expectAssignedFilterSelects(filter, labels, {"D-OLD/1", "D-1/2", "D-1/1"});
}

TEST_F(DepositTableTest, ProductTotalsSumTheValidAllowancesOfEachProduct) {
  // A second D-1 product-1 allowance (3 bought, 2 left) adds to the first (10, 4), giving quantity
  // 10+3=13 and instorage 4+2=6 at kSoon; D-OLD rows and the expired product-2 row are left out.
  add(wang_, "D-1", 1, 3, 2, kFuture);
  tdepositTable table(db());
  tproduct_consumeitem items[4] = {};
  items[0].payment = 77; // not touched
  // Returns the number of products filled, here 1; only producttypeid, quantity and instorage are
  // written into the item.
  ASSERT_EQ(1, table.getProductTotals(wang_, "D-1", kSoon, items, 4));
  EXPECT_EQ(1, items[0].producttypeid);
  EXPECT_EQ(13, items[0].quantity);
  EXPECT_EQ(6, items[0].instorage);
  EXPECT_EQ(77, items[0].payment);

  // The expired allowance counts at an earlier time; one expiring at the
  // given time does not.
  EXPECT_EQ(2, table.getProductTotals(wang_, "D-1", packed(2020, 1, 1), items, 4));
  EXPECT_EQ(2, items[1].producttypeid);
  // At kFuture no allowance expires later, so no product is filled.
  EXPECT_EQ(0, table.getProductTotals(wang_, "D-1", kFuture, items, 4));
  EXPECT_EQ(0, table.getProductTotals(wang_, "D-1' OR '1'='1", kSoon, items, 4));
}

TEST_F(DepositTableTest, ProductTotalsStopAtTheCapacityAndRefuseBadArguments) {
  tdepositTable table(db());
  tproduct_consumeitem items[1] = {};
  orlix_test::LogTail log;
  // At 2020 two products qualify but the capacity is 1: only the first is filled, 1 is returned
  // and an error is logged.
  EXPECT_EQ(1, table.getProductTotals(wang_, "D-1", packed(2020, 1, 1), items, 1));
  EXPECT_EQ(1, items[0].producttypeid);
  EXPECT_TRUE(log.contains("Error:FileName:deposittable"));
  // A null array, a zero capacity or a null card number each return -1.
  EXPECT_EQ(-1, table.getProductTotals(wang_, "D-1", kSoon, nullptr, 4));
  EXPECT_EQ(-1, table.getProductTotals(wang_, "D-1", kSoon, items, 0));
  EXPECT_EQ(-1, table.getProductTotals(wang_, nullptr, kSoon, items, 1));
}

TEST_F(DepositTableTest, UpdateRecordChangesTheRowOrRefusesAnInvalidOne) {
  tdepositTable table(db());
  const int64_t iid = add(wang_, "D-1", 1, 4, 4, kFuture);
  tdeposit_record record = allowanceRow(wang_, "D-1", 1, 4, 1, kFuture);
  EXPECT_EQ(1, table.updateRecord(iid, &record));
  EXPECT_EQ(1, scalar("SELECT instorage FROM deposit WHERE IID=" + std::to_string(iid)));

  record.instorage = -2; // a negative storage passes the check
  EXPECT_EQ(1, table.updateRecord(iid, &record));

  // Invalid rows: member 0, a total of 0, and 6 left of 5 bought. Each returns -3 with the
  // invalid-record error, and the row keeps instorage -2 from the last good update.
  const tdeposit_record invalid[] = {allowanceRow(0, "D-1", 1, 4, 1, kFuture),
                                     allowanceRow(wang_, "D-1", 1, 0, 0, kFuture),
                                     allowanceRow(wang_, "D-1", 1, 5, 6, kFuture)};
  for (const tdeposit_record &bad : invalid) {
    orlix_test::LogTail log;
    EXPECT_EQ(-3, table.updateRecord(iid, &bad));
    EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
    EXPECT_STREQ("record data is invalid.", getLastErrorText());
    EXPECT_TRUE(log.contains("tdepositTable::updateRecord(),record is invalid."));
  }
  EXPECT_EQ(-3, table.updateRecord(iid, nullptr));
  EXPECT_EQ(-2, scalar("SELECT instorage FROM deposit WHERE IID=" + std::to_string(iid)));

  // An unknown IID passes the check, but the update fails with -1 and a database-operation error.
  EXPECT_EQ(-1, table.updateRecord(iid + 100, &record));
  EXPECT_EQ(KEL_ERROR_DB_OPERATION, getLastErrorCode());
}

TEST_F(DepositTableTest, CheckRecordValidNamesTheFault) {
  struct Case {
    tdeposit_record record;
    orlix_test::Answer expected;
  };
  const Case cases[] = {
      {allowanceRow(wang_, "D-1", 1, 5, 5, kFuture), {1, KEL_ERROR_NONE}},
      {allowanceRow(0, "D-1", 1, 5, 5, kFuture), {0, KEL_ERROR_OTHER, "invalid member"}},
      {allowanceRow(-4, "D-1", 1, 5, 5, kFuture), {0, KEL_ERROR_OTHER, "invalid member"}},
      {allowanceRow(wang_, "D-1", 1, 0, 0, kFuture),
       {0, KEL_ERROR_OTHER, "invalid total quantity"}},
      {allowanceRow(wang_, "D-1", 1, 5, 6, kFuture),
       {0, KEL_ERROR_OTHER, "total quantity is too small"}},
  };
  for (const Case &c : cases) {
    // A stale error is set first, so the first case shows that a valid record also resets the
    // error to KEL_ERROR_NONE.
    setLastError(5, "stale");
    orlix_test::expectAnswer(checkdepositRecordValid(&c.record), c.expected);
  }
  // A null record is simply reported as not valid.
  EXPECT_EQ(0, checkdepositRecordValid(nullptr));
}

TEST_F(DepositTableTest, RecordExistsTellsSamePartlySameAndMissingRows) {
  tdepositTable table(db());
  const tdeposit_record stored = allowanceRow(lee_, "D-2", 1, 6, 0, kFuture);
  int64_t found = -1;
  // All compared fields are equal: erSame, with the stored row's IID returned through found.
  EXPECT_EQ(erSame, table.recordExists(&stored, &found, nullptr));
  EXPECT_GT(found, 0);

  tdeposit_record changed = stored;
  changed.instorage = 3;
  tdeposit_record differing;
  orlix_test::LogTail log;
  // Same key but a different instorage gives erPartialSame, and the stored values are copied into
  // differing, so its instorage is 0.
  EXPECT_EQ(erPartialSame, table.recordExists(&changed, nullptr, &differing));
  EXPECT_EQ(0, differing.instorage);
  EXPECT_TRUE(log.contains("tdepositTable::recordExists():table, erPartialSame"));

  tdeposit_record otherCard = stored;
  otherCard.cardid = "D-2' OR '1'='1";
  EXPECT_EQ(erNotExist, table.recordExists(&otherCard, nullptr, nullptr));
  EXPECT_EQ(erNotExist, table.recordExists(nullptr, nullptr, nullptr));
}

TEST_F(DepositTableTest, ResetCardidAndFactories) {
  orlix_test::LogTail log;
  throughFactories<tdepositTable_interface>(
      create_com_deposittable_obj, destroy_com_deposittable_obj, "deposittable",
      [](tdepositTable_interface &table) {
        // Both D-2 rows are renamed, including the one whose product type is deleted, so 2 rows
        // change while opening under D-22 lists only the visible one.
        EXPECT_EQ(2, static_cast<tdepositTable &>(table).resetCardid("D-2", "D-22"));
        table.setCardid("D-22");
        EXPECT_EQ(1, table.open());
        table.close();
      });
  EXPECT_TRUE(log.contains("tdepositTable::setCardid:D-22"));
}

TEST_F(DepositTableTest, AppendStoresTheRowAsGiven) {
  tdepositTable table(db());
  // A null record is refused with -1.
  EXPECT_EQ(-1, table.append(nullptr, 1));
  const tdeposit_record record = allowanceRow(wang_, "D-9", 2, 3, 3, kSoon);
  // The row is stored with every given field unchanged.
  EXPECT_EQ(1, table.append(&record, 0));
  EXPECT_EQ(1, scalar("SELECT COUNT(*) FROM deposit WHERE cardid='D-9' AND producttypeid=2 AND "
                      "totalquantity=3 AND instorage=3 AND expiredtime=" +
                      std::to_string(kSoon)));
}

} // namespace
} // namespace ledger_test
