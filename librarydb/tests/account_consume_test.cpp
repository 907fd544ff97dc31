/*
 * Tests product_consume and member_account_statics. product_consume records a member's visit
 * against the deposit allowances of each product and, for cards counted by uses, against the uses
 * left. member_account_statics sums what a card still holds. Each case builds members and
 * allowance rows through the LibraryFixture helpers and reads the tables back with scalar queries.
 * Refusals are checked by return code, error code and text, and by a snapshot of every table taken
 * before the call that must still match after it.
 */
#include "orlix_db/account.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "circulation_fixture.h"
#include "named_cases.h"

namespace {

using orlix_test::PrintTo;
using namespace circulation_test;

// End of June 30 2026, the card end and allowance expiry most cases use.
constexpr uint64_t kJuneEnd = endOfDay(2026, 6, 30);

class ConsumeTest : public LibraryFixture {
protected:
  // Passes the member's own card type and card id, the visit time (kNow unless given) and the
  // description "visit".
  static int consume(const tmember_record &member, std::vector<tproduct_consumeitem> items,
                     uint64_t time = kNow) {
    return product_consume(items.data(), static_cast<int>(items.size()), &member, member.cardtype,
                           member.cardid.c_str(), time, "visit");
  }
  // One item of a product and quantity. The 300 comes back as the account of the recorded consumes
  // row.
  static tproduct_consumeitem item(int producttype, int quantity) {
    return tproduct_consumeitem{producttype, quantity, 0, 300, 0};
  }
  // What is left in one deposit row, found by IID.
  static int64_t instorage(int64_t depositIID) {
    return scalar("SELECT instorage FROM deposit WHERE IID=" + std::to_string(depositIID));
  }
};

// The first visit of a day draws one from the allowance (48 to 47) and one use of the card (10 to
// 9). A second visit that day draws neither, yet each visit stores its own consumes row
// (consumetype 131073) carrying 9 uses left and the end of that day. A visit the next morning
// draws again, leaving 46 and 8.
TEST_F(ConsumeTest, TwiceOnOneDayCountsOneUseOfTheCard) {
  const tmember_record member = addMember(1, kUsesCard, kJuneEnd, 10);
  const int64_t allowance = addAllowance(member, kStoryHour, 48, 48, kJuneEnd);

  ASSERT_EQ(consume(member, {item(kStoryHour, 1)}, at(2026, 3, 10, 10, 0, 0)), CONSUME_DONE)
      << errorText();
  EXPECT_EQ(instorage(allowance), 47);
  EXPECT_EQ(storedMember(member.personid).cardRemainTimes, 9);

  // Later calls pass the member as stored, so it carries the uses left after the previous visit.
  ASSERT_EQ(
      consume(storedMember(member.personid), {item(kStoryHour, 1)}, at(2026, 3, 10, 15, 0, 0)), 1);
  EXPECT_EQ(instorage(allowance), 47);
  EXPECT_EQ(storedMember(member.personid).cardRemainTimes, 9);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM consumes WHERE consumetype=131073 AND "
                   "cardRemainTimes=9 AND account=300 AND productquantity=1 AND "
                   "description='visit' AND productendtime=" +
                   std::to_string(endOfDay(2026, 3, 10))),
            2);

  // The next day counts again.
  ASSERT_EQ(consume(storedMember(member.personid), {item(kStoryHour, 1)}, at(2026, 3, 11, 9)),
            CONSUME_DONE);
  EXPECT_EQ(instorage(allowance), 46);
  EXPECT_EQ(storedMember(member.personid).cardRemainTimes, 8);
}

// Two allowances of one product hold 1 and 5. Drawing 2 takes the 1 from the older row and 1 from
// the newer, leaving 0 and 4. A month card counts no uses, so cardRemainTimes stays 0.
TEST_F(ConsumeTest, DrawsTheOldestAllowanceEmptyBeforeTheNext) {
  const tmember_record member = addMember(1, kMonthCard, kJuneEnd);
  const int64_t older = addAllowance(member, kStoryHour, 4, 1, kJuneEnd);
  const int64_t newer = addAllowance(member, kStoryHour, 8, 5, kJuneEnd);
  ASSERT_EQ(consume(member, {item(kStoryHour, 2)}), CONSUME_DONE) << errorText();
  EXPECT_EQ(instorage(older), 0);
  EXPECT_EQ(instorage(newer), 4);
  EXPECT_EQ(storedMember(member.personid).cardRemainTimes, 0);
}

// The row that expired on March 1 and the empty row keep their values. The current row gives all
// 3, and the craft item draws from its own product's row (4 to 3). One consumes row is stored per
// item.
TEST_F(ConsumeTest, SkipsExpiredAndEmptyAllowances) {
  const tmember_record member = addMember(1, kMonthCard, kJuneEnd);
  const int64_t expired = addAllowance(member, kStoryHour, 4, 4, at(2026, 3, 1));
  const int64_t empty = addAllowance(member, kStoryHour, 4, 0, kJuneEnd);
  const int64_t current = addAllowance(member, kStoryHour, 4, 3, kJuneEnd);
  const int64_t otherProduct = addAllowance(member, kCraftHour, 4, 4, kJuneEnd);
  ASSERT_EQ(consume(member, {item(kStoryHour, 3), item(kCraftHour, 1)}), CONSUME_DONE)
      << errorText();
  EXPECT_EQ(instorage(expired), 4);
  EXPECT_EQ(instorage(empty), 0);
  EXPECT_EQ(instorage(current), 0);
  EXPECT_EQ(instorage(otherProduct), 3);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM consumes"), 2);
}

// instorage is what the one story-hour allowance row holds, or -1 for no row. trigger is SQL run
// before the call.
struct ConsumeRefusal {
  const char *name;
  int64_t cardtype;
  uint64_t cardendtime;
  int uses;
  int instorage; // of the one allowance row; -1: no row
  int quantity;
  const char *trigger;
  orlix_test::Answer expected;
};

class ConsumeRefusalTest : public ConsumeTest,
                           public testing::WithParamInterface<ConsumeRefusal> {};

TEST_P(ConsumeRefusalTest, FailsAndLeavesEveryTableAsItWas) {
  const ConsumeRefusal &c = GetParam();
  const tmember_record member = addMember(1, c.cardtype, c.cardendtime, c.uses);
  if (c.instorage >= 0) addAllowance(member, kStoryHour, 48, c.instorage, kJuneEnd);
  if (c.trigger != nullptr) {
    ASSERT_GE(db()->execUpdate(c.trigger), 0);
  }
  const Snapshot before = snapshot();
  orlix_test::expectAnswer(consume(member, {item(kStoryHour, c.quantity)}), c.expected);
  EXPECT_EQ(snapshot(), before);
}

// With 1 left, asking for 2 runs out. A card that ended at the end of March 9 is expired at kNow.
// A uses card with 0 uses left is refused with its own code even though its allowance is in stock.
// A consumes insert refused by a trigger gives CONSUME_NOT_RECORDED.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ConsumeRefusalTest,
    testing::Values(ConsumeRefusal{"RunningOut",
                                   kMonthCard,
                                   kJuneEnd,
                                   0,
                                   1,
                                   2,
                                   nullptr,
                                   {CONSUME_CARD_REFUSED, KEL_ERROR_PRODUCT_USED_UP,
                                    "product:1 run out!"}},
                    ConsumeRefusal{"NoAllowance",
                                   kMonthCard,
                                   kJuneEnd,
                                   0,
                                   -1,
                                   1,
                                   nullptr,
                                   {CONSUME_CARD_REFUSED, KEL_ERROR_PRODUCT_USED_UP, nullptr}},
                    ConsumeRefusal{"CardEndedYesterday",
                                   kMonthCard,
                                   endOfDay(2026, 3, 9),
                                   0,
                                   5,
                                   1,
                                   nullptr,
                                   {CONSUME_CARD_REFUSED, KEL_ERROR_CARD_EXPIRED, "card expired"}},
                    ConsumeRefusal{"NoUseLeft",
                                   kUsesCard,
                                   kJuneEnd,
                                   0,
                                   5,
                                   1,
                                   nullptr,
                                   {CONSUME_NO_USE_LEFT, KEL_ERROR_UPDATE_FAILED,
                                    "invalid borrow books number"}},
                    ConsumeRefusal{"ConsumptionRowRefused",
                                   kUsesCard,
                                   kJuneEnd,
                                   4,
                                   5,
                                   1,
                                   "CREATE TRIGGER refuse BEFORE INSERT ON consumes "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                   {CONSUME_NOT_RECORDED, KEL_ERROR_CONSUME_NOT_ADDED, nullptr}}),
    orlix_test::CaseName());

// A null item list, a count of 0, a null member and an empty card id each give
// CONSUME_BAD_ARGUMENTS. An unknown card type (42) is refused as not recorded with its own code.
// Nothing is written in any of these cases.
TEST_F(ConsumeTest, RefusesBadArguments) {
  const tmember_record member = addMember(1, kMonthCard, kJuneEnd);
  addAllowance(member, kStoryHour, 4, 4, kJuneEnd);
  const tproduct_consumeitem one = item(kStoryHour, 1);
  const Snapshot before = snapshot();
  EXPECT_EQ(product_consume(nullptr, 1, &member, kMonthCard, "C1", kNow, nullptr),
            CONSUME_BAD_ARGUMENTS);
  EXPECT_EQ(product_consume(&one, 0, &member, kMonthCard, "C1", kNow, nullptr),
            CONSUME_BAD_ARGUMENTS);
  EXPECT_EQ(product_consume(&one, 1, nullptr, kMonthCard, "C1", kNow, nullptr),
            CONSUME_BAD_ARGUMENTS);
  EXPECT_EQ(product_consume(&one, 1, &member, kMonthCard, "", kNow, nullptr),
            CONSUME_BAD_ARGUMENTS);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_PARAMS);
  EXPECT_EQ(product_consume(&one, 1, &member, 42, "C1", kNow, nullptr), CONSUME_NOT_RECORDED);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_CARD_TYPE);
  EXPECT_EQ(snapshot(), before);
}

class StaticsTest : public ConsumeTest {};

// Story-hour rows of 4 and 8 with 1 and 5 left sum to quantity 12 with 6 left. Of the two craft
// rows only the unexpired one counts, giving 2. The return value, 2, is the number of product
// lines filled.
TEST_F(StaticsTest, SummaryGivesBooksLeftAndAllowances) {
  const tmember_record member = addMember(1, kMonthCard, kJuneEnd, 0, 2);
  addAllowance(member, kStoryHour, 4, 1, kJuneEnd);
  addAllowance(member, kStoryHour, 8, 5, kJuneEnd);
  addAllowance(member, kCraftHour, 2, 2, kJuneEnd);
  addAllowance(member, kCraftHour, 2, 2, at(2026, 3, 1));
  std::vector<tproduct_consumeitem> items(
      static_cast<size_t>(member_account_statics_consumelistsize()));
  int booksLeft = -1;
  ASSERT_EQ(member_account_statics(&member, kMonthCard, "C1", &booksLeft, items.data(),
                                   static_cast<int>(items.size()), kNow),
            2);
  EXPECT_EQ(booksLeft, 3);
  EXPECT_EQ(items[0].producttypeid, kStoryHour);
  EXPECT_EQ(items[0].quantity, 12);
  EXPECT_EQ(items[0].instorage, 6);
  EXPECT_EQ(items[1].producttypeid, kCraftHour);
  EXPECT_EQ(items[1].instorage, 2);
}

// A card past its end returns 0 and leaves booksLeft as it was (-7). The list size reported is 64.
TEST_F(StaticsTest, CardEndedYesterdayGivesNothing) {
  const tmember_record member = addMember(1, kMonthCard, endOfDay(2026, 3, 9));
  addAllowance(member, kStoryHour, 4, 4, kJuneEnd);
  tproduct_consumeitem items[64] = {};
  int booksLeft = -7;
  EXPECT_EQ(member_account_statics(&member, kMonthCard, "C1", &booksLeft, items, 64, kNow), 0);
  EXPECT_EQ(booksLeft, -7);
  EXPECT_EQ(member_account_statics_consumelistsize(), 64);
}

// After its last use the card has 0 uses. The same evening the summary still lists the allowance
// with 3 left, and the next morning it lists nothing. A null booksLeft pointer is accepted.
TEST_F(StaticsTest, UsedUpCardShowsItsAllowancesOnlyOnTheDayOfItsLastUse) {
  const tmember_record member = addMember(1, kUsesCard, kJuneEnd, 1);
  addAllowance(member, kStoryHour, 4, 4, kJuneEnd);
  ASSERT_EQ(consume(member, {item(kStoryHour, 1)}, at(2026, 3, 10, 9)), CONSUME_DONE)
      << errorText();
  const tmember_record usedUp = storedMember(member.personid);
  ASSERT_EQ(usedUp.cardRemainTimes, 0);
  tproduct_consumeitem items[64] = {};
  EXPECT_EQ(
      member_account_statics(&usedUp, kUsesCard, "C1", nullptr, items, 64, at(2026, 3, 10, 18)), 1);
  EXPECT_EQ(items[0].instorage, 3);
  EXPECT_EQ(
      member_account_statics(&usedUp, kUsesCard, "C1", nullptr, items, 64, at(2026, 3, 11, 9)), 0);
}

// A null member and an unknown card type both return CARD_SUMMARY_NO_MEMBER and differ only in the
// error code.
TEST_F(StaticsTest, RefusesMissingMemberAndUnknownCardType) {
  EXPECT_EQ(member_account_statics(nullptr, kMonthCard, "C1", nullptr, nullptr, 0, kNow),
            CARD_SUMMARY_NO_MEMBER);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_PARAMS);
  const tmember_record member = addMember(1, kMonthCard, kJuneEnd);
  EXPECT_EQ(member_account_statics(&member, 42, "C1", nullptr, nullptr, 0, kNow),
            CARD_SUMMARY_NO_MEMBER);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_CARD_TYPE);
}

} // namespace
