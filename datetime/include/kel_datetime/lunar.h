// The Chinese lunar calendar for the lunar years 1899 (its twelfth month only,
// Gregorian 1900-01-01 to 1900-01-30) to 2100, and the 24 solar terms of the
// Gregorian years 1900 to 2100.
//
// A lunar date is year, month (1-12), day (1-30) and a leap flag, set when the
// month is the year's leap month, which follows the ordinary month of the same
// number. Leap flags are read as set when non-zero and written as 1 or 0.
// Functions outside the covered years refuse (0 or the result named below)
// instead of reading past the tables. Narrow texts are in the system code page.
// Everything works on its arguments and constant tables only.
#pragma once

#include <cstdint>

#include "kel_common/strings.h"
#include "kel_datetime/datetime.h"
#include "kel_datetime/export.h"

struct KEL_DATETIME_API tpdate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t leap = 0;

  // The Gregorian date at 00:00:00, or the null value when the date does not exist.
  TDateTime asGDate() const;
  // Today's lunar date; unchanged when today lies outside 1900-2100.
  tpdate &loadcurrent();
  // The lunar date of a valid Gregorian date in 1900-2100; otherwise unchanged.
  tpdate &fromGDate(int gyear, int gmonth, int gday);
  tpdate &fromGDate(std::int64_t dayNumber);
  // incPMonth on the fields; true when it returns 1.
  bool incMonth(int count, int clamp);
};

extern "C" {

// The year's leap month, or 0 (also for a year outside 1899-2100).
KEL_DATETIME_API int GetLeapMonthInPYear(int year);
// With the leap flag: the leap month's length, or 0 when the year has none;
// without: 29 or 30 for month 1-12. 0 for a year outside 1899-2100 or a month
// outside 1-12. 1899 reads as an empty year: 29 for every month.
KEL_DATETIME_API int getPMonthDays(int year, int month, int leap);

// 1; -2 for a Gregorian year outside 1900-2100; -1 for an invalid date. The
// outputs (any may be null) are written on success only.
KEL_DATETIME_API int GDateToPDate(int gyear, int gmonth, int gday, int *year, int *month, int *day,
                                  int *leap);
// The same from a day number; -2 outside 1900-01-01 to 2100-12-31.
KEL_DATETIME_API int GDateToPDateByTDate(std::int64_t dayNumber, int *year, int *month, int *day,
                                         int *leap);
// 1; -1 when the leap flag is set on a month that is not the year's leap
// month; 0 for any other date that does not exist. Outputs may be null.
KEL_DATETIME_API int PDateToGDate(int year, int month, int day, int leap, int *gyear, int *gmonth,
                                  int *gday);
KEL_DATETIME_API int PDateIsValid(int year, int month, int day, int leap);

// Moves month and leap flag by count places through the sequence of lunar
// months (leap months included); the day stays. Returns 1 when the new date
// exists; otherwise with clamp the day becomes the month's length and 1, and
// without clamp 0 with the day left as it was. Returns 0 with nothing changed
// for a null pointer, a start month that does not exist or a move out of
// lunar 1899-12 to 2100-12.
KEL_DATETIME_API int incPMonth(int *year, int *month, int *day, int *leap, int count, int clamp);
// Days from the first lunar date to the second; 0 when either does not exist.
KEL_DATETIME_API int DaysBetweenPDate(int year1, int month1, int day1, int leap1, int year2,
                                      int month2, int day2, int leap2);
// Move forward to the first ordinary month (within this and the next year) or
// the first year (up to 59 years on) in which the day exists; 1, or 0 with
// nothing changed.
KEL_DATETIME_API int findPDateInDay(int *year, int *month, int *day);
KEL_DATETIME_API int findPDateInMonthDay(int *year, int *month, int *day);

// The texts empty the string first and leave it empty for a date that does not
// exist. Flags: 2 adds the month ("润二月"), 1 the day ("初一").
// They keep their plain names although they take and return C++ strings: the
// reference returned is the caller's own argument, passed as a pointer, and
// every caller is C++, so clang's warning about a C++ type under C linkage
// does not apply.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
KEL_DATETIME_API TAnsiString &pdate2text(const tpdate &date, TAnsiString &text, int flags);
KEL_DATETIME_API TAnsiString &pdate2Animal_signs(const tpdate &date, TAnsiString &text);
KEL_DATETIME_API TAnsiString &pdate2TianGanDiZhi(const tpdate &date, TAnsiString &text);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

// The packed value of the term's day at 00:00:00; 0 for a year outside
// 1900-2100 or a term index outside 0-23.
KEL_DATETIME_API std::uint64_t getLunarTermDay(int year, int termIndex);

} // extern "C"
