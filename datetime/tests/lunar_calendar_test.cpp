/*
 * Tests conversions between Gregorian and lunar dates. Further tests cover lunar validity, month
 * lengths, leap months, month steps, day distances, searches, the tpdate wrapper and solar term
 * days. The covered range runs from the twelfth lunar month of 1899, which starts on 1900-01-01,
 * to lunar 2100-12. Outside it, conversions return -2 or 0 and leave their outputs untouched. One
 * loop walks every Gregorian day from 1900 to 2100 and checks that each converts, round-trips and
 * advances by exactly one lunar day.
 */
#include <gtest/gtest.h>

#include "kel_datetime/date_functions.h"
#include "kel_datetime/lunar.h"

namespace {

// leap is an int flag; the defaulted == compares it by value, so expected dates use 1 for a leap
// month.
struct LunarDate {
  int year, month, day, leap;
  bool operator==(const LunarDate &) const = default;
};

// Lets gtest print a lunar date in failure messages.
std::ostream &operator<<(std::ostream &out, const LunarDate &d) {
  return out << d.year << "-" << d.month << "-" << d.day << (d.leap ? " leap" : "");
}

struct ConversionCase {
  int gyear, gmonth, gday;
  LunarDate lunar;
};

class Conversions : public ::testing::TestWithParam<ConversionCase> {};

// Each case is converted in both directions, so one table checks GDateToPDate and PDateToGDate
// together.
TEST_P(Conversions, GoBothWays) {
  const ConversionCase &c = GetParam();
  LunarDate found{};
  ASSERT_EQ(
      GDateToPDate(c.gyear, c.gmonth, c.gday, &found.year, &found.month, &found.day, &found.leap),
      1);
  EXPECT_EQ(found, c.lunar);
  int gyear = 0, gmonth = 0, gday = 0;
  ASSERT_EQ(
      PDateToGDate(c.lunar.year, c.lunar.month, c.lunar.day, c.lunar.leap, &gyear, &gmonth, &gday),
      1);
  EXPECT_EQ(gyear, c.gyear);
  EXPECT_EQ(gmonth, c.gmonth);
  EXPECT_EQ(gday, c.gday);
}

// 2023-03-21 is day 30 of the ordinary second month. The next day starts the leap second month,
// which runs 29 days to 2023-04-19.
INSTANTIATE_TEST_SUITE_P(
    Dates, Conversions,
    ::testing::Values(
        // Lunar new years.
        ConversionCase{1900, 1, 31, {1900, 1, 1, 0}}, ConversionCase{2000, 2, 5, {2000, 1, 1, 0}},
        ConversionCase{2024, 2, 10, {2024, 1, 1, 0}}, ConversionCase{2025, 1, 29, {2025, 1, 1, 0}},
        ConversionCase{2100, 2, 9, {2100, 1, 1, 0}},
        // The days before them close the previous year.
        ConversionCase{2024, 2, 9, {2023, 12, 30, 0}},
        ConversionCase{1900, 1, 30, {1899, 12, 30, 0}},
        ConversionCase{1900, 1, 1, {1899, 12, 1, 0}},
        // Around the leap months of 2023 and 2017.
        ConversionCase{2023, 3, 21, {2023, 2, 30, 0}}, ConversionCase{2023, 3, 22, {2023, 2, 1, 1}},
        ConversionCase{2023, 4, 19, {2023, 2, 29, 1}}, ConversionCase{2023, 4, 20, {2023, 3, 1, 0}},
        ConversionCase{2017, 7, 23, {2017, 6, 1, 1}}, ConversionCase{2017, 8, 21, {2017, 6, 30, 1}},
        ConversionCase{2017, 8, 22, {2017, 7, 1, 0}},
        ConversionCase{2100, 12, 31, {2100, 12, 1, 0}}));

// Gregorian dates outside 1900 to 2100 return -2, and invalid ones return -1. The final check
// shows that none of these refusals writes an output.
TEST(ConversionRules, RefuseOutsideTheCoveredYearsAndInvalidDates) {
  LunarDate untouched{7, 7, 7, 7};
  LunarDate out = untouched;
  EXPECT_EQ(GDateToPDate(1899, 12, 31, &out.year, &out.month, &out.day, &out.leap), -2);
  EXPECT_EQ(GDateToPDate(2101, 1, 1, &out.year, &out.month, &out.day, &out.leap), -2);
  EXPECT_EQ(GDateToPDate(2023, 2, 29, &out.year, &out.month, &out.day, &out.leap), -1);
  EXPECT_EQ(GDateToPDate(2023, 13, 1, &out.year, &out.month, &out.day, &out.leap), -1);
  EXPECT_EQ(
      GDateToPDateByTDate(EncodeDate(1899, 12, 31), &out.year, &out.month, &out.day, &out.leap),
      -2);
  EXPECT_EQ(
      GDateToPDateByTDate(EncodeDate(2100, 12, 31) + 1, &out.year, &out.month, &out.day, &out.leap),
      -2);
  EXPECT_EQ(out, untouched);
}

// Only non-null outputs are written. 2024-02-11 is the second day of the lunar year, and lunar
// 2024-01-02 falls in Gregorian February.
TEST(ConversionRules, NullOutputsAreSkipped) {
  int day = 0;
  EXPECT_EQ(GDateToPDate(2024, 2, 11, nullptr, nullptr, &day, nullptr), 1);
  EXPECT_EQ(day, 2);
  int gmonth = 0;
  EXPECT_EQ(PDateToGDate(2024, 1, 2, 0, nullptr, &gmonth, nullptr), 1);
  EXPECT_EQ(gmonth, 2);
}

struct LunarToGregorianCase {
  LunarDate lunar;
  int result;
};

class LunarToGregorianRefusals : public ::testing::TestWithParam<LunarToGregorianCase> {};
// The expected result is -1 for a leap flag on a month the year does not mark as leap, as in
// 2023-3 and 2024-2, and 0 for the other refusals listed. All outputs must keep their 7s.
TEST_P(LunarToGregorianRefusals, LeaveTheOutputsAlone) {
  const LunarToGregorianCase &c = GetParam();
  int gyear = 7, gmonth = 7, gday = 7;
  EXPECT_EQ(
      PDateToGDate(c.lunar.year, c.lunar.month, c.lunar.day, c.lunar.leap, &gyear, &gmonth, &gday),
      c.result);
  EXPECT_EQ(gyear + gmonth + gday, 21);
}
INSTANTIATE_TEST_SUITE_P(
    Refusals, LunarToGregorianRefusals,
    ::testing::Values(
        LunarToGregorianCase{{2023, 3, 1, 1}, -1}, LunarToGregorianCase{{2024, 2, 1, 1}, -1},
        LunarToGregorianCase{{1899, 11, 1, 0}, 0}, LunarToGregorianCase{{1899, 12, 31, 0}, 0},
        LunarToGregorianCase{{1899, 12, 1, 1}, 0}, LunarToGregorianCase{{2023, 2, 30, 1}, 0},
        LunarToGregorianCase{{2023, 1, 30, 0}, 0}, LunarToGregorianCase{{2023, 13, 1, 0}, 0},
        LunarToGregorianCase{{2023, 1, 0, 0}, 0}, LunarToGregorianCase{{1898, 12, 1, 0}, 0},
        LunarToGregorianCase{{2101, 1, 1, 0}, 0}, LunarToGregorianCase{{INT32_MIN, 1, 1, 1}, 0}));

// Only the twelfth month of lunar 1899 is covered. Its day 1 is 1900-01-01, so day 5 is
// 1900-01-05.
TEST(ConversionRules, LunarYear1899IsTheTwelfthMonthOnly) {
  int gyear = 0, gmonth = 0, gday = 0;
  EXPECT_EQ(PDateToGDate(1899, 12, 5, 0, &gyear, &gmonth, &gday), 1);
  EXPECT_EQ(gyear, 1900);
  EXPECT_EQ(gmonth, 1);
  EXPECT_EQ(gday, 5);
}

// Converts a day number and records a test failure if the conversion does not return 1.
LunarDate lunarOf(std::int64_t dayNumber) {
  LunarDate d{};
  EXPECT_EQ(GDateToPDateByTDate(dayNumber, &d.year, &d.month, &d.day, &d.leap), 1);
  return d;
}

// 1899 is fixed at 30 days because getPMonthDays gives 29 for 1899-12, while the conversions map
// 1900-01-30 to lunar 1899-12-30.
int lengthOfMonth(const LunarDate &d) {
  return d.year == 1899 ? 30 : getPMonthDays(d.year, d.month, d.leap);
}

TEST(ConversionRules, EveryDayFrom1900To2100RoundTripsAndStepsByOneLunarDay) {
  const std::int64_t first = EncodeDate(1900, 1, 1);
  const std::int64_t last = EncodeDate(2100, 12, 31);
  LunarDate previous = lunarOf(first);
  // The first covered day starts the chain of previous dates.
  ASSERT_EQ(previous, (LunarDate{1899, 12, 1, 0}));
  for (std::int64_t dayNumber = first; dayNumber <= last; ++dayNumber) {
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(dayNumber, &year, &month, &day);
    LunarDate lunar{};
    ASSERT_EQ(GDateToPDate(year, month, day, &lunar.year, &lunar.month, &lunar.day, &lunar.leap),
              1);
    ASSERT_EQ(PDateIsValid(lunar.year, lunar.month, lunar.day, lunar.leap), 1) << lunar;
    int gyear = 0, gmonth = 0, gday = 0;
    ASSERT_EQ(PDateToGDate(lunar.year, lunar.month, lunar.day, lunar.leap, &gyear, &gmonth, &gday),
              1);
    ASSERT_EQ(EncodeDate(gyear, gmonth, gday), dayNumber) << lunar;
    // The first day has no earlier day to compare with.
    if (dayNumber == first) continue;

    LunarDate expected = previous;
    // The next date is the previous day plus one, or day 1 of the following month as incPMonth
    // steps it, leap months included.
    if (previous.day < lengthOfMonth(previous)) {
      ++expected.day;
    } else {
      expected.day = 1;
      ASSERT_EQ(incPMonth(&expected.year, &expected.month, &expected.day, &expected.leap, 1, 0), 1)
          << previous;
    }
    ASSERT_EQ(lunar, expected) << "after " << previous;
    previous = lunar;
  }
  // 2100-12-31 falls on the first day of lunar 2100-12, the last covered month.
  EXPECT_EQ(previous, (LunarDate{2100, 12, 1, 0}));
}

struct ValidityCase {
  LunarDate lunar;
  int valid;
};

class LunarValidity : public ::testing::TestWithParam<ValidityCase> {};
TEST_P(LunarValidity, FollowsTheYearTable) {
  const ValidityCase &c = GetParam();
  EXPECT_EQ(PDateIsValid(c.lunar.year, c.lunar.month, c.lunar.day, c.lunar.leap), c.valid)
      << c.lunar;
}
// 2023 has a 30-day ordinary second month followed by a 29-day leap one. 1899 allows only month
// 12, without a leap flag, up to day 30.
INSTANTIATE_TEST_SUITE_P(
    Dates, LunarValidity,
    ::testing::Values(ValidityCase{{2023, 2, 30, 1}, 0}, ValidityCase{{2023, 2, 29, 1}, 1},
                      ValidityCase{{2023, 2, 30, 0}, 1}, ValidityCase{{2023, 1, 30, 0}, 0},
                      ValidityCase{{2024, 2, 1, 1}, 0}, ValidityCase{{1899, 12, 30, 0}, 1},
                      ValidityCase{{1899, 12, 31, 0}, 0}, ValidityCase{{1899, 11, 1, 0}, 0},
                      ValidityCase{{1899, 12, 1, 1}, 0}, ValidityCase{{2017, 6, 30, 1}, 1},
                      ValidityCase{{2023, 0, 1, 0}, 0}, ValidityCase{{2023, 13, 1, 0}, 0},
                      ValidityCase{{2023, 1, 0, 0}, 0}, ValidityCase{{2100, 12, 29, 0}, 1},
                      ValidityCase{{2101, 1, 1, 0}, 0}, ValidityCase{{1898, 12, 1, 0}, 0},
                      ValidityCase{{2023, 2, 1, 5}, 1})); // any non-zero leap flag counts

// Years outside 1900 to 2100 have no leap month. getPMonthDays gives 0 for a leap-flagged month in
// 2024, which has no leap month, and 0 for months or years outside the table.
TEST(LunarMonths, LengthsAndLeapMonthsComeFromTheYearTable) {
  EXPECT_EQ(GetLeapMonthInPYear(2023), 2);
  EXPECT_EQ(GetLeapMonthInPYear(2017), 6);
  EXPECT_EQ(GetLeapMonthInPYear(2024), 0);
  EXPECT_EQ(GetLeapMonthInPYear(1915), 0); // bits 0-3 are 15
  EXPECT_EQ(GetLeapMonthInPYear(1898), 0);
  EXPECT_EQ(GetLeapMonthInPYear(2101), 0);
  EXPECT_EQ(getPMonthDays(2024, 5, 1), 0);
  EXPECT_EQ(getPMonthDays(2023, 7, 1), 29);
  EXPECT_EQ(getPMonthDays(2023, 2, 1), 29);
  EXPECT_EQ(getPMonthDays(2017, 6, 1), 30);
  EXPECT_EQ(getPMonthDays(2023, 1, 0), 29);
  EXPECT_EQ(getPMonthDays(2023, 2, 0), 30);
  EXPECT_EQ(getPMonthDays(1899, 12, 0), 29);
  EXPECT_EQ(getPMonthDays(2023, 13, 0), 0);
  EXPECT_EQ(getPMonthDays(2023, 0, 0), 0);
  EXPECT_EQ(getPMonthDays(2101, 1, 0), 0);
  EXPECT_EQ(getPMonthDays(1898, 1, 0), 0);
}

// count is the number of months to step; a non-zero clamp cuts the day to the target month's
// length; result is the expected return value.
struct StepCase {
  LunarDate start;
  int count, clamp;
  int result;
  LunarDate expected;
};

class LunarMonthSteps : public ::testing::TestWithParam<StepCase> {};
TEST_P(LunarMonthSteps, WalkThroughLeapMonths) {
  const StepCase &c = GetParam();
  LunarDate d = c.start;
  EXPECT_EQ(incPMonth(&d.year, &d.month, &d.day, &d.leap, c.count, c.clamp), c.result);
  EXPECT_EQ(d, c.expected);
  // tpdate::incMonth must match the free function in result and in the fields it leaves, including
  // on failure.
  tpdate object{c.start.year, c.start.month, c.start.day, c.start.leap};
  EXPECT_EQ(object.incMonth(c.count, c.clamp), c.result == 1);
  EXPECT_EQ((LunarDate{object.year, object.month, object.day, object.leap}), c.expected);
}
// The leap 2023-2 lies between ordinary 2023-2 and 2023-3, so 13 steps from 2023-1 reach 2024-1.
// Without clamping, day 30 moves into the 29-day leap month and 0 is returned. A step past either
// end of the covered months, or from an invalid start, returns 0 and leaves the date unchanged.
INSTANTIATE_TEST_SUITE_P(
    Steps, LunarMonthSteps,
    ::testing::Values(StepCase{{2023, 2, 1, 1}, 1, 0, 1, {2023, 3, 1, 0}},
                      StepCase{{2023, 2, 1, 1}, -1, 0, 1, {2023, 2, 1, 0}},
                      StepCase{{2023, 3, 1, 0}, -1, 0, 1, {2023, 2, 1, 1}},
                      StepCase{{2023, 2, 30, 0}, 1, 1, 1, {2023, 2, 29, 1}},
                      StepCase{{2023, 2, 30, 0}, 1, 0, 0, {2023, 2, 30, 1}},
                      StepCase{{2023, 1, 15, 0}, 13, 0, 1, {2024, 1, 15, 0}},
                      StepCase{{2024, 1, 15, 0}, -13, 0, 1, {2023, 1, 15, 0}},
                      StepCase{{2023, 12, 1, 0}, 1, 0, 1, {2024, 1, 1, 0}},
                      StepCase{{2023, 5, 9, 0}, 0, 0, 1, {2023, 5, 9, 0}},
                      StepCase{{1900, 1, 30, 0}, -1, 0, 1, {1899, 12, 30, 0}},
                      StepCase{{1900, 1, 1, 0}, -2, 1, 0, {1900, 1, 1, 0}},
                      StepCase{{2100, 12, 1, 0}, 1, 1, 0, {2100, 12, 1, 0}},
                      StepCase{{2100, 12, 1, 0}, INT32_MIN, 1, 0, {2100, 12, 1, 0}},
                      StepCase{{1899, 12, 1, 0}, INT32_MAX, 1, 0, {1899, 12, 1, 0}},
                      StepCase{{2024, 2, 1, 1}, 1, 1, 0, {2024, 2, 1, 1}},
                      StepCase{{1899, 11, 1, 0}, 1, 1, 0, {1899, 11, 1, 0}},
                      StepCase{{2101, 1, 1, 0}, -1, 1, 0, {2101, 1, 1, 0}}));

// A null year or leap pointer makes incPMonth return 0 without moving the month.
TEST(LunarMonths, StepRefusesNullPointers) {
  int year = 2023, month = 1, day = 1, leap = 0;
  EXPECT_EQ(incPMonth(nullptr, &month, &day, &leap, 1, 1), 0);
  EXPECT_EQ(incPMonth(&year, &month, &day, nullptr, 1, 1), 0);
  EXPECT_EQ(month, 1);
}

// Counts the steps from the first covered month to the last; stepping back by the same count must
// return to the start.
TEST(LunarMonths, SteppingForwardAndBackVisitsEveryMonthOnce) {
  LunarDate d{1899, 12, 1, 0};
  int months = 0;
  while (incPMonth(&d.year, &d.month, &d.day, &d.leap, 1, 0) == 1)
    ++months;
  EXPECT_EQ(d, (LunarDate{2100, 12, 1, 0}));
  // 201 years of twelve months, the leap months and the twelfth month of 1899.
  int leapMonths = 0;
  for (int year = 1900; year <= 2100; ++year)
    leapMonths += GetLeapMonthInPYear(year) != 0;
  EXPECT_EQ(months, 201 * 12 + leapMonths);
  EXPECT_EQ(incPMonth(&d.year, &d.month, &d.day, &d.leap, -months, 0), 1);
  EXPECT_EQ(d, (LunarDate{1899, 12, 1, 0}));
}

// The result is the second date minus the first. Lunar 2023 has 384 days, and ordinary 2023-2-30
// to leap 2023-2-1 is 1 day. An invalid date, such as leap 2023-2-30 or year 2101, gives 0.
TEST(LunarDistances, CountDaysFromTheFirstToTheSecond) {
  EXPECT_EQ(DaysBetweenPDate(2023, 1, 1, 0, 2024, 1, 1, 0), 384);
  EXPECT_EQ(DaysBetweenPDate(2024, 1, 1, 0, 2023, 1, 1, 0), -384);
  EXPECT_EQ(DaysBetweenPDate(2023, 2, 30, 0, 2023, 2, 1, 1), 1);
  EXPECT_EQ(DaysBetweenPDate(1899, 12, 1, 0, 1900, 1, 1, 0), 30);
  EXPECT_EQ(DaysBetweenPDate(2023, 2, 30, 1, 2023, 2, 1, 1), 0);
  EXPECT_EQ(DaysBetweenPDate(2023, 2, 1, 1, 2101, 1, 1, 0), 0);
}

struct FindCase {
  int year, month, day;
  int result;
  int foundYear, foundMonth;
};

class LunarDaySearch : public ::testing::TestWithParam<FindCase> {};
TEST_P(LunarDaySearch, FindsTheNextOrdinaryMonthHoldingTheDay) {
  const FindCase &c = GetParam();
  int year = c.year, month = c.month, day = c.day;
  EXPECT_EQ(findPDateInDay(&year, &month, &day), c.result);
  EXPECT_EQ(year, c.foundYear);
  EXPECT_EQ(month, c.foundMonth);
  EXPECT_EQ(day, c.day);
}
// Lunar 2023-3 does not hold day 30, so the search moves to 2023-4. Day 31, a month after 2100-12,
// or month 13 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Search, LunarDaySearch,
    ::testing::Values(FindCase{2023, 3, 30, 1, 2023, 4}, FindCase{2023, 12, 30, 1, 2023, 12},
                      FindCase{2023, 11, 30, 1, 2023, 12}, FindCase{2023, 1, 31, 0, 2023, 1},
                      FindCase{2100, 12, 30, 0, 2100, 12}, FindCase{2023, 13, 1, 0, 2023, 13},
                      FindCase{INT32_MAX, 1, 1, 0, INT32_MAX, 1}));

class LunarMonthDaySearch : public ::testing::TestWithParam<FindCase> {};
TEST_P(LunarMonthDaySearch, FindsTheNextYearHoldingTheDate) {
  const FindCase &c = GetParam();
  int year = c.year, month = c.month, day = c.day;
  EXPECT_EQ(findPDateInMonthDay(&year, &month, &day), c.result);
  EXPECT_EQ(year, c.foundYear);
  EXPECT_EQ(month, c.foundMonth);
}
// Lunar day 1-30 is absent in 2023 and 2024 and is next found in 2025. 2023-2-30 already exists in
// the ordinary second month.
INSTANTIATE_TEST_SUITE_P(Search, LunarMonthDaySearch,
                         ::testing::Values(FindCase{2023, 1, 30, 1, 2025, 1},
                                           FindCase{2023, 2, 30, 1, 2023, 2},
                                           FindCase{2023, 1, 31, 0, 2023, 1},
                                           FindCase{2100, 12, 30, 0, 2100, 12},
                                           FindCase{INT32_MAX, 1, 1, 0, INT32_MAX, 1}));

// A null pointer makes either search return 0.
TEST(LunarSearch, NullPointersFindNothing) {
  int year = 2023, month = 3, day = 30;
  EXPECT_EQ(findPDateInDay(&year, nullptr, &day), 0);
  EXPECT_EQ(findPDateInMonthDay(nullptr, &month, &day), 0);
}

// tpdate passes its fields to the exported functions. A leap flag on a month without a leap gives
// a null TDateTime. Failed conversions leave the earlier fields unchanged: year 2101, February 29
// of 2023, and day number 0, which is 1899-12-30.
TEST(LunarDateObject, ConvertsThroughTheExports) {
  tpdate date{2023, 2, 1, 1};
  EXPECT_EQ(date.asGDate(), TDateTime(2023, 3, 22, 0, 0, 0));
  EXPECT_TRUE((tpdate{2024, 2, 1, 1}.asGDate().isNull()));

  tpdate fromGregorian{1, 2, 3, 4};
  fromGregorian.fromGDate(2017, 7, 23);
  EXPECT_EQ(
      (LunarDate{fromGregorian.year, fromGregorian.month, fromGregorian.day, fromGregorian.leap}),
      (LunarDate{2017, 6, 1, 1}));
  fromGregorian.fromGDate(2101, 1, 1);
  fromGregorian.fromGDate(2023, 2, 29);
  EXPECT_EQ(fromGregorian.year, 2017);

  tpdate fromDayNumber{};
  fromDayNumber.fromGDate(EncodeDate(2024, 2, 10));
  EXPECT_EQ(
      (LunarDate{fromDayNumber.year, fromDayNumber.month, fromDayNumber.day, fromDayNumber.leap}),
      (LunarDate{2024, 1, 1, 0}));
  fromDayNumber.fromGDate(std::int64_t{0});
  EXPECT_EQ(fromDayNumber.year, 2024);

  tpdate today{};
  today.loadcurrent();
  EXPECT_EQ(PDateIsValid(today.year, today.month, today.day, today.leap), 1);
  TDateTime now;
  now.loadcurrentlocal();
  // asGDate gives midnight, so the comparison uses dateEqual against the current local date.
  EXPECT_TRUE(today.asGDate().dateEqual(now));
}

struct TermCase {
  int year, index;
  std::uint64_t expected;
};

class SolarTerms : public ::testing::TestWithParam<TermCase> {};
TEST_P(SolarTerms, GiveThePackedDayAtMidnight) {
  const TermCase &c = GetParam();
  EXPECT_EQ(getLunarTermDay(c.year, c.index), c.expected);
}
// Term indices run from 0 to 23 within a year. Any index outside that, or any year outside 1900 to
// 2100, gives 0. Expected values are built with EncodeMinuteTime and must equal the packed
// midnight values.
INSTANTIATE_TEST_SUITE_P(
    Terms, SolarTerms,
    ::testing::Values(TermCase{2024, 0, EncodeMinuteTime(2024, 1, 6, 0, 0, 0)},
                      TermCase{2024, 1, EncodeMinuteTime(2024, 1, 20, 0, 0, 0)},
                      TermCase{2024, 2, EncodeMinuteTime(2024, 2, 4, 0, 0, 0)},
                      TermCase{2024, 5, EncodeMinuteTime(2024, 3, 20, 0, 0, 0)},
                      TermCase{2024, 23, EncodeMinuteTime(2024, 12, 21, 0, 0, 0)},
                      TermCase{1900, 5, EncodeMinuteTime(1900, 3, 21, 0, 0, 0)},
                      TermCase{2100, 0, EncodeMinuteTime(2100, 1, 5, 0, 0, 0)},
                      TermCase{2021, 23, EncodeMinuteTime(2021, 12, 21, 0, 0, 0)},
                      TermCase{2024, 24, 0}, TermCase{2024, -1, 0}, TermCase{1899, 0, 0},
                      TermCase{2101, 0, 0}));

} // namespace
