#include "birthday_dates.h"

#include <algorithm>

#include "kel_datetime/date_functions.h"
#include "kel_datetime/lunar.h"

namespace orlix_internal {

std::optional<ComingBirthday> comingSolarBirthday(int year, int month, int day, int64_t today) {
  if (GDateIsValid(year, month, day) == 0) return std::nullopt;
  unsigned short todayYear = 0, todayMonth = 0, todayDay = 0;
  DecodeDate(today, &todayYear, &todayMonth, &todayDay);
  for (int candidate = todayYear; candidate <= todayYear + 1; ++candidate) {
    if (candidate <= year) continue; // the day of birth itself is no birthday
    const int shownDay = std::min(day, daysOfMonthG(candidate, month));
    const int64_t dayNumber = EncodeDate(candidate, month, shownDay);
    if (dayNumber >= today) return ComingBirthday{dayNumber, candidate - year};
  }
  return std::nullopt;
}

std::optional<ComingBirthday> comingLunarBirthday(int year, int month, int day, int leap,
                                                  int64_t today) {
  if (PDateIsValid(year, month, day, leap) == 0) return std::nullopt;
  int todayLunarYear = 0;
  if (GDateToPDateByTDate(today, &todayLunarYear, nullptr, nullptr, nullptr) != 1)
    return std::nullopt;
  // Today's lunar year, not today's solar year: between the solar and the
  // lunar new year the coming birthday may still belong to the old lunar year.
  for (int candidate = todayLunarYear; candidate <= todayLunarYear + 1; ++candidate) {
    if (candidate <= year) continue;
    const int candidateLeap = leap != 0 && GetLeapMonthInPYear(candidate) == month ? 1 : 0;
    const int length = getPMonthDays(candidate, month, candidateLeap);
    if (length == 0) return std::nullopt; // beyond the calendar's years
    int solarYear = 0, solarMonth = 0, solarDay = 0;
    if (PDateToGDate(candidate, month, std::min(day, length), candidateLeap, &solarYear,
                     &solarMonth, &solarDay) != 1)
      continue;
    const int64_t dayNumber = EncodeDate(solarYear, solarMonth, solarDay);
    if (dayNumber >= today) return ComingBirthday{dayNumber, candidate - year};
  }
  return std::nullopt;
}

} // namespace orlix_internal
