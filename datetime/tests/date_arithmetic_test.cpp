/*
 * Tests month, year, day, minute, second and week steps on TDateTime and TDate, and checks each
 * exported C function against the matching member call. Parameterized suites hold a start value, a
 * count and the expected outcome, and compare either formatted text or whole values. The cases
 * cover clamping to the end of the month, invalid and null dates that are left unchanged, wrapping
 * of the 12-bit year field, and extreme counts that leave the value as it was.
 */
#include <gtest/gtest.h>

#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"

namespace {

// A non-zero clampDay asks for the day to be cut to the target month's length; result is the
// expected return value.
struct MonthStepCase {
  TDateTime start;
  std::int32_t months;
  std::int32_t clampDay;
  TDateTime expected;
  bool result;
};

class MonthSteps : public ::testing::TestWithParam<MonthStepCase> {};

TEST_P(MonthSteps, MoveTheMonthAndClampOnlyWhenAsked) {
  const MonthStepCase &c = GetParam();
  TDateTime value = c.start;
  // Compares formatted text; the unclamped case expects February 31 to stay in the fields.
  EXPECT_EQ(value.incMonth(c.months, c.clampDay), c.result);
  EXPECT_EQ(value.asDateTimeString().GetBuffer(),
            std::string(c.expected.asDateTimeString().GetBuffer()));
  TDateTime throughExport = c.start;
  // IncMonth through a pointer must match the member call in both its return value and the final
  // value.
  EXPECT_EQ(IncMonth(&throughExport, c.months, c.clampDay), c.result);
  EXPECT_EQ(throughExport, value);
}

// Negative counts cross year boundaries, so -13 from 2013-01 lands on 2011-12. INT32_MIN months is
// 178956970 years and 8 months back. From May that borrows one more year and lands on September of
// 2013 - 178956971, kept in 12 bits.
INSTANTIATE_TEST_SUITE_P(
    Months, MonthSteps,
    ::testing::Values(
        MonthStepCase{TDateTime(2012, 1, 31, 8, 0, 0), 1, 1, TDateTime(2012, 2, 29, 8, 0, 0), true},
        MonthStepCase{TDateTime(2012, 1, 31, 8, 0, 0), 1, 0, TDateTime(2012, 2, 31, 8, 0, 0),
                      false},
        MonthStepCase{TDateTime(2013, 3, 15, 0, 0, 0), -3, 0, TDateTime(2012, 12, 15, 0, 0, 0),
                      true},
        MonthStepCase{TDateTime(2013, 1, 15, 0, 0, 0), -1, 0, TDateTime(2012, 12, 15, 0, 0, 0),
                      true},
        MonthStepCase{TDateTime(2013, 1, 15, 0, 0, 0), -13, 0, TDateTime(2011, 12, 15, 0, 0, 0),
                      true},
        MonthStepCase{TDateTime(2013, 1, 15, 0, 0, 0), -12, 0, TDateTime(2012, 1, 15, 0, 0, 0),
                      true},
        MonthStepCase{TDateTime(2013, 11, 15, 0, 0, 0), 1, 0, TDateTime(2013, 12, 15, 0, 0, 0),
                      true},
        MonthStepCase{TDateTime(2013, 12, 15, 0, 0, 0), 12, 0, TDateTime(2014, 12, 15, 0, 0, 0),
                      true},
        MonthStepCase{TDateTime(2013, 12, 15, 0, 0, 0), 13, 0, TDateTime(2015, 1, 15, 0, 0, 0),
                      true},
        MonthStepCase{TDateTime(2013, 5, 31, 0, 0, 0), 0, 0, TDateTime(2013, 5, 31, 0, 0, 0), true},
        // The year wraps with the 12-bit field; clamping still answers true.
        MonthStepCase{TDateTime(1, 1, 31, 0, 0, 0), -2, 1, TDateTime(0, 11, 30, 0, 0, 0), true},
        MonthStepCase{TDateTime(2013, 5, 15, 0, 0, 0), INT32_MIN, 0,
                      TDateTime((2013 - 178956971) & 0xFFF, 9, 15, 0, 0, 0), true}));

// A year step equals twelve month steps. Feb 29 plus one year becomes Feb 28 only when clamping is
// asked for, and -13 years moves 2013 to 2000.
TEST(MonthStepRules, YearsMoveByTwelveMonths) {
  TDateTime leapDay(2012, 2, 29, 0, 0, 0);
  EXPECT_TRUE(leapDay.incYear(1, 1));
  EXPECT_EQ(leapDay, TDateTime(2013, 2, 28, 0, 0, 0));
  TDateTime again(2012, 2, 29, 0, 0, 0);
  EXPECT_FALSE(again.incYear(1, 0));
  EXPECT_EQ(again, TDateTime(2013, 2, 29, 0, 0, 0));
  TDateTime back(2013, 6, 1, 0, 0, 0);
  EXPECT_TRUE(back.incYear(-13, 0));
  EXPECT_EQ(back, TDateTime(2000, 6, 1, 0, 0, 0));
}

TEST(MonthStepRules, NullPointerIsRefused) {
  EXPECT_FALSE(IncMonth(nullptr, 1, 1));
}

// TDate::IncMonth takes no clamp argument. The test expects 2012-01-31 to become 2012-02-31 and
// return false. It also expects year 9001 to be reached, which is past the 4095 at which
// TDateTime's year wraps.
TEST(MonthStepRules, DateWithoutClampingMayRunPastTheMonthEnd) {
  TDate date(2012, 1, 31);
  EXPECT_FALSE(date.IncMonth(1));
  EXPECT_EQ(date.year, 2012);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.day, 31);
  TDate farFuture(9000, 12, 15);
  EXPECT_TRUE(farFuture.IncMonth(1));
  EXPECT_EQ(farFuture.year, 9001);
  EXPECT_EQ(farFuture.month, 1);
  TDate ordinary(2012, 1, 15);
  EXPECT_TRUE(ordinary.IncMonth(-1));
  EXPECT_EQ(ordinary.year, 2011);
  EXPECT_EQ(ordinary.month, 12);
}

// what names the case in failure messages; amount is a day, minute or second count, depending on
// the suite.
struct ShiftCase {
  const char *what;
  TDateTime start;
  std::int64_t amount;
  TDateTime expected;
};

// The shift suites compare values through this formatted text.
std::string text(const TDateTime &value) {
  return value.asDateTimeString().GetBuffer();
}

class DayShifts : public ::testing::TestWithParam<ShiftCase> {};
TEST_P(DayShifts, KeepTheTimeOfDay) {
  const ShiftCase &c = GetParam();
  TDateTime value = c.start;
  // incDay takes an int, so the 64-bit amount is narrowed; every day case here fits in an int.
  EXPECT_EQ(text(value.incDay(static_cast<int>(c.amount))), text(c.expected)) << c.what;
}
// Invalid dates, null values and steps before year 1 are expected to stay unchanged, while one day
// past 4095-12-31 wraps to year 0, January 1.
INSTANTIATE_TEST_SUITE_P(
    Days, DayShifts,
    ::testing::Values(
        ShiftCase{"year end", TDateTime(2012, 1, 1, 9, 8, 7), 365,
                  TDateTime(2012, 12, 31, 9, 8, 7)},
        ShiftCase{"backwards", TDateTime(2013, 3, 1, 0, 0, 0), -1, TDateTime(2013, 2, 28, 0, 0, 0)},
        ShiftCase{"zero", TDateTime(2013, 3, 1, 1, 2, 3), 0, TDateTime(2013, 3, 1, 1, 2, 3)},
        ShiftCase{"invalid date stays", TDateTime(2013, 2, 30, 1, 0, 0), 1,
                  TDateTime(2013, 2, 30, 1, 0, 0)},
        ShiftCase{"null stays", TDateTime(), 1, TDateTime()},
        ShiftCase{"before year 1 stays", TDateTime(1, 1, 1, 0, 0, 0), -1,
                  TDateTime(1, 1, 1, 0, 0, 0)},
        ShiftCase{"past 4095 wraps the field", TDateTime(4095, 12, 31, 0, 0, 0), 1,
                  TDateTime(0, 1, 1, 0, 0, 0)}));

class MinuteShifts : public ::testing::TestWithParam<ShiftCase> {};
TEST_P(MinuteShifts, CarryIntoTheDateAndKeepSeconds) {
  const ShiftCase &c = GetParam();
  TDateTime value = c.start;
  EXPECT_EQ(text(value.incMinute(c.amount)), text(c.expected)) << c.what;
  // The exported IncMinute works on the packed value and must agree with the member call.
  EXPECT_EQ(text(TDateTime(IncMinute(c.start.asUInt64(), c.amount))), text(c.expected));
}
// Minute steps keep the seconds field. An invalid date may move within its day but not across one.
// E.g. -1440*366-1 from 2013-03-01 00:00 goes back 366 days to 2012-02-29, then one more minute to
// 2012-02-28 23:59.
INSTANTIATE_TEST_SUITE_P(
    Minutes, MinuteShifts,
    ::testing::Values(ShiftCase{"back over new year", TDateTime(2013, 1, 1, 0, 0, 30), -1,
                                TDateTime(2012, 12, 31, 23, 59, 30)},
                      ShiftCase{"whole day", TDateTime(2013, 2, 28, 10, 20, 30), 1440,
                                TDateTime(2013, 3, 1, 10, 20, 30)},
                      ShiftCase{"within the day", TDateTime(2013, 2, 28, 10, 20, 30), 100,
                                TDateTime(2013, 2, 28, 12, 0, 30)},
                      ShiftCase{"many days back", TDateTime(2013, 3, 1, 0, 0, 0), -1440 * 366 - 1,
                                TDateTime(2012, 2, 28, 23, 59, 0)},
                      ShiftCase{"invalid date within the day", TDateTime(2013, 2, 30, 1, 0, 0), 5,
                                TDateTime(2013, 2, 30, 1, 5, 0)},
                      ShiftCase{"invalid date across a day stays", TDateTime(2013, 2, 30, 1, 0, 0),
                                1440, TDateTime(2013, 2, 30, 1, 0, 0)},
                      ShiftCase{"huge count leaves the value", TDateTime(2013, 2, 1, 1, 0, 0),
                                INT64_MAX, TDateTime(2013, 2, 1, 1, 0, 0)},
                      ShiftCase{"most negative count leaves the value",
                                TDateTime(2013, 2, 1, 1, 0, 0), INT64_MIN,
                                TDateTime(2013, 2, 1, 1, 0, 0)}));

class SecondShifts : public ::testing::TestWithParam<ShiftCase> {};
TEST_P(SecondShifts, CarryIntoTheDate) {
  const ShiftCase &c = GetParam();
  TDateTime value = c.start;
  EXPECT_EQ(text(value.incSecond(c.amount)), text(c.expected)) << c.what;
  EXPECT_EQ(text(TDateTime(IncSecond(c.start.asUInt64(), c.amount))), text(c.expected));
}
// 90061 seconds is 86400 + 3600 + 60 + 1, so 14:30:05 becomes 15:31:06 on the next day.
INSTANTIATE_TEST_SUITE_P(
    Seconds, SecondShifts,
    ::testing::Values(ShiftCase{"back over new year", TDateTime(2013, 1, 1, 0, 0, 0), -1,
                                TDateTime(2012, 12, 31, 23, 59, 59)},
                      ShiftCase{"forward over midnight", TDateTime(2012, 2, 28, 23, 59, 59), 1,
                                TDateTime(2012, 2, 29, 0, 0, 0)},
                      ShiftCase{"one day and a bit", TDateTime(2013, 5, 20, 14, 30, 5), 90061,
                                TDateTime(2013, 5, 21, 15, 31, 6)},
                      ShiftCase{"huge count leaves the value", TDateTime(2013, 2, 1, 1, 0, 0),
                                INT64_MAX, TDateTime(2013, 2, 1, 1, 0, 0)}));

// A week step is seven days and crosses a year boundary in both directions.
TEST(WeekShifts, MoveBySevenDays) {
  EXPECT_EQ(TDateTime(IncWeek(TDateTime(2013, 12, 30, 5, 0, 0).asUInt64(), 1)),
            TDateTime(2014, 1, 6, 5, 0, 0));
  TDateTime value(2013, 1, 7, 0, 0, 0);
  EXPECT_EQ(value.incWeek(-1), TDateTime(2012, 12, 31, 0, 0, 0));
}

// IncDate returns 0 for an invalid start, for a result past 9999-12-31 and for an INT64_MIN count.
// The final check expects the outputs to still hold 7 each after those refusals.
TEST(IncDate, MovesAValidDateAndRefusesAnInvalidOne) {
  unsigned short year = 0, month = 0, day = 0;
  EXPECT_EQ(IncDate(2012, 12, 31, &year, &month, &day, 1), 1);
  EXPECT_EQ(year, 2013);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(day, 1);
  // -31 days from 2012-12-31 is 2012-11-30; only the month output is given, and only it is
  // written.
  EXPECT_EQ(IncDate(2012, 12, 31, nullptr, &month, nullptr, -31), 1);
  EXPECT_EQ(month, 11);
  year = month = day = 7;
  EXPECT_EQ(IncDate(2013, 2, 29, &year, &month, &day, 1), 0);
  EXPECT_EQ(IncDate(9999, 12, 31, &year, &month, &day, 1), 0);
  EXPECT_EQ(IncDate(2013, 1, 1, &year, &month, &day, INT64_MIN), 0);
  EXPECT_EQ(year + month + day, 21);
}

// TDate shifts by days like TDateTime and leaves an invalid date unchanged. Its asDateInt equals
// EncodeDate's day number whether it was filled from a TDateTime or by setdays.
TEST(TDateValue, MovesByDaysAndReadsPackedValues) {
  TDate date(2012, 1, 1);
  date.incDay(365);
  EXPECT_EQ(date.year, 2012);
  EXPECT_EQ(date.month, 12);
  EXPECT_EQ(date.day, 31);
  TDate invalid(2013, 2, 30);
  invalid.incDay(1);
  EXPECT_EQ(invalid.day, 30);
  TDate fromValue;
  fromValue.fromDateTime(TDateTime(2013, 5, 20, 14, 30, 5));
  EXPECT_EQ(fromValue.asDateInt(), EncodeDate(2013, 5, 20));
  TDate set;
  set.setdays(2013, 5, 20);
  EXPECT_EQ(set.asDateInt(), EncodeDate(2013, 5, 20));
  TDate today;
  today.loadcurrentlocal();
  // The current local date changes from run to run, so it is only checked for validity.
  EXPECT_EQ(GDateIsValid(today.year, today.month, today.day), 1);
}

} // namespace
