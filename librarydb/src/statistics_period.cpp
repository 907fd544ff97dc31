// The periods of the statistics page, from the calendar around a moment.
#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"
#include "orlix_db/statistics.h"

namespace orlix_stats {
namespace {

// The first second of the day, as the stored moment value.
uint64_t dayStart(int year, int month, int day) {
  return TDateTime(year, month, day, 0, 0, 0).asUInt64();
}

// The last whole second of the day, 23:59:59.
uint64_t dayEnd(int year, int month, int day) {
  return TDateTime(year, month, day, 23, 59, 59).asUInt64();
}

// The month's last day, from daysOfMonthG, at 23:59:59.
uint64_t monthEnd(int year, int month) {
  return dayEnd(year, month, daysOfMonthG(year, month));
}

} // namespace

Period periodOf(PeriodKind kind, uint64_t now, uint64_t customFrom, uint64_t customTo) {
  const TDateTime moment(now);
  const int year = int(moment.year());
  const int month = int(moment.month());
  Period period;
  switch (kind) {
  case PeriodKind::thisMonth:
    period.from = dayStart(year, month, 1);
    period.to = monthEnd(year, month);
    break;
  case PeriodKind::last12Months: {
    // The current month is the twelfth: start eleven months earlier.
    const int first = year * 12 + (month - 1) - 11;
    period.from = dayStart(first / 12, first % 12 + 1, 1);
    period.to = monthEnd(year, month);
    break;
  }
  case PeriodKind::thisYear:
    period.from = dayStart(year, 1, 1);
    period.to = dayEnd(year, 12, 31);
    break;
  case PeriodKind::custom: {
    // Both ends widen to whole days, and the time of day is dropped.
    const TDateTime from(customFrom), to(customTo);
    period.from = dayStart(int(from.year()), int(from.month()), int(from.day()));
    period.to = dayEnd(int(to.year()), int(to.month()), int(to.day()));
    break;
  }
  }
  return period;
}

} // namespace orlix_stats
