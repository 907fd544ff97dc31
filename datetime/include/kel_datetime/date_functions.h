// Plain date and time functions for callers that cannot use the classes.
//
// A packed value is the 64-bit layout of TDateTime (see datetime.h), passed by
// value. A day number counts days in the proleptic Gregorian calendar with day
// 0 = 1899-12-30. Weekdays run 1 = Monday ... 7 = Sunday. Nothing here keeps
// state; every function may run on any thread.
#pragma once

#include <cstdint>

#include "kel_datetime/export.h"

class TDateTime;

extern "C" {

// Packs the six fields, each masked to its width; reserved bits are zero.
KEL_DATETIME_API std::uint64_t EncodeMinuteTime(int year, int month, int day, int hour, int minute,
                                                int second);
// Unpacks the six fields; any pointer may be null and is then skipped.
KEL_DATETIME_API void DecodeMinuteTime(std::uint64_t value, int *year, int *month, int *day,
                                       int *hour, int *minute, int *second);

// Day number of a date valid in years 1-9999; 0 for an invalid date.
KEL_DATETIME_API std::int64_t EncodeDate(int year, int month, int day);
// Writes the date of a day number (null pointers skipped) and returns 1.
// Day number -693594 and anything outside years 1-9999 give the empty date.
KEL_DATETIME_API int DecodeDate(std::int64_t dayNumber, unsigned short *year, unsigned short *month,
                                unsigned short *day);
// 1 when year (1-9999), month and day, each read as unsigned 16 bits, name a day.
KEL_DATETIME_API int GDateIsValid(int year, int month, int day);
// Length of the month; 0 for a month outside 1-12.
KEL_DATETIME_API int daysOfMonthG(int year, int month);
// 1-based day of the year; the day is not checked; 0 for a month outside 1-12.
KEL_DATETIME_API int DayOfGYear(int year, int month, int day);
KEL_DATETIME_API int DayOfWeek(std::int64_t dayNumber);

// The month as rows of Monday-to-Sunday weeks, row 0 holding the 1st. The
// three lookups return the day number of the cell, or 0 when the cell lies
// outside the month, the weekday is not 1-7 or the month is invalid.
KEL_DATETIME_API int weeksInMonth(int year, int month);
KEL_DATETIME_API std::int64_t getDateByWeeksday(int year, int month, int row, int weekday);
KEL_DATETIME_API std::int64_t getDateByWeekdays(int year, int month, int occurrence, int weekday);
KEL_DATETIME_API std::int64_t lastweekDayDate(int year, int month, int weekday);

// Moves a valid date by days and returns 1 (null out-pointers skipped); an
// invalid date, or a result outside years 1-9999, returns 0 and writes nothing.
KEL_DATETIME_API int IncDate(int year, int month, int day, unsigned short *outYear,
                             unsigned short *outMonth, unsigned short *outDay, std::int64_t days);
// TDateTime::incMonth on *value; false for a null pointer.
KEL_DATETIME_API bool IncMonth(TDateTime *value, std::int32_t months, std::int32_t clampDay);
KEL_DATETIME_API std::uint64_t IncWeek(std::uint64_t value, int weeks);
KEL_DATETIME_API std::uint64_t IncMinute(std::uint64_t value, std::int64_t minutes);
KEL_DATETIME_API std::uint64_t IncSecond(std::uint64_t value, std::int64_t seconds);

// Signed distance from b to a; 0 when either date is not a valid date.
KEL_DATETIME_API std::int64_t minutesDelta(std::uint64_t a, std::uint64_t b);
KEL_DATETIME_API std::int64_t secondsDelta(std::uint64_t a, std::uint64_t b);

// Durations in the packed layout, the fields read as counts (years, months,
// days, hours, minutes, seconds).
KEL_DATETIME_API std::uint64_t FormatSecondsDelta(std::uint64_t seconds);
KEL_DATETIME_API std::uint64_t FormatTwoTimeDelta(std::uint64_t a, std::uint64_t b);

// Search forward for a month (findGDateInDay, within the given year and the
// four after it) or a year (findGDateInMonthDay, up to 59 years on) in which
// the date exists; 1 and the found date written back, or 0 with nothing written.
KEL_DATETIME_API int findGDateInDay(int *year, int *month, int *day);
KEL_DATETIME_API int findGDateInMonthDay(int *year, int *month, int *day);

} // extern "C"
