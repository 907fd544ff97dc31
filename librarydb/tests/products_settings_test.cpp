// Product types and product settings: the one-setting-per-pair rule, the
// settings table's condition for its filters, the record checks and the
// look-ups by IID.
#include "members_fixture.h"

#include "orlix_db/card_caches.h"
#include "orlix_db/cardtypes.h"
#include "orlix_db/productsettings.h"
#include "orlix_db/producttypes.h"

#include <string>
#include <vector>

using namespace members_test;

namespace {

// Builds a setting for a product type and card type pair with the given quantity; the duration
// defaults to 3 and the IID is left for append to assign.
tproductsetting_record setting(int64_t product, int64_t card, int quantity, int duration = 3) {
  tproductsetting_record record;
  record.producttypeid = product;
  record.cardtype = card;
  record.quantity = quantity;
  record.duration = duration;
  return record;
}

// Adds card type 4, product type 6 and three settings next to the file fixture's own product type
// and its setting, which is the 48 in the unfiltered case; the three settings match a filter by
// product only, by card only, and by both.
class ProductsTest : public LibraryFileFixture {
protected:
  void SetUp() override {
    LibraryFileFixture::SetUp();
    tcardtypesTable cards(db());
    tcardtype_record card;
    card.IID = 4;
    card.typeName = "次卡";
    // ASSERT stops SetUp at the first refused append, so no test runs on a partial set of rows.
    ASSERT_EQ(1, cards.append(&card, 0));
    tproducttypesTable products(db());
    tproducttype_record english;
    english.IID = 6;
    english.typeName = "英文故事会";
    english.price = 450;
    ASSERT_EQ(1, products.append(&english, 0));
    tproductsettingsTable settings(db());
    // The filter test expects these rows in this order after the fixture's own: 20, 10, 30.
    for (const tproductsetting_record &record :
         {setting(6, 1, 20), setting(1, 4, 10), setting(6, 4, 30)})
      ASSERT_EQ(1, settings.append(&record, 0));
  }

  // Each setting as product/card=quantity in IID order, so a comparison catches a changed pair or
  // quantity as well as an added row.
  std::vector<std::string> settingRows() {
    return rows("SELECT producttypeid||'/'||cardtype||'='||quantity FROM productsettings "
                "ORDER BY IID");
  }
};

// One filter setting, the condition text it must produce, and the quantities of the rows it must
// return in table order.
struct SettingFilterCase {
  int64_t product;
  int64_t card;
  const char *condition;
  std::vector<int> quantities;
};

TEST_F(ProductsTest, SettingsConditionSelectsTheRowsOfEachFilterCombination) {
  // 0 and -1 both mean no filter and give an empty condition; each set filter adds a parenthesised
  // term joined by AND, e.g. product 6 with card 4 leaves only the row with quantity 30, and (2,1)
  // matches nothing.
  const std::vector<SettingFilterCase> cases = {
      {0, 0, "", {48, 20, 10, 30}},       {6, 0, "(producttypeid = 6)", {20, 30}},
      {0, 4, "(cardtype = 4)", {10, 30}}, {6, 4, "(producttypeid = 6) AND (cardtype = 4)", {30}},
      {-1, -1, "", {48, 20, 10, 30}},     {2, 1, "(producttypeid = 2) AND (cardtype = 1)", {}},
  };
  for (const SettingFilterCase &c : cases) {
    SCOPED_TRACE(c.condition);
    tproductsettingsTable table(db());
    table.setProductTypeID(c.product);
    table.setCardTypeID(c.card);
    // The same object is opened twice, so the condition and the rows must not change after a
    // close; a term added again on each open would show here.
    for (int pass = 0; pass < 2; ++pass) {
      EXPECT_STREQ(c.condition, table.getQueryFilter());
      std::vector<int> quantities;
      // open answers above 0 when a first row is current; next answers 1 while it moves on to
      // another row.
      if (table.open() > 0) {
        do {
          quantities.push_back(
              static_cast<const tproductsetting_record *>(table.getCurrentRecord())->quantity);
        } while (table.next() == 1);
      }
      table.close();
      EXPECT_EQ(c.quantities, quantities);
    }
    // reset clears only the order.
    table.reset();
    EXPECT_STREQ(c.condition, table.getQueryFilter());
  }
}

TEST_F(ProductsTest, SecondSettingForAPairIsRefused) {
  const std::vector<std::string> before = settingRows();
  tproductsettingsTable table(db());
  const tproductsetting_record again = setting(6, 4, 99);
  // The pair (6,4) already has quantity 30, so another setting for it is refused and the rows stay
  // as before.
  EXPECT_EQ(-1, table.append(&again, 1));
  EXPECT_EQ(before, settingRows());

  // Moving another row onto an existing pair is refused as well, also inside
  // a transaction that added the pair.
  const int64_t sixForOne = scalar("SELECT IID FROM productsettings WHERE producttypeid=6 AND "
                                   "cardtype=1");
  EXPECT_EQ(-1, table.updateRecord(sixForOne, &again));
  EXPECT_EQ(before, settingRows());
  const tproductsetting_record changedQuantity = setting(6, 1, 21);
  // A change that keeps the row's own pair is accepted, so the pair check leaves out the row being
  // updated.
  EXPECT_EQ(1, table.updateRecord(sixForOne, &changedQuantity));
  EXPECT_EQ(-1, table.updateRecord(999, &changedQuantity));
  EXPECT_EQ(-1, table.append(nullptr, 1));

  int64_t iid = 0;
  // After the update the stored (6,1) row equals changedQuantity, so recordExists answers erSame
  // and writes its IID; either output pointer may be null.
  EXPECT_EQ(erSame, table.recordExists(&changedQuantity, &iid, nullptr));
  EXPECT_EQ(sixForOne, iid);
  tproductsetting_record out;
  // Same pair (6,4) but quantity 99 against the stored 30: erPartialSame, with the stored record
  // written to out.
  EXPECT_EQ(erPartialSame, table.recordExists(&again, nullptr, &out));
  EXPECT_EQ(30, out.quantity);
  const tproductsetting_record none = setting(2, 2, 1);
  EXPECT_EQ(erNotExist, table.recordExists(&none, nullptr, nullptr));
}

TEST_F(ProductsTest, CachedSettingsAreFoundByTheirPair) {
  // The look-up takes the card type first: (4,6) finds the setting for product 6 and card 4, while
  // (6,4) asks for product 4 with card 6, finds none and logs it.
  const tproductsetting_record *found = productsettings_record(4, 6);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(30, found->quantity);
  // Captures only what is logged from here on, so the message must come from the next look-up.
  orlix_test::LogTail log;
  EXPECT_EQ(nullptr, productsettings_record(6, 4));
  EXPECT_TRUE(log.contains("productsettings_record(6,4),get record null"));
}

struct SettingCheckCase {
  const char *label;
  int64_t product;
  int64_t card;
  orlix_test::Answer expected;
};

TEST_F(ProductsTest, CheckProductSettingsRecordValidKnowsTypesByIID) {
  const char *const kInvalidCardType = "ProductSettings:cardtype id is invalid";
  const char *const kInvalidProduct = "ProductSettings:invalid producttype id";
  // Card types 1 and 4 and product types 1 and 6 exist; a zero type is refused like an unknown
  // one, with the message of the field it is in.
  const std::vector<SettingCheckCase> cases = {
      {"existing pair of types", 6, 4, {1, KEL_ERROR_NONE}},
      {"default types", 1, 1, {1, KEL_ERROR_NONE}},
      {"card type that does not exist", 1, 2, {-1, KEL_ERROR_INVALID_RECORD, kInvalidCardType}},
      {"card type 0", 1, 0, {-1, KEL_ERROR_INVALID_RECORD, kInvalidCardType}},
      {"product type that does not exist", 2, 1, {-1, KEL_ERROR_INVALID_RECORD, kInvalidProduct}},
      {"product type 0", 0, 4, {-1, KEL_ERROR_INVALID_RECORD, kInvalidProduct}},
  };
  for (const SettingCheckCase &c : cases) {
    SCOPED_TRACE(c.label);
    const tproductsetting_record record = setting(c.product, c.card, 1);
    orlix_test::expectAnswer(checkProductSettingsRecordValid(&record), c.expected);
  }
  EXPECT_EQ(-1, checkProductSettingsRecordValid(nullptr));
}

TEST_F(ProductsTest, ProductTypesAreKnownByIIDNotByTheirNumber) {
  // The count is 2, the fixture's type and 6, yet 2 is not an IID, so a check by position rather
  // than by IID would accept it.
  ASSERT_EQ(2, producttypes_recordcount());
  EXPECT_EQ(1, producttypes_check_producttypeid(6));
  EXPECT_EQ(0, producttypes_check_producttypeid(2));
  EXPECT_EQ(0, producttypes_check_producttypeid(0));
  EXPECT_STREQ("英文故事会", product_getname(6));
  EXPECT_EQ(nullptr, product_getname(2));
}

TEST_F(ProductsTest, ProductTypeChecksAndChanges) {
  tproducttype_record unnamed;
  // A default record has an empty name and is refused, setting the error code and text.
  EXPECT_EQ(-1, checkProductTypeRecordValid(&unnamed));
  EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
  EXPECT_STREQ("producttype:typename id is null", getLastErrorText());
  EXPECT_EQ(-1, checkProductTypeRecordValid(nullptr));

  tproducttypesTable table(db());
  tproducttype_record renamed;
  // A quote and the LIKE wildcards % and _ in the name must come back unchanged after the update.
  renamed.typeName = "绘本课 'A' 50%_";
  renamed.price = 600;
  renamed.status = 9; // the status is not changed by updateRecord
  EXPECT_EQ(1, checkProductTypeRecordValid(&renamed));
  EXPECT_EQ(1, table.updateRecord(6, &renamed));
  // The update marks the product types changed, and prodcuttypes_record then returns the new name
  // with the status still 0.
  EXPECT_EQ(1, producttypes_recordchanged());
  ASSERT_NE(nullptr, prodcuttypes_record(6));
  EXPECT_EQ("绘本课 'A' 50%_", prodcuttypes_record(6)->typeName);
  EXPECT_EQ(0, prodcuttypes_record(6)->status);

  // Names are unique and at most 512 characters long.
  tproducttype_record duplicate;
  duplicate.typeName = "中文故事会";
  EXPECT_EQ(-1, table.append(&duplicate, 1));
  tproducttype_record overlong;
  // One character over the 512 limit; the error code shows that the record check refused it.
  overlong.typeName = std::string(513, 'x');
  EXPECT_EQ(-1, table.append(&overlong, 1));
  EXPECT_EQ(KEL_ERROR_INVALID_RECORD, getLastErrorCode());
  // Neither refused append added a row.
  EXPECT_EQ(2, table.totalRecordsCount());
}

} // namespace
