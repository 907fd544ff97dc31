/*
 * Returns the packed midnight value of a solar term's day, found as a table offset from January 1
 * of that year; a year or term index outside the table gives 0.
 */
#include "kel_datetime/lunar.h"

#include "gregorian.h"
#include "lunar_tables.h"

extern "C" std::uint64_t getLunarTermDay(int year, int termIndex) {
  using namespace kel_datetime;
  if (year < solarTermFirstYear || year >= solarTermFirstYear + solarTermYears) return 0;
  if (termIndex < 0 || termIndex >= solarTermsPerYear) return 0;
  const std::int64_t january1 = *dayNumberOf(year, 1, 1);
  // The table has one row of solarTermsPerYear entries per year, so the row for solarTermFirstYear
  // + 2 starts at index 2 * solarTermsPerYear.
  const int daysAfter = solarTermDays[(year - solarTermFirstYear) * solarTermsPerYear + termIndex];
  const CivilDate date = civilDateOf(january1 + daysAfter);
  return TDateTime(date.year, date.month, date.day, 0, 0, 0).asUInt64();
}
