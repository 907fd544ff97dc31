#include "birthday_dates.h"

#include <gtest/gtest.h>

#include <ostream>

#include "kel_datetime/date_functions.h"
#include "named_cases.h"

namespace {

using orlix_internal::ComingBirthday;
using orlix_test::PrintTo;

struct Birthday {
  const char *name;
  int year, month, day, leap; // date of birth (lunar for the lunar cases)
  int todayYear, todayMonth, todayDay;
  int nextYear, nextMonth, nextDay; // 0: none
  int age;
};

void expectComing(const std::optional<ComingBirthday> &coming, const Birthday &c) {
  if (c.nextYear == 0) {
    EXPECT_FALSE(coming.has_value());
    return;
  }
  ASSERT_TRUE(coming.has_value());
  EXPECT_EQ(coming->dayNumber, EncodeDate(c.nextYear, c.nextMonth, c.nextDay));
  EXPECT_EQ(coming->age, c.age);
}

class SolarBirthdayTest : public testing::TestWithParam<Birthday> {};

TEST_P(SolarBirthdayTest, FindsTheComingBirthday) {
  const Birthday &c = GetParam();
  expectComing(orlix_internal::comingSolarBirthday(
                   c.year, c.month, c.day, EncodeDate(c.todayYear, c.todayMonth, c.todayDay)),
               c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolarBirthdayTest,
    testing::Values(Birthday{"Today", 2018, 3, 10, 0, 2026, 3, 10, 2026, 3, 10, 8},
                    Birthday{"InTwoDays", 2018, 3, 12, 0, 2026, 3, 10, 2026, 3, 12, 8},
                    Birthday{"PassedComesNextYear", 2018, 3, 9, 0, 2026, 3, 10, 2027, 3, 9, 9},
                    Birthday{"LeapDayInACommonYear", 2016, 2, 29, 0, 2026, 2, 25, 2026, 2, 28, 10},
                    Birthday{"LeapDayInALeapYear", 2016, 2, 29, 0, 2028, 2, 25, 2028, 2, 29, 12},
                    Birthday{"AcrossTheNewYear", 2019, 1, 2, 0, 2025, 12, 30, 2026, 1, 2, 7},
                    Birthday{"BornToday", 2026, 3, 10, 0, 2026, 3, 10, 2027, 3, 10, 1},
                    Birthday{"NotADate", 2018, 2, 30, 0, 2026, 2, 25, 0, 0, 0, 0}),
    orlix_test::CaseName());

class LunarBirthdayTest : public testing::TestWithParam<Birthday> {};

TEST_P(LunarBirthdayTest, FindsTheComingBirthday) {
  const Birthday &c = GetParam();
  expectComing(
      orlix_internal::comingLunarBirthday(c.year, c.month, c.day, c.leap,
                                          EncodeDate(c.todayYear, c.todayMonth, c.todayDay)),
      c);
}

// Lunar facts: 2024-01-01 is 2024-02-10 and 2025-01-01 is 2025-01-29; the
// first month of 2024 has 29 days, so 2024-02-01 is 2024-03-10; 2023 has a
// leap second month (its first day 2023-03-22), 2024 none; 2017 and 2025
// have a leap sixth month (2025's from 2025-07-25, the ordinary one from
// 2025-06-25).
INSTANTIATE_TEST_SUITE_P(
    Cases, LunarBirthdayTest,
    testing::Values(
        // Born in the leap second month of 2023: 2024 has none, so the day
        // falls in the ordinary second month.
        Birthday{"LeapMonthBirthInAYearWithoutIt", 2023, 2, 1, 1, 2024, 3, 5, 2024, 3, 10, 1},
        // Born in the leap sixth month of 2017: 2025 has one again.
        Birthday{"LeapMonthBirthInAYearWithIt", 2017, 6, 1, 1, 2025, 7, 20, 2025, 7, 25, 8},
        Birthday{"OrdinaryMonthBeforeTheLeapOne", 2017, 6, 1, 0, 2025, 6, 22, 2025, 6, 25, 8},
        // Late in lunar 2024 (solar 2025 already): the next birthday lies
        // in lunar 2025, or still in lunar 2024.
        Birthday{"AcrossTheLunarNewYear", 2020, 1, 2, 0, 2025, 1, 25, 2025, 1, 30, 5},
        Birthday{"LastMonthOfTheLunarYear", 2020, 12, 28, 0, 2025, 1, 25, 2025, 1, 27, 4},
        Birthday{"NewYearsDay", 2020, 1, 1, 0, 2024, 2, 10, 2024, 2, 10, 4},
        // The 30th of a month that has 29 days this year.
        // (the fourth month has 30 days in 2023, 29 in 2024).
        Birthday{"ThirtiethInAShortMonth", 2023, 4, 30, 0, 2024, 6, 1, 2024, 6, 5, 1},
        Birthday{"NotALunarDate", 2024, 2, 1, 1, 2024, 3, 5, 0, 0, 0, 0}),
    orlix_test::CaseName());

} // namespace
