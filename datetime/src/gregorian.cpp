/*
 * Converts between proleptic Gregorian dates and signed day numbers counted from 1899-12-30.
 * dayNumberOf counts days since 0001-01-01 with the leap-year corrections and then subtracts a
 * bias, and civilDateOf undoes this by peeling off 400-, 100-, 4- and 1-year cycles before walking
 * the month lengths. Both reject anything outside years 1-9999.
 */
#include "gregorian.h"

namespace kel_datetime {
namespace {

constexpr int monthLengths[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                     {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
// The 1-based day of the year on which each month starts, for common and leap years.
constexpr int monthStartDays[2][12] = {{1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
                                       {1, 32, 61, 92, 122, 153, 183, 214, 245, 275, 306, 336}};

// T = day number + dayNumberBias counts 0001-01-01 as 1.
constexpr std::int64_t dayNumberBias = 693594;
constexpr std::int64_t daysPer400Years = 146097;
constexpr std::int64_t daysPer100Years = 36524;
constexpr std::int64_t daysPer4Years = 1461;
constexpr std::int64_t daysPerYear = 365;

} // namespace

bool isLeapYear(std::int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(std::int64_t year, std::int64_t month) {
  if (month < 1 || month > 12) return 0;
  return monthLengths[isLeapYear(year) ? 1 : 0][month - 1];
}

bool isValidDate(std::int64_t year, std::int64_t month, std::int64_t day) {
  return year >= 1 && year <= 9999 && day >= 1 && day <= daysInMonth(year, month);
}

std::optional<std::int64_t> dayNumberOf(std::int64_t year, std::int64_t month, std::int64_t day) {
  if (!isValidDate(year, month, day)) return std::nullopt;
  const std::int64_t dayOfYear = monthStartDays[isLeapYear(year) ? 1 : 0][month - 1] + day - 1;
  const std::int64_t before = year - 1;
  // 1899-12-30 gives 364 + 692770 + 474 - 18 + 4 = 693594, minus the bias: 0.
  return dayOfYear + before * 365 + before / 4 - before / 100 + before / 400 - dayNumberBias;
}

CivilDate civilDateOf(std::int64_t dayNumber) {
  if (dayNumber < firstDayNumber || dayNumber > lastDayNumber) return {};
  // rest counts 0001-01-01 as 0.
  std::int64_t rest = dayNumber + dayNumberBias - 1;
  std::int64_t year = 1 + 400 * (rest / daysPer400Years);
  rest %= daysPer400Years;

  std::int64_t centuries = rest / daysPer100Years;
  if (centuries == 4) centuries = 3; // the last day of a 400-year cycle
  rest -= centuries * daysPer100Years;
  year += 100 * centuries;

  year += 4 * (rest / daysPer4Years);
  rest %= daysPer4Years;

  std::int64_t years = rest / daysPerYear;
  if (years == 4) years = 3; // the last day of a leap year
  rest -= years * daysPerYear;
  year += years;

  int month = 1;
  for (const int length : monthLengths[isLeapYear(year) ? 1 : 0]) {
    if (rest < length) break;
    rest -= length;
    ++month;
  }
  return {static_cast<int>(year), month, static_cast<int>(rest + 1)};
}

YearMonth addMonths(std::int64_t year, std::int64_t month, std::int64_t months) {
  YearMonth moved{year, month + months};
  if (moved.month > 12) {
    // Month 1 plus 23 is 24, giving year + 2 and month 0, which is corrected to year + 1 and month
    // 12.
    moved.year += moved.month / 12;
    moved.month %= 12;
    if (moved.month == 0) {
      moved.year -= 1;
      moved.month = 12;
    }
  } else if (moved.month < 1) {
    // Subtracting 12 first makes the truncating division round down: month 0 gives year - 1 and
    // month 12; month -12 gives year - 2 and month 12.
    moved.year += (moved.month - 12) / 12;
    moved.month = moved.month % 12 + 12;
  }
  return moved;
}

int weekdayOf(std::int64_t dayNumber) {
  // T counts 0001-01-01, a Monday, as 1, so T mod 7 is 1 for Monday and 0 for Sunday; day number 0
  // gives 6, Saturday.
  const std::int64_t weekday = (dayNumber + dayNumberBias) % 7;
  if (weekday == 0) return 7;
  return static_cast<int>(weekday < 0 ? weekday + 7 : weekday);
}

} // namespace kel_datetime
