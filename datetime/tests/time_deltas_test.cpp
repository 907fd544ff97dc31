/*
 * Tests the distance and duration functions on packed values built by at, a shorthand for
 * EncodeMinuteTime. secondsDelta and minutesDelta give the first time minus the second, and 0 when
 * either has no valid date. FormatSecondsDelta splits a count of seconds into the six packed
 * fields. FormatTwoTimeDelta subtracts two packed values field by field, borrowing from the field
 * above.
 */
#include <gtest/gtest.h>

#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"

namespace {

std::uint64_t at(int year, int month, int day, int hour, int minute, int second) {
  return EncodeMinuteTime(year, month, day, hour, minute, second);
}

struct DeltaCase {
  std::uint64_t a, b;
  std::int64_t seconds, minutes;
};

class Deltas : public ::testing::TestWithParam<DeltaCase> {};
TEST_P(Deltas, CountFromTheSecondToTheFirst) {
  const DeltaCase &c = GetParam();
  EXPECT_EQ(secondsDelta(c.a, c.b), c.seconds);
  EXPECT_EQ(minutesDelta(c.a, c.b), c.minutes);
}
// Minutes are compared at minute resolution: one second across midnight is 00:00 against 23:59,
// one minute, and 10:00:59 against 9:59:00 is 119 seconds but one minute. 2012 is a leap year,
// hence 366 days.
INSTANTIATE_TEST_SUITE_P(
    Deltas, Deltas,
    ::testing::Values(DeltaCase{at(2013, 5, 20, 14, 30, 5), at(2013, 5, 20, 14, 30, 5), 0, 0},
                      DeltaCase{at(2013, 1, 2, 0, 0, 0), at(2013, 1, 1, 23, 59, 59), 1, 1},
                      DeltaCase{at(2013, 1, 1, 23, 59, 59), at(2013, 1, 2, 0, 0, 0), -1, -1},
                      DeltaCase{at(2013, 1, 1, 10, 0, 59), at(2013, 1, 1, 9, 59, 0), 119, 1},
                      DeltaCase{at(2013, 1, 1, 0, 0, 0), at(2012, 1, 1, 0, 0, 0), 366 * 86400,
                                366 * 1440},
                      // An invalid or null time has no day number: no distance.
                      DeltaCase{at(2013, 2, 30, 0, 0, 0), at(2013, 1, 1, 0, 0, 0), 0, 0},
                      DeltaCase{at(2013, 1, 1, 0, 0, 0), 0, 0, 0}));

struct DurationCase {
  std::uint64_t seconds;
  int years, months, days, hours, minutes, secs;
};

class SecondsAsDuration : public ::testing::TestWithParam<DurationCase> {};
TEST_P(SecondsAsDuration, SplitsIntoCountsInThePackedLayout) {
  const DurationCase &c = GetParam();
  int years, months, days, hours, minutes, seconds;
  DecodeMinuteTime(FormatSecondsDelta(c.seconds), &years, &months, &days, &hours, &minutes,
                   &seconds);
  EXPECT_EQ(years, c.years);
  EXPECT_EQ(months, c.months);
  EXPECT_EQ(days, c.days);
  EXPECT_EQ(hours, c.hours);
  EXPECT_EQ(minutes, c.minutes);
  EXPECT_EQ(seconds, c.secs);
}
// Years count as 365 days and months as 30: 400 days is 365 + 30 + 5 and 364 days is 12 × 30 + 4,
// while 4096 years overflow the twelve-bit year field to 0.
INSTANTIATE_TEST_SUITE_P(Durations, SecondsAsDuration,
                         ::testing::Values(DurationCase{0, 0, 0, 0, 0, 0, 0},
                                           DurationCase{59, 0, 0, 0, 0, 0, 59},
                                           DurationCase{60, 0, 0, 0, 0, 1, 0},
                                           DurationCase{3599, 0, 0, 0, 0, 59, 59},
                                           DurationCase{3600, 0, 0, 0, 1, 0, 0},
                                           DurationCase{86399, 0, 0, 0, 23, 59, 59},
                                           DurationCase{90061, 0, 0, 1, 1, 1, 1},
                                           DurationCase{86400ULL * 400, 1, 1, 5, 0, 0, 0},
                                           DurationCase{86400ULL * 364, 0, 12, 4, 0, 0, 0},
                                           DurationCase{86400ULL * 365 * 4096, 0, 0, 0, 0, 0, 0}));

TEST(FieldDifference, BorrowsAFixedThirtyDayMonth) {
  // Seconds 0 − 59 borrow a minute to give 1, and each field above borrows in turn; days 1 − 28 −
  // 1 plus a borrowed 30 give 2 and months 3 − 2 − 1 give 0, though the times are one second
  // apart.
  const std::uint64_t delta =
      FormatTwoTimeDelta(at(2013, 3, 1, 0, 0, 0), at(2013, 2, 28, 23, 59, 59));
  int years, months, days, hours, minutes, seconds;
  DecodeMinuteTime(delta, &years, &months, &days, &hours, &minutes, &seconds);
  EXPECT_EQ(years, 0);
  EXPECT_EQ(months, 0);
  EXPECT_EQ(days, 2);
  EXPECT_EQ(hours, 0);
  EXPECT_EQ(minutes, 0);
  EXPECT_EQ(seconds, 1);
}

TEST(FieldDifference, BorrowsTwelveMonthsFromTheYears) {
  int years, months, days, hours, minutes, seconds;
  // Months 2 − 5 borrow twelve from the years to give 9, and the years give 2014 − 2012 − 1 = 1.
  DecodeMinuteTime(FormatTwoTimeDelta(at(2014, 2, 10, 12, 0, 0), at(2012, 5, 9, 11, 0, 0)), &years,
                   &months, &days, &hours, &minutes, &seconds);
  EXPECT_EQ(years, 1);
  EXPECT_EQ(months, 9);
  EXPECT_EQ(days, 1);
  EXPECT_EQ(hours, 1);
}

TEST(FieldDifference, KeepsTheFirstValuesReservedBits) {
  const std::uint64_t reserved = 1ULL << 42;
  // Equal fields subtract to zero, so the result is exactly the first value's reserved bit.
  const std::uint64_t delta =
      FormatTwoTimeDelta(at(2013, 3, 1, 0, 0, 0) | reserved, at(2013, 3, 1, 0, 0, 0));
  EXPECT_EQ(delta, reserved);
}

TEST(FieldDifference, YearIsTheAbsoluteDifference) {
  int years = 0;
  // The earlier time is passed first here, yet the year field holds 3, not a negative count.
  DecodeMinuteTime(FormatTwoTimeDelta(at(2010, 1, 1, 0, 0, 0), at(2013, 1, 1, 0, 0, 0)), &years,
                   nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(years, 3);
}

} // namespace
