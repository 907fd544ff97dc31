// Proleptic Gregorian arithmetic shared by every part of the library: validity,
// day numbers (day 0 = 1899-12-30) and their decoding.
#pragma once

#include <cstdint>
#include <optional>

namespace kel_datetime {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Day numbers of 0001-01-01 and 9999-12-31, the range of valid dates.
inline constexpr std::int64_t firstDayNumber = -693593;
inline constexpr std::int64_t lastDayNumber = 2958465;

bool isLeapYear(std::int64_t year);
// 28-31; 0 for a month outside 1-12.
int daysInMonth(std::int64_t year, std::int64_t month);
// Years 1-9999, months 1-12, days within the month.
bool isValidDate(std::int64_t year, std::int64_t month, std::int64_t day);
// The day number of a valid date; nothing for an invalid one.
std::optional<std::int64_t> dayNumberOf(std::int64_t year, std::int64_t month, std::int64_t day);
// The date of a day number from firstDayNumber to lastDayNumber; the empty date
// (all zero) for anything else, among them firstDayNumber - 1.
CivilDate civilDateOf(std::int64_t dayNumber);
// Year and month moved by a signed number of months, month kept in 1-12.
struct YearMonth {
  std::int64_t year = 0;
  std::int64_t month = 0;
};
YearMonth addMonths(std::int64_t year, std::int64_t month, std::int64_t months);
// 1 = Monday ... 7 = Sunday.
int weekdayOf(std::int64_t dayNumber);

// Floor division and the matching non-negative remainder, for a positive
// divisor; neither overflows for any value.
constexpr std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor < 0) ? quotient - 1 : quotient;
}
constexpr std::int64_t floorMod(std::int64_t value, std::int64_t divisor) {
  const std::int64_t remainder = value % divisor;
  return remainder < 0 ? remainder + divisor : remainder;
}

} // namespace kel_datetime
