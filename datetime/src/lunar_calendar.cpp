// Conversions between Gregorian and lunar dates, validity, and stepping and
// searching through lunar months.
#include "kel_datetime/lunar.h"

#include <optional>

#include "gregorian.h"
#include "lunar_tables.h"

namespace {

constexpr int firstLunarYear = 1899; // only its twelfth month is covered
constexpr int lastLunarYear = 2100;
constexpr int firstFullYear = 1900;
// Lunar 1899-12 runs from day number 2 to 31, so its 30 days end just before lunarEpochDayNumber.
constexpr int lunar1899MonthLength = 30;
// Day number of 1900-01-31, lunar 1900-01-01.
constexpr std::int64_t lunarEpochDayNumber = 32;
// Day numbers of 1900-01-01 and 2100-12-31.
constexpr std::int64_t firstConvertibleDay = 2;
constexpr std::int64_t lastConvertibleDay = 73415;

struct LunarMonth {
  int year = 0;
  int month = 0;
  bool leap = false;
};

bool inTable(int year) {
  return year >= firstLunarYear && year <= lastLunarYear;
}

// Indexed from lunarTableFirstYear; the caller keeps year within the table.
std::uint16_t yearInfo(int year) {
  return kel_datetime::lunarYearInfo[year - kel_datetime::lunarTableFirstYear];
}

// Callers keep year within 1899-2100, so year + 1 still has an entry.
int leapMonthOf(int year) {
  // Both 0 and 15 in bits 0-3 mean the year has no leap month.
  const int leapMonth = yearInfo(year) & 0xF;
  return leapMonth == 0xF ? 0 : leapMonth;
}

int leapMonthLength(int year) {
  if (leapMonthOf(year) == 0) return 0;
  return (yearInfo(year + 1) & 0xF) == 0xF ? 30 : 29;
}

int ordinaryMonthLength(int year, int month) {
  // Month 1 is bit 15 and month 12 bit 4, above the four leap bits.
  return (yearInfo(year) >> (16 - month)) & 1 ? 30 : 29;
}

int monthLength(const LunarMonth &m) {
  return m.leap ? leapMonthLength(m.year) : ordinaryMonthLength(m.year, m.month);
}

int yearLength(int year) {
  // The leap month adds 0 when the year has none.
  int days = leapMonthLength(year);
  for (int month = 1; month <= 12; ++month)
    days += ordinaryMonthLength(year, month);
  return days;
}

int monthsInYear(int year) {
  return leapMonthOf(year) == 0 ? 12 : 13;
}

// 0-based place of the month among the months of its year.
int placeInYear(const LunarMonth &m) {
  // With leap month 4, ordinary month 4 is place 3, leap month 4 is place 4 and ordinary month 5
  // is place 5.
  const int leapMonth = leapMonthOf(m.year);
  const bool afterLeap =
      leapMonth != 0 && (leapMonth < m.month || (leapMonth == m.month && m.leap));
  return m.month - 1 + (afterLeap ? 1 : 0);
}

// Inverse of placeInYear; place must be below monthsInYear(year).
LunarMonth monthAtPlace(int year, int place) {
  const int leapMonth = leapMonthOf(year);
  if (leapMonth == 0 || place < leapMonth) return {year, place + 1, false};
  if (place == leapMonth) return {year, leapMonth, true};
  return {year, place, false};
}

bool isValid(int year, int month, int day, bool leap) {
  // 1899 is checked first, as its table entry is 0 and would read as twelve 29-day months.
  if (year == firstLunarYear)
    return month == 12 && !leap && day >= 1 && day <= lunar1899MonthLength;
  if (!inTable(year) || month < 1 || month > 12 || day < 1) return false;
  // A leap flag in a year without a leap month fails, since leapMonthOf is then 0 and no month
  // matches.
  if (leap) return month == leapMonthOf(year) && day <= leapMonthLength(year);
  return day <= ordinaryMonthLength(year, month);
}

// Day number of a lunar date; nothing when the date does not exist.
std::optional<std::int64_t> dayNumberOfLunar(int year, int month, int day, bool leap) {
  if (!isValid(year, month, day, leap)) return std::nullopt;
  // Lunar 1899-12-01 is 1900-01-01, day number 2.
  if (year == firstLunarYear) return firstConvertibleDay + day - 1;
  std::int64_t days = day - 1;
  // Sums whole years from 1900, then the earlier months of the year, so the cost grows with the
  // distance from 1900.
  for (int earlierYear = firstFullYear; earlierYear < year; ++earlierYear)
    days += yearLength(earlierYear);
  const int place = placeInYear({year, month, leap});
  for (int earlierPlace = 0; earlierPlace < place; ++earlierPlace)
    days += monthLength(monthAtPlace(year, earlierPlace));
  return lunarEpochDayNumber + days;
}

void store(int *target, int value) {
  if (target != nullptr) *target = value;
}

// Number of the month in the sequence of all covered months, lunar 1899-12 being 0.
std::int64_t ordinalOf(const LunarMonth &m) {
  if (m.year == firstLunarYear) return 0;
  std::int64_t ordinal = 1;
  for (int earlierYear = firstFullYear; earlierYear < m.year; ++earlierYear)
    ordinal += monthsInYear(earlierYear);
  return ordinal + placeInYear(m);
}

std::optional<LunarMonth> monthAtOrdinal(std::int64_t ordinal) {
  // Negative ordinals and those past lunar 2100's last month give nothing, which incPMonth reports
  // as 0.
  if (ordinal < 0) return std::nullopt;
  if (ordinal == 0) return LunarMonth{firstLunarYear, 12, false};
  std::int64_t rest = ordinal - 1;
  for (int year = firstFullYear; year <= lastLunarYear; ++year) {
    if (rest < monthsInYear(year)) return monthAtPlace(year, static_cast<int>(rest));
    rest -= monthsInYear(year);
  }
  return std::nullopt;
}

} // namespace

extern "C" {

int GetLeapMonthInPYear(int year) {
  return inTable(year) ? leapMonthOf(year) : 0;
}

int getPMonthDays(int year, int month, int leap) {
  if (!inTable(year)) return 0;
  if (leap != 0) return leapMonthLength(year);
  if (month < 1 || month > 12) return 0;
  return ordinaryMonthLength(year, month);
}

int GDateToPDateByTDate(std::int64_t dayNumber, int *year, int *month, int *day, int *leap) {
  if (dayNumber < firstConvertibleDay || dayNumber > lastConvertibleDay) return -2;
  std::int64_t offset = dayNumber - lunarEpochDayNumber;
  LunarMonth found{firstLunarYear, 12, false};
  // Day numbers 2-31 fall in lunar 1899-12: day 2 gives offset -30, plus 31, which is day 1.
  if (offset < 0) {
    offset += lunar1899MonthLength + 1;
  } else {
    found.year = firstFullYear;
    // The range check above makes the year loop stop by 2100 and the month loop end within the
    // year.
    while (offset >= yearLength(found.year)) {
      offset -= yearLength(found.year);
      ++found.year;
    }
    for (int place = 0;; ++place) {
      found = monthAtPlace(found.year, place);
      if (offset < monthLength(found)) break;
      offset -= monthLength(found);
    }
    offset += 1;
  }
  store(year, found.year);
  store(month, found.month);
  store(day, static_cast<int>(offset));
  store(leap, found.leap ? 1 : 0);
  return 1;
}

int GDateToPDate(int gyear, int gmonth, int gday, int *year, int *month, int *day, int *leap) {
  // The year is checked before validity, so an out-of-range year reports -2 even when the date is
  // also invalid.
  if (gyear < firstFullYear || gyear > lastLunarYear) return -2;
  const auto dayNumber = kel_datetime::dayNumberOf(gyear, gmonth, gday);
  if (!dayNumber) return -1;
  return GDateToPDateByTDate(*dayNumber, year, month, day, leap);
}

int PDateToGDate(int year, int month, int day, int leap, int *gyear, int *gmonth, int *gday) {
  // Only years 1900-2100 take this path; a leap flag on 1899 falls through to dayNumberOfLunar and
  // gives 0.
  if (inTable(year) && year != firstLunarYear && leap != 0 && month != leapMonthOf(year)) return -1;
  const auto dayNumber = dayNumberOfLunar(year, month, day, leap != 0);
  if (!dayNumber) return 0;
  const kel_datetime::CivilDate date = kel_datetime::civilDateOf(*dayNumber);
  store(gyear, date.year);
  store(gmonth, date.month);
  store(gday, date.day);
  return 1;
}

int PDateIsValid(int year, int month, int day, int leap) {
  return isValid(year, month, day, leap != 0) ? 1 : 0;
}

int incPMonth(int *year, int *month, int *day, int *leap, int count, int clamp) {
  if (year == nullptr || month == nullptr || day == nullptr || leap == nullptr) return 0;
  const LunarMonth start{*year, *month, *leap != 0};
  // The start month must exist; its day need not.
  if (!isValid(start.year, start.month, 1, start.leap)) return 0;
  // Ordinals are 64-bit, so adding count cannot overflow.
  const auto moved = monthAtOrdinal(ordinalOf(start) + count);
  if (!moved) return 0;
  *year = moved->year;
  *month = moved->month;
  *leap = moved->leap ? 1 : 0;
  // The month fields are already written, so a 0 return without clamp leaves the new month with
  // the old day.
  if (isValid(moved->year, moved->month, *day, moved->leap)) return 1;
  if (clamp == 0) return 0;
  *day = getPMonthDays(moved->year, moved->month, *leap);
  return 1;
}

int DaysBetweenPDate(int year1, int month1, int day1, int leap1, int year2, int month2, int day2,
                     int leap2) {
  const auto first = dayNumberOfLunar(year1, month1, day1, leap1 != 0);
  const auto second = dayNumberOfLunar(year2, month2, day2, leap2 != 0);
  if (!first || !second) return 0;
  // Covered day numbers run from 2 to 73415, so the difference fits an int.
  return static_cast<int>(*second - *first);
}

int findPDateInDay(int *year, int *month, int *day) {
  if (year == nullptr || month == nullptr || day == nullptr) return 0;
  if (!inTable(*year) || *month < 1 || *month > 12) return 0;
  // This year and the next one.
  const int endYear = *year + 2;
  int candidateYear = *year;
  int candidateMonth = *month;
  while (candidateYear < endYear) {
    if (isValid(candidateYear, candidateMonth, *day, false)) {
      *year = candidateYear;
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

int findPDateInMonthDay(int *year, int *month, int *day) {
  if (year == nullptr || month == nullptr || day == nullptr) return 0;
  if (!inTable(*year)) return 0;
  // Capped at 2100 as well as 59 years on; the month is not range-checked here, but isValid
  // rejects one outside 1-12.
  for (int candidate = *year; candidate <= *year + 59 && candidate <= lastLunarYear; ++candidate) {
    if (isValid(candidate, *month, *day, false)) {
      *year = candidate;
      return 1;
    }
  }
  return 0;
}

} // extern "C"
