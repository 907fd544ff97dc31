// A month laid out in rows of Monday-to-Sunday weeks, row 0 holding the 1st.
#include "kel_datetime/date_functions.h"

#include "gregorian.h"

namespace {

struct MonthGrid {
  std::int64_t firstDayNumber = 0; // day number of the 1st
  int firstWeekday = 0;            // weekday of the 1st, 1-7
  int length = 0;                  // days in the month
  int lastRow = 0;                 // index of the row holding the last day
};

std::optional<MonthGrid> gridOf(int year, int month) {
  const auto first = kel_datetime::dayNumberOf(year, month, 1);
  if (!first) return std::nullopt;
  MonthGrid grid;
  grid.firstDayNumber = *first;
  grid.firstWeekday = kel_datetime::weekdayOf(*first);
  grid.length = kel_datetime::daysInMonth(year, month);
  grid.lastRow = (grid.length + grid.firstWeekday - 2) / 7;
  return grid;
}

// Weekday and row arguments travel as 8-bit values.
int asUnsigned8(int value) {
  return static_cast<std::uint8_t>(value);
}

bool isWeekday(int weekday) {
  return weekday >= 1 && weekday <= 7;
}

std::int64_t dayNumberOfDay(const MonthGrid &grid, int day) {
  if (day < 1 || day > grid.length) return 0;
  return grid.firstDayNumber + day - 1;
}

} // namespace

extern "C" {

int weeksInMonth(int year, int month) {
  const auto grid = gridOf(year, month);
  return grid ? grid->lastRow + 1 : 0;
}

std::int64_t getDateByWeeksday(int year, int month, int row, int weekday) {
  row = asUnsigned8(row);
  weekday = asUnsigned8(weekday);
  const auto grid = gridOf(year, month);
  if (!grid || !isWeekday(weekday) || row > grid->lastRow) return 0;
  return dayNumberOfDay(*grid, weekday + row * 7 - grid->firstWeekday + 1);
}

std::int64_t getDateByWeekdays(int year, int month, int occurrence, int weekday) {
  occurrence = asUnsigned8(occurrence);
  weekday = asUnsigned8(weekday);
  const auto grid = gridOf(year, month);
  if (!grid || !isWeekday(weekday) || occurrence > grid->lastRow) return 0;
  const int firstOccurrence =
      weekday - grid->firstWeekday + (weekday >= grid->firstWeekday ? 1 : 8);
  return dayNumberOfDay(*grid, firstOccurrence + 7 * occurrence);
}

std::int64_t lastweekDayDate(int year, int month, int weekday) {
  weekday = asUnsigned8(weekday);
  const auto grid = gridOf(year, month);
  if (!grid || !isWeekday(weekday)) return 0;
  return dayNumberOfDay(*grid, weekday - grid->firstWeekday + 1 + 7 * grid->lastRow);
}

} // extern "C"
