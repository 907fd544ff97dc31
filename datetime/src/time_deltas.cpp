// Differences between packed values and durations in the packed layout.
#include "kel_datetime/date_functions.h"

#include "gregorian.h"
#include "kel_datetime/datetime.h"

namespace {

// Widens an unsigned field before subtraction, so an earlier field larger than the later one gives
// a negative difference instead of a wrapped unsigned one.
std::int64_t signedField(unsigned value) {
  return static_cast<std::int64_t>(value);
}

} // namespace

extern "C" {

// Returns a minus b in whole minutes and ignores seconds. It takes the calendar-day difference
// times 1440 and adds the hour and minute differences. E.g. 2013-03-01 00:10 minus 2013-02-28
// 23:50 is 1440 - 23*60 - 40 = 20.
std::int64_t minutesDelta(std::uint64_t a, std::uint64_t b) {
  const TDateTime later(a), earlier(b);
  const auto dayA = kel_datetime::dayNumberOf(later.year(), later.month(), later.day());
  const auto dayB = kel_datetime::dayNumberOf(earlier.year(), earlier.month(), earlier.day());
  // If either value has no valid day number, the result is 0.
  if (!dayA || !dayB) return 0;
  return (*dayA - *dayB) * 1440 + (signedField(later.hour()) - signedField(earlier.hour())) * 60 +
         (signedField(later.minute()) - signedField(earlier.minute()));
}

// Works like minutesDelta, but in seconds: a day counts 86400 and the seconds field is included.
std::int64_t secondsDelta(std::uint64_t a, std::uint64_t b) {
  const TDateTime later(a), earlier(b);
  const auto dayA = kel_datetime::dayNumberOf(later.year(), later.month(), later.day());
  const auto dayB = kel_datetime::dayNumberOf(earlier.year(), earlier.month(), earlier.day());
  if (!dayA || !dayB) return 0;
  return (*dayA - *dayB) * 86400 +
         (signedField(later.hour()) - signedField(earlier.hour())) * 3600 +
         (signedField(later.minute()) - signedField(earlier.minute())) * 60 +
         (signedField(later.second()) - signedField(earlier.second()));
}

// Splits a second count into a packed duration using 365-day years and 30-day months. Below one
// day only the lower fields are filled: e.g. 3725 seconds gives 1 hour, 2 minutes and 5 seconds.
std::uint64_t FormatSecondsDelta(std::uint64_t seconds) {
  std::uint64_t years = 0, months = 0, days = 0, hours = 0, minutes = 0;
  if (seconds >= 86400) {
    const std::uint64_t wholeDays = seconds / 86400;
    // E.g. 400 whole days gives 1 year, then 35 / 30 = 1 month, and 5 days.
    years = wholeDays / 365;
    months = (wholeDays - years * 365) / 30;
    days = wholeDays - years * 365 - months * 30;
    hours = seconds / 3600 % 24;
    minutes = seconds / 60 % 60;
  } else if (seconds >= 3600) {
    hours = seconds / 3600;
    minutes = seconds / 60 % 60;
  } else if (seconds >= 60) {
    minutes = seconds / 60;
  }
  // Every count is masked to its field by the setters.
  TDateTime duration;
  duration.setDateTime(static_cast<std::int32_t>(years & TDateTime::yearMask),
                       static_cast<std::int32_t>(months), static_cast<std::int32_t>(days),
                       static_cast<std::int32_t>(hours), static_cast<std::int32_t>(minutes),
                       static_cast<std::int32_t>(seconds % 60));
  return duration.asUInt64();
}

// Subtracts b from a field by field and borrows from the next larger field when one goes negative.
// E.g. 10:05:10 minus 09:59:50: seconds -40 becomes 20, minutes -55 becomes 5, hours 0, giving
// 0:05:20.
std::uint64_t FormatTwoTimeDelta(std::uint64_t a, std::uint64_t b) {
  const TDateTime later(a), earlier(b);
  std::int64_t seconds = signedField(later.second()) - signedField(earlier.second());
  std::int64_t minutes = signedField(later.minute()) - signedField(earlier.minute());
  std::int64_t hours = signedField(later.hour()) - signedField(earlier.hour());
  std::int64_t days = signedField(later.day()) - signedField(earlier.day());
  std::int64_t months = signedField(later.month()) - signedField(earlier.month());
  std::int64_t years = signedField(later.year()) - signedField(earlier.year());
  if (seconds < 0) {
    seconds += 60;
    --minutes;
  }
  if (minutes < 0) {
    minutes += 60;
    --hours;
  }
  if (hours < 0) {
    hours += 24;
    --days;
  }
  // A fixed 30-day month: the duration is an approximation shown to people.
  if (days < 0) {
    days += 30;
    --months;
  }
  if (months < 0) {
    months += 12;
    --years;
  }
  // Starts as a copy of the later value; every date and time field is then overwritten below.
  TDateTime duration(later);
  // When b lies years after a, the year is stored as an absolute value, while the lower fields
  // keep their borrowed values.
  duration.setYear(static_cast<std::int32_t>(years < 0 ? -years : years));
  duration.setMonth(static_cast<std::int32_t>(months));
  duration.setday(static_cast<int>(days));
  duration.sethour(static_cast<int>(hours));
  duration.setminute(static_cast<int>(minutes));
  duration.setsecond(static_cast<int>(seconds));
  return duration.asUInt64();
}

} // extern "C"
