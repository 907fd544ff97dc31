/*
 * Tests charging a member's card. It covers how cardPeriodEndTime and the recommendation derive a
 * new end, uses and price from the card type, how account_charge_check matches price and end, and
 * what a charge stores in the members, consumes and deposit tables. Every case runs at the fixed
 * time kNow, against card types, product settings and members set up through the LibraryFixture
 * helpers. The refusal cases add a failing trigger or bad values, then compare a snapshot of every
 * table, so a failed charge must leave nothing written.
 */
#include "orlix_db/account.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "account_internal.h"
#include "card_period.h"
#include "circulation_fixture.h"
#include "named_cases.h"

namespace {

using orlix_test::PrintTo;
using namespace circulation_test;
using orlix_internal::account_charge_at;
using orlix_internal::account_charge_check;
using orlix_internal::account_charge_recommendvalues_at;
using orlix_internal::cardPeriodEndTime;

class ChargeTest : public LibraryFixture {
protected:
  // Looks up a card type by IID for the expectations. A missing type fails the test but still
  // returns a default record, so the caller can go on.
  static tcardtype_record cardType(int64_t iid) {
    const tcardtype_record *type = cardtypes_record(iid);
    EXPECT_NE(type, nullptr);
    return type != nullptr ? *type : tcardtype_record();
  }

  // Charges the member's own person id and card id at kNow with the description "charge", which
  // the stored consumes row is later matched against.
  static int charge(const tmember_record &member, int payment, int units, uint64_t end,
                    int discount = 0) {
    return account_charge_at(&member.personid, member.cardid.c_str(), payment, units, end, discount,
                             "charge", kNow);
  }
};

// One worked case: the card type and old end going in, the units bought, and the end and uses that
// both the direct function and the recommendation must give.
struct PeriodCase {
  const char *name;
  int64_t cardtype;
  uint64_t cardendtime;
  int units;
  uint64_t expectedEnd;
  int expectedUses; // with 0 uses before
};

class CardPeriodTest : public ChargeTest, public testing::WithParamInterface<PeriodCase> {};

// Checks that the two routes to the end time agree. With last argument 1, the recommendation keeps
// the units passed in, so the payment must be the type's account times those units. expectedUses
// is counted from zero uses before.
TEST_P(CardPeriodTest, EndTimeAndUsesFollowTheCardType) {
  const PeriodCase &c = GetParam();
  const uint64_t computed = cardPeriodEndTime(c.cardendtime, cardType(c.cardtype), c.units, kNow);
  EXPECT_EQ(computed, c.expectedEnd) << TDateTime(computed).asDateTimeString().p();

  tmember_record member;
  member.cardtype = c.cardtype;
  member.cardendtime = c.cardendtime;
  // uses starts at -1, so an output left unset cannot pass as 0.
  int payment = 0, units = c.units, uses = -1;
  uint64_t end = 0;
  ASSERT_EQ(account_charge_recommendvalues_at(&member, &payment, &units, &uses, &end, 1, kNow), 1);
  EXPECT_EQ(end, c.expectedEnd);
  EXPECT_EQ(uses, c.expectedUses);
  EXPECT_EQ(payment, cardType(c.cardtype).account * c.units);
}

// Each month-card unit adds one calendar month, with the day clamped: January 31 2027 plus one
// month gives February 28. Year-card units add years (June 30 2026 plus two gives June 30 2028),
// and day-card units add days (March 30 plus three gives April 2). For the card counted by uses,
// 10 and 5 uses both end three months on and 25 uses end six months on, each counted from the
// still-valid end of June 30.
INSTANTIATE_TEST_SUITE_P(Examples, CardPeriodTest,
                         testing::Values(
                             // An expired card starts again from tonight.
                             PeriodCase{"ExpiredMonthCard", kMonthCard, endOfDay(2026, 1, 15), 1,
                                        endOfDay(2026, 4, 10), 0},
                             // A valid card is extended from its end, the day clamped to the month.
                             PeriodCase{"ValidCardEndingJanuary31", kMonthCard,
                                        endOfDay(2027, 1, 31), 1, endOfDay(2027, 2, 28), 0},
                             PeriodCase{"CardEndingThisMorning", kMonthCard,
                                        at(2026, 3, 10, 8, 0, 0), 2, endOfDay(2026, 5, 10), 0},
                             PeriodCase{"YearCardTwoUnits", kYearCard, endOfDay(2026, 6, 30), 2,
                                        endOfDay(2028, 6, 30), 0},
                             PeriodCase{"DayCardThreeUnits", kDayCard, endOfDay(2026, 3, 30), 3,
                                        endOfDay(2026, 4, 2), 0},
                             PeriodCase{"UsesCardOnePeriod", kUsesCard, endOfDay(2026, 6, 30), 10,
                                        endOfDay(2026, 9, 30), 10},
                             PeriodCase{"UsesCardTwoPeriods", kUsesCard, endOfDay(2026, 6, 30), 25,
                                        endOfDay(2026, 12, 30), 25},
                             PeriodCase{"UsesCardHalfAPeriod", kUsesCard, endOfDay(2026, 6, 30), 5,
                                        endOfDay(2026, 9, 30), 5}),
                         orlix_test::CaseName());

// With last argument 0, the 99 units passed in are replaced by the type's default of 10, priced 10
// × 300 = 3000. The 3 uses left plus 10 give 13. Unknown card type 42 returns 0 and writes none of
// the four outputs, so each stays 7 and they sum to 28.
TEST_F(ChargeTest, RecommendationProposesTheDefaultPurchase) {
  tmember_record member;
  member.cardtype = kUsesCard;
  member.cardendtime = endOfDay(2026, 6, 30);
  member.cardRemainTimes = 3;
  int payment = 0, units = 99, uses = 0;
  uint64_t end = 0;
  ASSERT_EQ(account_charge_recommendvalues_at(&member, &payment, &units, &uses, &end, 0, kNow), 1);
  EXPECT_EQ(units, 10);
  EXPECT_EQ(payment, 3000);
  EXPECT_EQ(uses, 13);

  member.cardtype = 42;
  payment = units = uses = 7;
  end = 7;
  EXPECT_EQ(account_charge_recommendvalues_at(&member, &payment, &units, &uses, &end, 0, kNow), 0);
  EXPECT_EQ(payment + units + uses + static_cast<int>(end), 28);
}

// errorCode 0 marks a case that passes. minutesOff moves the offered end by that many minutes from
// the correct one.
struct CheckCase {
  const char *name;
  int payment, units, discount;
  int minutesOff;
  int errorCode; // 0: passes
  const char *errorText;
};

class ChargeCheckTest : public ChargeTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(ChargeCheckTest, ChecksPriceAndEndTime) {
  const CheckCase &c = GetParam();
  tmember_record member;
  member.cardtype = kMonthCard; // 30.0 yuan a month
  member.cardendtime = endOfDay(2026, 6, 30);
  // Units of zero or less are computed here as one unit, so those cases get a valid end and fail
  // on the price alone.
  TDateTime end(
      cardPeriodEndTime(member.cardendtime, cardType(kMonthCard), c.units > 0 ? c.units : 1, kNow));
  end.incMinute(c.minutesOff);
  orlix_test::expectAnswer(
      account_charge_check(&member, c.payment, c.units, end.asUInt64(), c.discount, kNow),
      {c.errorCode == 0, c.errorCode, c.errorText});
}

// The check needs units × account = payment + discount. So 2 × 300 = 500 + 100 passes, while 500 +
// 0 fails with code 33. Two months from June 30 end on August 30, so one minute past that night's
// end reads as August 31 and fails with 34. Zero or negative units, payment or discount fail even
// where the sum balances, as in -1 × 300 = -300 or -100 + 400 = 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChargeCheckTest,
    testing::Values(CheckCase{"PaymentAndDiscountMakeThePrice", 500, 2, 100, 0, 0, nullptr},
                    CheckCase{"MissingDiscount", 500, 2, 0, 0, 33, "2x300 not equal (500 + 0)"},
                    CheckCase{"OneMinuteOff", 600, 2, 0, 1, 34,
                              "Expired time is incorrect:2026-08-31,expected:2026-08-30"},
                    CheckCase{"NoUnits", 0, 0, 0, 0, 33, nullptr},
                    CheckCase{"NegativeUnits", -300, -1, 0, 0, 33, nullptr},
                    CheckCase{"NegativePayment", -100, 1, 400, 0, 33, nullptr},
                    CheckCase{"NegativeDiscount", 400, 1, -100, 0, 33, nullptr}),
    orlix_test::CaseName());

// Card type 42 is not in the table, and the refusal carries its own error code and text.
TEST_F(ChargeTest, CheckRefusesAnUnknownCardType) {
  tmember_record member;
  member.cardtype = 42;
  EXPECT_FALSE(account_charge_check(&member, 0, 1, 0, 0, kNow));
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_CARD_TYPE);
  EXPECT_EQ(errorText(), "invalid cardtype");
}

// The card ended January 15, so the stored charge starts the day after, January 16, while the end
// offered is counted from kNow. consumetype 65536 marks the charge row. The month card's unit also
// gives a deposit allowance of product type 1 that expires with the card.
TEST_F(ChargeTest, ChargeOfAnExpiredCardExtendsFromTonightAndRecordsTheCharge) {
  const tmember_record member = addMember(1, kMonthCard, endOfDay(2026, 1, 15));
  const uint64_t end = endOfDay(2026, 4, 10);
  ASSERT_EQ(charge(member, 300, 1, end), CHARGE_DONE) << errorText();
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_NONE);
  EXPECT_EQ(storedMember(member.personid).cardendtime, end);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM consumes WHERE consumetype=65536 AND account=300 AND "
                   "productquantity=1 AND consumetime=" +
                   std::to_string(kNow) + " AND producstarttime=" +
                   std::to_string(at(2026, 1, 16)) + " AND productendtime=" + std::to_string(end) +
                   " AND cardid='C1' AND description='charge'"),
            1);
  // One unit of a month card includes 4 story hours.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM deposit WHERE producttypeid=1 AND totalquantity=4 AND "
                   "instorage=4 AND expiredtime=" +
                   std::to_string(end)),
            1);
}

// Two year-card units give 2 × 48 = 96 of product type 1 in a single deposit row, tied to the
// member's IID and card id. This card type gives no other product.
TEST_F(ChargeTest, ChargeCreatesTheAllowancesOfTheCardType) {
  const tmember_record member = addMember(1, kYearCard, endOfDay(2026, 6, 30));
  const uint64_t end = endOfDay(2028, 6, 30);
  ASSERT_EQ(charge(member, 0, 2, end), CHARGE_DONE) << errorText();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM deposit"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM deposit WHERE producttypeid=1 AND totalquantity=96 AND "
                   "instorage=96 AND cardid='C1' AND expiredtime=" +
                   std::to_string(end) + " AND memberid=" + std::to_string(member.IID)),
            1);
}

// Payment 7000 plus discount 500 matches 25 × 300. The 3 uses left plus 25 bought give 28, which
// is stored on the member and copied into the charge row. Each allowance is the per-unit setting
// times the units: 48 of type 1 and 2 of type 2.
TEST_F(ChargeTest, ChargeOfACardCountedByUsesAddsUses) {
  const tmember_record member = addMember(1, kUsesCard, endOfDay(2026, 6, 30), 3);
  const uint64_t end = endOfDay(2026, 12, 30);
  ASSERT_EQ(charge(member, 7000, 25, end, 500), CHARGE_DONE) << errorText();
  const tmember_record stored = storedMember(member.personid);
  EXPECT_EQ(stored.cardRemainTimes, 28);
  EXPECT_EQ(stored.cardendtime, end);
  EXPECT_EQ(scalar("SELECT cardRemainTimes FROM consumes WHERE consumetype=65536"), 28);
  EXPECT_EQ(scalar("SELECT totalquantity FROM deposit WHERE producttypeid=1"), 25 * 48);
  EXPECT_EQ(scalar("SELECT totalquantity FROM deposit WHERE producttypeid=2"), 25 * 2);
}

// Product types are numbered 1, 2, 5 after deletions: the setting of
// product 5 still gives its allowance.
TEST_F(ChargeTest, ChargeGivesTheAllowancesOfProductsAfterAGap) {
  addProductType(5, 150, "绘画课");
  addProductSetting(5, kUsesCard, 3);
  const tmember_record member = addMember(1, kUsesCard, endOfDay(2026, 6, 30), 3);
  // The allowance is 25 × 3 = 75, and deposit ends with three rows, one per product type set for
  // this card.
  ASSERT_EQ(charge(member, 7000, 25, endOfDay(2026, 12, 30), 500), 1) << errorText();
  EXPECT_EQ(scalar("SELECT totalquantity FROM deposit WHERE producttypeid=5"), 25 * 3);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM deposit"), 3);
}

struct ChargeRefusal {
  const char *name;
  int payment, units, discount, minutesOff;
  // Used here to make one table refuse its inserts.
  const char *trigger; // SQL run before the call, or null
  orlix_test::Answer expected;
};

class ChargeRefusalTest : public ChargeTest, public testing::WithParamInterface<ChargeRefusal> {};

// The snapshot taken after the trigger and before the call must equal the one after it, so
// whatever the charge wrote before failing is undone.
TEST_P(ChargeRefusalTest, FailsAndLeavesEveryTableAsItWas) {
  const ChargeRefusal &c = GetParam();
  const tmember_record member = addMember(1, kUsesCard, endOfDay(2026, 6, 30), 3);
  if (c.trigger != nullptr) {
    ASSERT_GE(db()->execUpdate(c.trigger), 0);
  }
  TDateTime end(endOfDay(2026, 9, 30));
  end.incMinute(c.minutesOff);
  const Snapshot before = snapshot();
  orlix_test::expectAnswer(charge(member, c.payment, c.units, end.asUInt64(), c.discount),
                           c.expected);
  EXPECT_EQ(snapshot(), before);
}

// The uses card costs 300 per unit, so 10 units need 3000 and a payment of 2000 fails the price
// check. Ten units on a valid end of June 30 end on September 30, and one minute earlier is a
// time-order error. A refused consumes insert and a refused deposit insert both give
// CHARGE_NOT_STORED, each with its own error code.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ChargeRefusalTest,
    testing::Values(
        ChargeRefusal{"PriceCheck",
                      2000,
                      10,
                      0,
                      0,
                      nullptr,
                      {CHARGE_CHECK_FAILED, KEL_ERROR_AMOUNTS_MISMATCH}},
        ChargeRefusal{"OneMinuteOffTheEndTime",
                      3000,
                      10,
                      0,
                      -1,
                      nullptr,
                      {CHARGE_CHECK_FAILED, KEL_ERROR_TIME_ORDER}},
        ChargeRefusal{
            "NoUnits", 0, 0, 0, 0, nullptr, {CHARGE_CHECK_FAILED, KEL_ERROR_AMOUNTS_MISMATCH}},
        ChargeRefusal{"ChargeRowRefused",
                      3000,
                      10,
                      0,
                      0,
                      "CREATE TRIGGER refuse BEFORE INSERT ON consumes "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                      {CHARGE_NOT_STORED, KEL_ERROR_CONSUME_NOT_ADDED}},
        ChargeRefusal{"AllowanceRefused",
                      3000,
                      10,
                      0,
                      0,
                      "CREATE TRIGGER refuse BEFORE INSERT ON deposit "
                      "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                      {CHARGE_NOT_STORED, KEL_ERROR_APPEND_FAILED}}),
    orlix_test::CaseName());

// An empty or null card id is refused as invalid parameters, and an unknown person (guid 99) as no
// member. In every case nothing is written.
TEST_F(ChargeTest, ChargeRefusesAMissingMemberOrCardNumber) {
  const tmember_record member = addMember(1, kMonthCard, endOfDay(2026, 6, 30));
  const uint64_t end = endOfDay(2026, 7, 30);
  const Snapshot before = snapshot();
  EXPECT_EQ(account_charge_at(&member.personid, "", 300, 1, end, 0, nullptr, kNow),
            CHARGE_NO_MEMBER);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_PARAMS);
  EXPECT_EQ(account_charge_at(&member.personid, nullptr, 300, 1, end, 0, nullptr, kNow),
            CHARGE_NO_MEMBER);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_PARAMS);
  const GUID stranger = guidOf(99);
  EXPECT_EQ(account_charge_at(&stranger, "C1", 300, 1, end, 0, nullptr, kNow), CHARGE_NO_MEMBER);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_NO_MEMBER);
  EXPECT_EQ(snapshot(), before);
}

// Deleting card type IID 4 leaves the day-card member pointing at no type, which the charge
// refuses as a failed check.
TEST_F(ChargeTest, ChargeRefusesAMemberWhoseCardTypeIsGone) {
  const tmember_record member = addMember(1, kDayCard, endOfDay(2026, 6, 30));
  ASSERT_EQ(db()->execUpdate("DELETE FROM cardtypes WHERE IID=4"), 1);
  const Snapshot before = snapshot();
  EXPECT_EQ(charge(member, 50, 1, endOfDay(2026, 7, 1)), CHARGE_CHECK_FAILED);
  EXPECT_EQ(getLastErrorCode(), KEL_ERROR_INVALID_CARD_TYPE);
  EXPECT_EQ(snapshot(), before);
}

} // namespace
