/*
 * Tests the month grid functions, whose rows run from Monday, weekday 1, to Sunday, weekday 7,
 * with row 0 holding the 1st. weeksInMonth counts the rows a month touches. getDateByWeeksday and
 * lastweekDayDate give the EncodeDate day number of a cell by its row or in the last row, and
 * getDateByWeekdays gives the nth occurrence of a weekday, counting from 0. Cells outside the
 * month and arguments out of range give 0.
 */
#include <gtest/gtest.h>

#include "kel_datetime/date_functions.h"

namespace {

// September 2013 starts on a Sunday (row 0 holds only the 1st) and has 30 days;
// February 2010 starts on a Monday and has 28; June 2013 starts on a Saturday.
TEST(WeekGrid, CountsTheRowsAMonthTouches) {
  // Six rows: the 1st alone, four full weeks, then Monday the 30th alone.
  EXPECT_EQ(weeksInMonth(2013, 9), 6);
  EXPECT_EQ(weeksInMonth(2010, 2), 4);
  EXPECT_EQ(weeksInMonth(2013, 6), 5);
  EXPECT_EQ(weeksInMonth(2013, 5), 5);
  EXPECT_EQ(weeksInMonth(2013, 13), 0);
}

struct CellCase {
  int year, month, rowOrOccurrence, weekday;
  int expectedDay; // 0: no such cell
};

// Turns an expected day into the functions' form, where 0 means there is no such cell.
std::int64_t dayNumberOrZero(int year, int month, int day) {
  return day == 0 ? 0 : EncodeDate(year, month, day);
}

class CellsByRow : public ::testing::TestWithParam<CellCase> {};
TEST_P(CellsByRow, GiveTheDayOfTheCellOrZero) {
  const CellCase &c = GetParam();
  EXPECT_EQ(getDateByWeeksday(c.year, c.month, c.rowOrOccurrence, c.weekday),
            dayNumberOrZero(c.year, c.month, c.expectedDay));
}
// Row 5 of September 2013 holds only Monday the 30th, and its Tuesday falls in October, so that
// cell gives 0; row 257 is read as row 1.
INSTANTIATE_TEST_SUITE_P(Rows, CellsByRow,
                         ::testing::Values(CellCase{2013, 9, 0, 7, 1}, CellCase{2013, 9, 0, 1, 0},
                                           CellCase{2013, 9, 1, 1, 2}, CellCase{2013, 9, 5, 1, 30},
                                           CellCase{2013, 9, 5, 2, 0}, CellCase{2013, 9, 6, 1, 0},
                                           CellCase{2010, 2, 3, 7, 28}, CellCase{2010, 2, 0, 1, 1},
                                           CellCase{2013, 9, 1, 0, 0}, CellCase{2013, 9, 1, 8, 0},
                                           CellCase{2013, 9, 256 + 1, 1,
                                                    2}, // rows are read as 8-bit values
                                           CellCase{2013, 0, 1, 1, 0}));

class Occurrences : public ::testing::TestWithParam<CellCase> {};
TEST_P(Occurrences, GiveTheNthWeekdayOrZero) {
  const CellCase &c = GetParam();
  EXPECT_EQ(getDateByWeekdays(c.year, c.month, c.rowOrOccurrence, c.weekday),
            dayNumberOrZero(c.year, c.month, c.expectedDay));
}
// Occurrence 0 of Monday is the 2nd because the 1st is a Sunday, and September 2013 has only four
// Tuesdays, so occurrence 4 gives 0.
INSTANTIATE_TEST_SUITE_P(Occurrences, Occurrences,
                         ::testing::Values(CellCase{2013, 9, 0, 1, 2}, CellCase{2013, 9, 0, 7, 1},
                                           CellCase{2013, 9, 4, 1, 30}, CellCase{2013, 9, 4, 2, 0},
                                           CellCase{2013, 9, 1, 7, 8}, CellCase{2010, 2, 3, 7, 28},
                                           CellCase{2010, 2, 4, 1, 0}, CellCase{2013, 9, 0, 0, 0}));

class LastRow : public ::testing::TestWithParam<CellCase> {};
TEST_P(LastRow, GivesTheCellOfTheLastRowOrZero) {
  const CellCase &c = GetParam();
  EXPECT_EQ(lastweekDayDate(c.year, c.month, c.weekday),
            dayNumberOrZero(c.year, c.month, c.expectedDay));
}
// The last row of February 2010 runs from Monday the 22nd to Sunday the 28th.
INSTANTIATE_TEST_SUITE_P(Rows, LastRow,
                         ::testing::Values(CellCase{2013, 9, 0, 1, 30}, CellCase{2013, 9, 0, 2, 0},
                                           CellCase{2010, 2, 0, 7, 28}, CellCase{2010, 2, 0, 1, 22},
                                           CellCase{2013, 9, 0, 9, 0}));

} // namespace
