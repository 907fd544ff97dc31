/*
 * Tests findGDateInDay and findGDateInMonthDay. These move the year and month forward to the first
 * month, or the first year, that holds the given day, and they never change the day itself. They
 * return 1 when a date is found. In the failing cases shown they return 0 and leave the year and
 * month as they were.
 */
#include <gtest/gtest.h>

#include "kel_datetime/date_functions.h"

namespace {

// foundYear and foundMonth are the year and month expected after the call; result is the expected
// return value.
struct SearchCase {
  int year, month, day;
  int result;
  int foundYear, foundMonth;
};

class DaySearch : public ::testing::TestWithParam<SearchCase> {};
TEST_P(DaySearch, FindsTheNextMonthHoldingTheDay) {
  const SearchCase &c = GetParam();
  int year = c.year, month = c.month, day = c.day;
  EXPECT_EQ(findGDateInDay(&year, &month, &day), c.result);
  EXPECT_EQ(year, c.foundYear);
  EXPECT_EQ(month, c.foundMonth);
  EXPECT_EQ(day, c.day);
}
// Day 31 of April moves to May, and year 0 moves to January of year 1. 9999-12-31 is found where
// it is, while day 32, month 13 and negative years fail.
INSTANTIATE_TEST_SUITE_P(
    Search, DaySearch,
    ::testing::Values(SearchCase{2013, 4, 31, 1, 2013, 5}, SearchCase{2013, 5, 31, 1, 2013, 5},
                      SearchCase{2013, 2, 29, 1, 2013, 3}, SearchCase{2013, 11, 31, 1, 2013, 12},
                      SearchCase{2013, 12, 32, 0, 2013, 12}, SearchCase{2013, 13, 1, 0, 2013, 13},
                      SearchCase{0, 5, 1, 1, 1, 1}, SearchCase{9999, 12, 31, 1, 9999, 12},
                      SearchCase{-10, 5, 1, 0, -10, 5},
                      SearchCase{INT32_MAX, 5, 1, 0, INT32_MAX, 5}));

class MonthDaySearch : public ::testing::TestWithParam<SearchCase> {};
TEST_P(MonthDaySearch, FindsTheNextYearHoldingTheDate) {
  const SearchCase &c = GetParam();
  int year = c.year, month = c.month, day = c.day;
  EXPECT_EQ(findGDateInMonthDay(&year, &month, &day), c.result);
  EXPECT_EQ(year, c.foundYear);
  EXPECT_EQ(month, c.month);
}
// A search for Feb 29 moves to the next leap year. From 2097 that is 2104, because 2100 is not a
// leap year. From 9998 the next one, 10000, is out of range.
INSTANTIATE_TEST_SUITE_P(Search, MonthDaySearch,
                         ::testing::Values(SearchCase{2013, 2, 29, 1, 2016, 2},
                                           SearchCase{2012, 2, 29, 1, 2012, 2},
                                           SearchCase{2097, 2, 29, 1, 2104, 2},
                                           SearchCase{2013, 4, 31, 0, 2013, 4},
                                           SearchCase{9998, 2, 29, 0, 9998, 2},
                                           SearchCase{INT32_MAX, 1, 1, 0, INT32_MAX, 1}));

// A null pointer returns 0 and leaves the other arguments as they were.
TEST(DateSearch, NullPointersFindNothing) {
  int year = 2013, month = 4, day = 31;
  EXPECT_EQ(findGDateInDay(nullptr, &month, &day), 0);
  EXPECT_EQ(findGDateInDay(&year, nullptr, &day), 0);
  EXPECT_EQ(findGDateInMonthDay(&year, &month, nullptr), 0);
  EXPECT_EQ(month, 4);
}

} // namespace
