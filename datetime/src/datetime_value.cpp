#include "kel_datetime/datetime.h"

#include <cstdio>
#include <ctime>

#include "gregorian.h"

using kel_datetime::CivilDate;
using kel_datetime::civilDateOf;
using kel_datetime::dayNumberOf;
using kel_datetime::firstDayNumber;
using kel_datetime::floorDiv;
using kel_datetime::floorMod;
using kel_datetime::lastDayNumber;

namespace {

constexpr std::int64_t minutesPerDay = 1440;
constexpr std::int64_t secondsPerDay = 86400;

std::optional<std::int64_t> dayNumberOfValue(const TDateTime &value) {
  return dayNumberOf(value.year(), value.month(), value.day());
}

// Moves the date fields by days. An invalid date, or a result outside years
// 1-9999, leaves the value as it is and reports false.
bool shiftDate(TDateTime &value, std::int64_t days) {
  const auto start = dayNumberOfValue(value);
  if (!start) return false;
  // Both bounds are checked before adding, so the sum cannot overflow.
  if (days < firstDayNumber - *start || days > lastDayNumber - *start) return false;
  const CivilDate moved = civilDateOf(*start + days);
  value.setDate(moved.year, moved.month, moved.day);
  return true;
}

} // namespace

TDateTime::TDateTime(const TDate &date) {
  setDate(date.year, date.month, date.day);
}

TDateTime &TDateTime::setDate(const std::int64_t &dayNumber) {
  const CivilDate date = civilDateOf(dayNumber);
  return setDate(date.year, date.month, date.day);
}

TDateTime &TDateTime::loadcurrentlocal() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return *this;
  setDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
              local.tm_sec);
  return *this;
}

TDateTime &TDateTime::incDay(int days) {
  if (days != 0) shiftDate(*this, days);
  return *this;
}

TDateTime &TDateTime::incWeek(std::int32_t weeks) {
  if (weeks != 0) shiftDate(*this, std::int64_t{weeks} * 7);
  return *this;
}

bool TDateTime::incMonth(std::int32_t months, std::int32_t clampDay) {
  const kel_datetime::YearMonth moved = kel_datetime::addMonths(year(), month(), months);
  setYear(static_cast<std::int32_t>(moved.year & static_cast<std::int64_t>(yearMask)));
  setMonth(static_cast<std::int32_t>(moved.month));

  if (kel_datetime::isValidDate(year(), month(), day())) return true;
  if (clampDay == 0) return false;
  setday(kel_datetime::daysInMonth(year(), month()));
  return true;
}

bool TDateTime::incYear(std::int32_t years, std::int32_t clampDay) {
  // Twelve months per year; the product is kept within 32 bits as the month
  // count is, and moving by more than the 4096 years the field holds is moot.
  const std::int64_t months = std::int64_t{years % 4096} * 12;
  return incMonth(static_cast<std::int32_t>(months), clampDay);
}

TDateTime &TDateTime::incMinute(std::int64_t minutes) {
  // Split the count first so that adding the time of day cannot overflow.
  const std::int64_t minuteOfDay = floorMod(minutes, minutesPerDay) + hour() * 60 + minute();
  const std::int64_t days = floorDiv(minutes, minutesPerDay) + minuteOfDay / minutesPerDay;
  const std::int64_t rest = minuteOfDay % minutesPerDay;
  if (days != 0 && !shiftDate(*this, days)) return *this;
  sethour(static_cast<int>(rest / 60));
  setminute(static_cast<int>(rest % 60));
  return *this;
}

TDateTime &TDateTime::incSecond(std::int64_t seconds) {
  const std::int64_t secondOfDay =
      floorMod(seconds, secondsPerDay) + hour() * 3600 + minute() * 60 + second();
  const std::int64_t days = floorDiv(seconds, secondsPerDay) + secondOfDay / secondsPerDay;
  const std::int64_t rest = secondOfDay % secondsPerDay;
  if (days != 0 && !shiftDate(*this, days)) return *this;
  sethour(static_cast<int>(rest / 3600));
  setminute(static_cast<int>(rest % 3600 / 60));
  setsecond(static_cast<int>(rest % 60));
  return *this;
}

TAnsiString TDateTime::asDateString() const {
  char text[32];
  std::snprintf(text, sizeof text, "%u-%02u-%02u", year(), month(), day());
  return TAnsiString(text);
}

TAnsiString TDateTime::asDateTimeString() const {
  char text[48];
  std::snprintf(text, sizeof text, "%u-%02u-%02u %02u:%02u:%02u", year(), month(), day(), hour(),
                minute(), second());
  return TAnsiString(text);
}

TWideString TDateTime::asDateTimeStringW() const {
  // The text is plain ASCII, so widening it byte by byte is exact.
  return TWideString(asDateTimeString().GetBuffer());
}
