// TDateTime, the packed date-time value every time column of the library
// database holds, and TDate, a calendar date as three small integers.
//
// Packed layout (bit 0 least significant) -- a storage format, never change it:
//   bits 0-5 second, 6-11 minute, 12-16 hour, 17-21 day, 22-25 month,
//   26-37 year, 38-63 reserved (zero in every value this library builds).
// With the reserved bits zero the numeric order is the chronological order, so
// stored values compare and sort as plain integers. 0 is the null time.
//
// Field setters mask to the field width and never validate. Operations that
// cross a day boundary go through a day number and leave the value unchanged
// when its date is not a valid date or the result would leave years 1-9999.
// Values are plain 8-byte copies with no state; any thread may use them.
#pragma once

#include <cstdint>

#include "kel_common/strings.h"
#include "kel_datetime/export.h"

struct TDate;

class KEL_DATETIME_API TDateTime {
public:
  static constexpr std::uint64_t secondMask = 0x3F, minuteMask = 0x3F, hourMask = 0x1F,
                                 dayMask = 0x1F, monthMask = 0xF, yearMask = 0xFFF;
  static constexpr int secondShift = 0, minuteShift = 6, hourShift = 12, dayShift = 17,
                       monthShift = 22, yearShift = 26;
  // The bits that carry the six fields; the rest is reserved.
  static constexpr std::uint64_t fieldBits = (std::uint64_t{1} << 38) - 1;

  constexpr TDateTime() = default;
  constexpr TDateTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                      std::int32_t minute, std::int32_t second) {
    setDateTime(year, month, day, hour, minute, second);
  }
  constexpr TDateTime(std::uint64_t packed) : value_(packed) {}
  TDateTime(const TDate &date);

  constexpr std::uint64_t asUInt64() const { return value_; }
  constexpr TDateTime &setUInt64(std::uint64_t packed) {
    value_ = packed;
    return *this;
  }
  static constexpr TDateTime null() { return TDateTime(); }
  constexpr void clear() { value_ = 0; }
  constexpr bool isNull() const { return value_ == 0; }

  constexpr unsigned year() const { return field(yearShift, yearMask); }
  constexpr unsigned getYear() const { return year(); }
  constexpr unsigned month() const { return field(monthShift, monthMask); }
  constexpr unsigned day() const { return field(dayShift, dayMask); }
  constexpr unsigned hour() const { return field(hourShift, hourMask); }
  constexpr unsigned minute() const { return field(minuteShift, minuteMask); }
  constexpr unsigned second() const { return field(secondShift, secondMask); }

  constexpr void setYear(std::int32_t year) { setField(yearShift, yearMask, year); }
  constexpr void setMonth(std::int32_t month) { setField(monthShift, monthMask, month); }
  constexpr void setday(int day) { setField(dayShift, dayMask, day); }
  constexpr void sethour(int hour) { setField(hourShift, hourMask, hour); }
  constexpr void setminute(int minute) { setField(minuteShift, minuteMask, minute); }
  constexpr void setsecond(int second) { setField(secondShift, secondMask, second); }

  constexpr TDateTime &setDate(std::int32_t year, std::int32_t month, std::int32_t day) {
    setYear(year);
    setMonth(month);
    setday(day);
    return *this;
  }
  // Decodes a day number into the date fields; the time stays.
  TDateTime &setDate(const std::int64_t &dayNumber);
  constexpr TDateTime &setTime(std::int32_t hour, std::int32_t minute, std::int32_t second) {
    sethour(hour);
    setminute(minute);
    setsecond(second);
    return *this;
  }
  constexpr TDateTime &setDateTime(std::int32_t year, std::int32_t month, std::int32_t day,
                                   std::int32_t hour, std::int32_t minute, std::int32_t second) {
    setDate(year, month, day);
    return setTime(hour, minute, second);
  }
  constexpr TDateTime &copyDate(const TDateTime &other) {
    return setDate(static_cast<std::int32_t>(other.year()),
                   static_cast<std::int32_t>(other.month()),
                   static_cast<std::int32_t>(other.day()));
  }

  constexpr bool dateEqual(const TDateTime &other) const {
    constexpr std::uint64_t dateBits = fieldBits & ~((std::uint64_t{1} << dayShift) - 1);
    return (value_ & dateBits) == (other.value_ & dateBits);
  }
  constexpr bool dateEqual(std::uint64_t packed) const { return dateEqual(TDateTime(packed)); }

  // Equality looks at all 64 bits; ordering at the field bits only.
  constexpr bool operator==(const TDateTime &other) const { return value_ == other.value_; }
  constexpr bool operator==(std::uint64_t packed) const { return value_ == packed; }
  constexpr bool operator!=(std::uint64_t packed) const { return value_ != packed; }
  constexpr bool operator<(const TDateTime &other) const { return ordered() < other.ordered(); }
  constexpr bool operator<=(const TDateTime &other) const { return ordered() <= other.ordered(); }
  constexpr bool operator>(const TDateTime &other) const { return ordered() > other.ordered(); }
  constexpr bool operator>=(const TDateTime &other) const { return ordered() >= other.ordered(); }

  // Sets the six fields from the local clock; reserved bits stay.
  TDateTime &loadcurrentlocal();

  TDateTime &incDay(int days);
  TDateTime &incWeek(std::int32_t weeks);
  // Moves by months, the day kept. When that day does not exist in the new
  // month: with clampDay 0 returns false and leaves the day as it is (e.g. 31
  // February); otherwise moves it to the month's last day and returns true.
  bool incMonth(std::int32_t months, std::int32_t clampDay);
  bool incYear(std::int32_t years, std::int32_t clampDay);
  TDateTime &incMinute(std::int64_t minutes);
  TDateTime &incSecond(std::int64_t seconds);

  // "2013-05-20" and "2013-05-20 14:30:05"; the year without leading zeros.
  TAnsiString asDateString() const;
  TAnsiString asDateTimeString() const;
  TWideString asDateTimeStringW() const;

private:
  constexpr unsigned field(int shift, std::uint64_t mask) const {
    return static_cast<unsigned>((value_ >> shift) & mask);
  }
  constexpr void setField(int shift, std::uint64_t mask, std::int64_t fieldValue) {
    value_ =
        (value_ & ~(mask << shift)) | ((static_cast<std::uint64_t>(fieldValue) & mask) << shift);
  }
  constexpr std::uint64_t ordered() const { return value_ & fieldBits; }

  std::uint64_t value_ = 0;
};

static_assert(sizeof(TDateTime) == 8, "record structures embed TDateTime as 8 bytes");

// A calendar date; all zero is the empty date. No validity invariant.
struct KEL_DATETIME_API TDate {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;

  constexpr TDate() = default;
  constexpr TDate(std::uint16_t y, std::uint16_t m, std::uint16_t d) : year(y), month(m), day(d) {}
  // The date of a day number (see DecodeDate).
  explicit TDate(std::int64_t dayNumber);

  constexpr void setdays(int y, int m, int d) {
    year = static_cast<std::uint16_t>(y);
    month = static_cast<std::uint16_t>(m);
    day = static_cast<std::uint16_t>(d);
  }
  // Day number of the date; 0 for an invalid date.
  std::int64_t asDateInt() const;
  TDate &fromDateTime(const TDateTime &value);
  TDate &loadcurrentlocal();
  // Moves a valid date by days; an invalid date stays as it is.
  TDate &incDay(int days);
  // Moves by months without clamping, so the day may lie past the month's end;
  // returns whether the result is a valid date.
  bool IncMonth(int months);
};
