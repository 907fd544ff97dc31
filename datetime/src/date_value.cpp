/*
 * Implements TDate, a year/month/day value, by converting through the day numbers of the shared
 * Gregorian helpers: construction from a day number decodes it, asDateInt encodes it, and incDay
 * goes there and back. incDay leaves an invalid date or an out-of-range result unchanged, and
 * asDateInt gives 0 for an invalid date.
 */
#include "kel_datetime/datetime.h"

#include "gregorian.h"

TDate::TDate(std::int64_t dayNumber) {
  const kel_datetime::CivilDate date = kel_datetime::civilDateOf(dayNumber);
  setdays(date.year, date.month, date.day);
}

std::int64_t TDate::asDateInt() const {
  return kel_datetime::dayNumberOf(year, month, day).value_or(0);
}

TDate &TDate::fromDateTime(const TDateTime &value) {
  setdays(static_cast<int>(value.year()), static_cast<int>(value.month()),
          static_cast<int>(value.day()));
  return *this;
}

TDate &TDate::loadcurrentlocal() {
  return fromDateTime(TDateTime().loadcurrentlocal());
}

TDate &TDate::incDay(int days) {
  const auto start = kel_datetime::dayNumberOf(year, month, day);
  if (!start) return *this;
  const std::int64_t target = *start + days;
  // Checked before decoding, since civilDateOf would otherwise give the all-zero date.
  if (target < kel_datetime::firstDayNumber || target > kel_datetime::lastDayNumber) return *this;
  *this = TDate(target);
  return *this;
}

bool TDate::IncMonth(int months) {
  // The same steps as TDateTime::incMonth without clamping, but keeping all 16
  // bits of the year: going through the packed value would cut years past 4095.
  const kel_datetime::YearMonth moved = kel_datetime::addMonths(year, month, months);
  year = static_cast<std::uint16_t>(moved.year);
  month = static_cast<std::uint16_t>(moved.month);
  // Year and month are stored even when the day does not exist in the new month; false then tells
  // the caller.
  return kel_datetime::isValidDate(year, month, day);
}
