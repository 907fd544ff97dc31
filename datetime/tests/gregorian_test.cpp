/*
 * Tests the Gregorian day-number functions. EncodeDate and DecodeDate are checked against known
 * day numbers, where 1899-12-30 is 0, and decoding outside years 1 to 9999 is checked too. Other
 * tests cover validity and the leap-year rules, month lengths, the day of the year and weekday
 * numbering. One loop checks that every day of years 1 to 4095 round-trips and advances by exactly
 * one calendar day.
 */
#include <gtest/gtest.h>

#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"

namespace {

struct DayNumberCase {
  int year, month, day;
  std::int64_t dayNumber;
};

class DayNumbers : public ::testing::TestWithParam<DayNumberCase> {};

TEST_P(DayNumbers, EncodeAndDecodeAgree) {
  const DayNumberCase &c = GetParam();
  EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.dayNumber);
  unsigned short year = 0, month = 0, day = 0;
  EXPECT_EQ(DecodeDate(c.dayNumber, &year, &month, &day), 1);
  EXPECT_EQ(year, c.year);
  EXPECT_EQ(month, c.month);
  EXPECT_EQ(day, c.day);
  // A TDate built from a day number must give the same number back.
  EXPECT_EQ(TDate(c.dayNumber).asDateInt(), c.dayNumber);
}

// E.g. 2000-02-29 is 36526 for January 1, plus 31 January days, plus 28 = 36585.
INSTANTIATE_TEST_SUITE_P(
    Dates, DayNumbers,
    ::testing::Values(DayNumberCase{1899, 12, 30, 0}, DayNumberCase{1899, 12, 31, 1},
                      DayNumberCase{1900, 1, 1, 2}, DayNumberCase{2000, 1, 1, 36526},
                      DayNumberCase{1, 1, 1, -693593}, DayNumberCase{2000, 2, 29, 36585},
                      DayNumberCase{2000, 12, 31, 36891}, DayNumberCase{1600, 12, 31, -109206},
                      DayNumberCase{4095, 12, 31, 802074}, DayNumberCase{9999, 12, 31, 2958465}));

// -693594 is one day before 0001-01-01 (-693593); decoding still returns 1 but writes zeros.
TEST(DayNumberEdges, DecodeOfTheDayBeforeYearOneIsTheEmptyDate) {
  unsigned short year = 9, month = 9, day = 9;
  EXPECT_EQ(DecodeDate(-693594, &year, &month, &day), 1);
  EXPECT_EQ(year, 0);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(day, 0);
}

// DecodeDate returns 1 even out of range, so only the zeroed fields show that no date was found.
TEST(DayNumberEdges, DecodeOutsideYears1To9999GivesTheEmptyDate) {
  for (const std::int64_t dayNumber :
       {std::int64_t{-693595}, std::int64_t{2958466}, INT64_MIN, INT64_MAX}) {
    unsigned short year = 9, month = 9, day = 9;
    EXPECT_EQ(DecodeDate(dayNumber, &year, &month, &day), 1);
    EXPECT_EQ(year + month + day, 0) << dayNumber;
  }
}

TEST(DayNumberEdges, DecodeSkipsNullPointers) {
  unsigned short month = 0;
  EXPECT_EQ(DecodeDate(36526, nullptr, &month, nullptr), 1);
  EXPECT_EQ(month, 1);
}

// Invalid dates, year 0 and month 13 all encode as 0.
TEST(DayNumberEdges, InvalidDateEncodesAsZero) {
  EXPECT_EQ(EncodeDate(2013, 2, 29), 0);
  EXPECT_EQ(EncodeDate(0, 1, 1), 0);
  EXPECT_EQ(TDate(2013, 13, 1).asDateInt(), 0);
}

TEST(DayNumberEdges, EveryDayOfYears1To4095SurvivesDecodeThenEncode) {
  const std::int64_t first = EncodeDate(1, 1, 1);
  const std::int64_t last = EncodeDate(4095, 12, 31);
  // Starts from a made-up day 0-12-31 so that the first iteration, 0001-01-01, passes the nextYear
  // check.
  unsigned short previousYear = 0, previousMonth = 12, previousDay = 31;
  for (std::int64_t dayNumber = first; dayNumber <= last; ++dayNumber) {
    unsigned short year = 0, month = 0, day = 0;
    DecodeDate(dayNumber, &year, &month, &day);
    ASSERT_EQ(EncodeDate(year, month, day), dayNumber);
    // Consecutive day numbers are consecutive calendar days.
    const bool nextDay = year == previousYear && month == previousMonth && day == previousDay + 1;
    const bool nextMonth = year == previousYear && month == previousMonth + 1 && day == 1;
    const bool nextYear = year == previousYear + 1 && month == 1 && day == 1 &&
                          previousMonth == 12 && previousDay == 31;
    ASSERT_TRUE(nextDay || nextMonth || nextYear) << year << "-" << month << "-" << day;
    previousYear = year;
    previousMonth = month;
    previousDay = day;
  }
  // Shows that the loop reached the last year instead of stopping early.
  EXPECT_EQ(previousYear, 4095);
}

struct ValidityCase {
  int year, month, day;
  int valid;
};

class Validity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(Validity, FollowsTheLeapYearRules) {
  const ValidityCase &c = GetParam();
  EXPECT_EQ(GDateIsValid(c.year, c.month, c.day), c.valid);
}

// Leap years follow the 4, 100 and 400 rule, so 1900 has no Feb 29 but 2000 has one.
INSTANTIATE_TEST_SUITE_P(
    Dates, Validity,
    ::testing::Values(ValidityCase{1900, 2, 29, 0}, ValidityCase{2000, 2, 29, 1},
                      ValidityCase{2012, 2, 29, 1}, ValidityCase{2013, 2, 29, 0},
                      ValidityCase{2013, 13, 1, 0}, ValidityCase{2013, 0, 1, 0},
                      ValidityCase{2013, 1, 0, 0}, ValidityCase{2013, 4, 31, 0},
                      ValidityCase{2013, 12, 31, 1}, ValidityCase{0, 1, 1, 0},
                      ValidityCase{1, 1, 1, 1}, ValidityCase{9999, 12, 31, 1},
                      ValidityCase{10000, 1, 1, 0}, ValidityCase{-1, 1, 1, 0},
                      // Arguments are read as 16-bit values.
                      ValidityCase{65536 + 2000, 2, 29, 1}));

// DayOfGYear adds the day to the lengths of the earlier months. March 1 is 31 + 28 + 1 = 60 in
// 2013, and 61 in the leap year 2012.
TEST(MonthLengths, DaysOfMonthAndDayOfYear) {
  EXPECT_EQ(daysOfMonthG(2012, 2), 29);
  EXPECT_EQ(daysOfMonthG(2013, 2), 28);
  EXPECT_EQ(daysOfMonthG(2013, 4), 30);
  EXPECT_EQ(daysOfMonthG(2013, 12), 31);
  EXPECT_EQ(daysOfMonthG(2013, 0), 0);
  EXPECT_EQ(daysOfMonthG(2013, 13), 0);
  EXPECT_EQ(DayOfGYear(2013, 1, 1), 1);
  EXPECT_EQ(DayOfGYear(2013, 3, 1), 60);
  EXPECT_EQ(DayOfGYear(2012, 3, 1), 61);
  EXPECT_EQ(DayOfGYear(2012, 12, 31), 366);
  EXPECT_EQ(DayOfGYear(2013, 2, 31), 62); // the day is not checked
  EXPECT_EQ(DayOfGYear(2013, 13, 1), 0);
}

// Weekdays run from 1 to 7; the loop checks three weeks from 2024-01-01 against a plain count
// modulo 7.
TEST(Weekdays, MondayIsOneAndSundaySeven) {
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 7)), 7);
  EXPECT_EQ(DayOfWeek(EncodeDate(2013, 9, 1)), 7);
  EXPECT_EQ(DayOfWeek(0), 6); // 1899-12-30 was a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 1);
  for (std::int64_t day = EncodeDate(2024, 1, 1); day < EncodeDate(2024, 1, 1) + 21; ++day)
    EXPECT_EQ(DayOfWeek(day), (day - EncodeDate(2024, 1, 1)) % 7 + 1);
}

} // namespace
