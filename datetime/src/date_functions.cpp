// Plain exports over the packed value and day numbers.
#include "kel_datetime/date_functions.h"

#include "gregorian.h"
#include "kel_datetime/datetime.h"

using kel_datetime::CivilDate;

namespace {

// Reads a caller's integer the way the 16-bit date fields hold it.
std::int64_t asUnsigned16(int value) {
  // The cast wraps modulo 65536, so -1 reads as 65535 and fails the 1-9999 year check, while 65537
  // reads as 1.
  return static_cast<std::uint16_t>(value);
}

// Null targets are skipped, so callers pass only the fields they want.
template <typename T> void storeIfWanted(T *target, unsigned value) {
  if (target != nullptr) *target = static_cast<T>(value);
}

} // namespace

extern "C" {

std::uint64_t EncodeMinuteTime(int year, int month, int day, int hour, int minute, int second) {
  return TDateTime(year, month, day, hour, minute, second).asUInt64();
}

void DecodeMinuteTime(std::uint64_t value, int *year, int *month, int *day, int *hour, int *minute,
                      int *second) {
  const TDateTime time(value);
  storeIfWanted(year, time.year());
  storeIfWanted(month, time.month());
  storeIfWanted(day, time.day());
  storeIfWanted(hour, time.hour());
  storeIfWanted(minute, time.minute());
  storeIfWanted(second, time.second());
}

// Returns 0 for an invalid date, which is also the day number of 1899-12-30, so 0 alone does not
// tell the two apart.
std::int64_t EncodeDate(int year, int month, int day) {
  return kel_datetime::dayNumberOf(asUnsigned16(year), asUnsigned16(month), asUnsigned16(day))
      .value_or(0);
}

// Always returns 1; a day number outside 0001-01-01 to 9999-12-31 decodes to the all-zero date,
// and that date is still stored.
int DecodeDate(std::int64_t dayNumber, unsigned short *year, unsigned short *month,
               unsigned short *day) {
  const CivilDate date = kel_datetime::civilDateOf(dayNumber);
  storeIfWanted(year, static_cast<unsigned>(date.year));
  storeIfWanted(month, static_cast<unsigned>(date.month));
  storeIfWanted(day, static_cast<unsigned>(date.day));
  return 1;
}

int GDateIsValid(int year, int month, int day) {
  return kel_datetime::isValidDate(asUnsigned16(year), asUnsigned16(month), asUnsigned16(day)) ? 1
                                                                                               : 0;
}

// 0 for a month outside 1-12; the year itself is not range-checked.
int daysOfMonthG(int year, int month) {
  return kel_datetime::daysInMonth(year, month);
}

// Adds the lengths of the earlier months to day, which is not checked against its month:
// 2024-03-01 gives 31 + 29 + 1 = 61.
int DayOfGYear(int year, int month, int day) {
  if (month < 1 || month > 12) return 0;
  int dayOfYear = day;
  for (int earlier = 1; earlier < month; ++earlier)
    dayOfYear += kel_datetime::daysInMonth(year, earlier);
  return dayOfYear;
}

int DayOfWeek(std::int64_t dayNumber) {
  return kel_datetime::weekdayOf(dayNumber);
}

int IncDate(int year, int month, int day, unsigned short *outYear, unsigned short *outMonth,
            unsigned short *outDay, std::int64_t days) {
  const auto start =
      kel_datetime::dayNumberOf(asUnsigned16(year), asUnsigned16(month), asUnsigned16(day));
  if (!start) return 0;
  // Both bounds are compared before adding, so the sum cannot overflow; from 9999-12-31 only zero
  // or negative counts pass.
  if (days < kel_datetime::firstDayNumber - *start || days > kel_datetime::lastDayNumber - *start)
    return 0;
  // The target is within range here, so DecodeDate returns 1.
  return DecodeDate(*start + days, outYear, outMonth, outDay);
}

// A null pointer reports false and moves nothing.
bool IncMonth(TDateTime *value, std::int32_t months, std::int32_t clampDay) {
  return value != nullptr && value->incMonth(months, clampDay);
}

std::uint64_t IncWeek(std::uint64_t value, int weeks) {
  return TDateTime(value).incWeek(weeks).asUInt64();
}

std::uint64_t IncMinute(std::uint64_t value, std::int64_t minutes) {
  return TDateTime(value).incMinute(minutes).asUInt64();
}

std::uint64_t IncSecond(std::uint64_t value, std::int64_t seconds) {
  return TDateTime(value).incSecond(seconds).asUInt64();
}

// Steps month by month from the given one through December of year + 4, keeping the day:
// 2023-02-30 stops at 2023-03. The year is held in 64 bits so year + 4 cannot overflow an int.
int findGDateInDay(int *year, int *month, int *day) {
  if (year == nullptr || month == nullptr || day == nullptr) return 0;
  if (*month < 1 || *month > 12) return 0;
  const std::int64_t lastYear = std::int64_t{*year} + 4;
  std::int64_t candidateYear = *year;
  int candidateMonth = *month;
  while (candidateYear <= lastYear) {
    if (kel_datetime::isValidDate(candidateYear, candidateMonth, *day)) {
      *year = static_cast<int>(candidateYear);
      *month = candidateMonth;
      return 1;
    }
    if (++candidateMonth > 12) {
      candidateMonth = 1;
      ++candidateYear;
    }
  }
  return 0;
}

// Keeps month and day and tries this year and the next 59: 2023-02-29 gives 2024. A month outside
// 1-12 never validates, so the result is then 0.
int findGDateInMonthDay(int *year, int *month, int *day) {
  if (year == nullptr || month == nullptr || day == nullptr) return 0;
  for (std::int64_t candidate = *year; candidate <= std::int64_t{*year} + 59; ++candidate) {
    if (kel_datetime::isValidDate(candidate, *month, *day)) {
      *year = static_cast<int>(candidate);
      return 1;
    }
  }
  return 0;
}

} // extern "C"
