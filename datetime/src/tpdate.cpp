/*
 * Gives tpdate conversions to and from Gregorian dates and month steps by passing its fields
 * through pointers to the exported lunar functions.
 */
#include "kel_datetime/lunar.h"

TDateTime tpdate::asGDate() const {
  int gyear = 0, gmonth = 0, gday = 0;
  // Any conversion result other than 1 gives the null value instead of a date.
  if (PDateToGDate(year, month, day, leap, &gyear, &gmonth, &gday) != 1) return TDateTime::null();
  return TDateTime(gyear, gmonth, gday, 0, 0, 0);
}

tpdate &tpdate::loadcurrent() {
  const TDate today = TDate().loadcurrentlocal();
  return fromGDate(today.year, today.month, today.day);
}

tpdate &tpdate::fromGDate(int gyear, int gmonth, int gday) {
  GDateToPDate(gyear, gmonth, gday, &year, &month, &day, &leap);
  return *this;
}

tpdate &tpdate::fromGDate(std::int64_t dayNumber) {
  GDateToPDateByTDate(dayNumber, &year, &month, &day, &leap);
  return *this;
}

bool tpdate::incMonth(int count, int clamp) {
  return incPMonth(&year, &month, &day, &leap, count, clamp) == 1;
}
