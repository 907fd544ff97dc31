/*
 * Pins down the 64-bit value TDateTime stores and the EncodeMinuteTime and DecodeMinuteTime
 * functions that write and read it. Six fields sit from the low bits up: second and minute in six
 * bits each, hour and day in five, month in four and year in twelve, ending at bit 37. The tests
 * check that encoding and the setters mask each field, and that bits above 37 are kept by setters
 * and counted by equality but not by ordering. Null values, date-only setters and text forms come
 * after.
 */
#include <gtest/gtest.h>

#include "kel_datetime/date_functions.h"
#include "kel_datetime/datetime.h"

namespace {

constexpr std::uint64_t may20At143005 = 135113795461ULL;

TEST(PackedValue, EncodesTheStoredBitLayout) {
  EXPECT_EQ(EncodeMinuteTime(2013, 5, 20, 14, 30, 5), may20At143005);
  // Each multiplier is the width of the next lower field: 16 for month's four bits, 32 for day and
  // hour, 64 for minute and second.
  const std::uint64_t formula = (((((2013ULL * 16 + 5) * 32 + 20) * 32 + 14) * 64 + 30) * 64) + 5;
  EXPECT_EQ(formula, may20At143005);
  EXPECT_EQ(TDateTime(2013, 5, 20, 14, 30, 5).asUInt64(), may20At143005);
}

TEST(PackedValue, YearStraddlesTheTwo32BitHalves) {
  const std::uint64_t value = EncodeMinuteTime(4095, 0, 0, 0, 0, 0);
  // The year starts at bit 26, so its twelve bits take bits 26 to 37 and cross from the low word
  // into the high one.
  EXPECT_EQ(value, 0xFFFULL << 26);
  EXPECT_EQ(static_cast<std::uint32_t>(value) >> 26, 0x3Fu); // low six bits of the year
  EXPECT_EQ(value >> 32, 0x3Fu);                             // high six bits
}

TEST(PackedValue, DecodeGivesTheSixFieldsBack) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  DecodeMinuteTime(may20At143005, &year, &month, &day, &hour, &minute, &second);
  EXPECT_EQ(year, 2013);
  EXPECT_EQ(month, 5);
  EXPECT_EQ(day, 20);
  EXPECT_EQ(hour, 14);
  EXPECT_EQ(minute, 30);
  EXPECT_EQ(second, 5);
}

TEST(PackedValue, DecodeSkipsNullPointers) {
  DecodeMinuteTime(may20At143005, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  int hour = -1;
  DecodeMinuteTime(may20At143005, nullptr, nullptr, nullptr, &hour, nullptr, nullptr);
  EXPECT_EQ(hour, 14);
}

struct MaskCase {
  int year, month, day, hour, minute, second;
  std::uint64_t expected;
};

class FieldMasking : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FieldMasking, NeverSpillsIntoNeighbours) {
  const MaskCase &c = GetParam();
  EXPECT_EQ(EncodeMinuteTime(c.year, c.month, c.day, c.hour, c.minute, c.second), c.expected);
}

// Each single value is one past its field's largest and encodes as 0; 4097, 17, 33, 33, 65, 65
// keep only a low 1 in each field, and -1 becomes twelve set year bits.
INSTANTIATE_TEST_SUITE_P(
    Fields, FieldMasking,
    ::testing::Values(MaskCase{4096, 0, 0, 0, 0, 0, 0}, MaskCase{0, 16, 0, 0, 0, 0, 0},
                      MaskCase{0, 0, 32, 0, 0, 0, 0}, MaskCase{0, 0, 0, 32, 0, 0, 0},
                      MaskCase{0, 0, 0, 0, 64, 0, 0}, MaskCase{0, 0, 0, 0, 0, 64, 0},
                      MaskCase{4097, 17, 33, 33, 65, 65, EncodeMinuteTime(1, 1, 1, 1, 1, 1)},
                      MaskCase{-1, 0, 0, 0, 0, 0, 0xFFFULL << 26}));

TEST(PackedValue, SettersMaskAndKeepTheOtherBits) {
  const std::uint64_t reserved = 1ULL << 40;
  TDateTime value(may20At143005 | reserved);
  value.setYear(4096);
  EXPECT_EQ(value.year(), 0u);
  EXPECT_EQ(value.month(), 5u);
  EXPECT_EQ(value.asUInt64() & reserved, reserved);
  value.setMonth(16);
  // 33 keeps its low five bits, giving day 1; hour 25 fits five bits and is kept, and 70 & 63
  // leaves second 6.
  value.setday(33);
  value.sethour(25);
  value.setminute(61);
  value.setsecond(70);
  EXPECT_EQ(value.month(), 0u);
  EXPECT_EQ(value.day(), 1u);
  EXPECT_EQ(value.hour(), 25u); // masked, not validated
  EXPECT_EQ(value.minute(), 61u);
  EXPECT_EQ(value.second(), 6u);
  EXPECT_EQ(value.asUInt64() & reserved, reserved);
}

TEST(PackedValue, NullValueAndClear) {
  TDateTime value;
  EXPECT_TRUE(value.isNull());
  EXPECT_TRUE(TDateTime::null().isNull());
  value.setsecond(1);
  EXPECT_FALSE(value.isNull());
  value.clear();
  EXPECT_EQ(value.asUInt64(), 0u);
}

TEST(PackedValue, ReservedBitsCountForEqualityButNotForOrder) {
  const TDateTime plain(may20At143005);
  const TDateTime marked(may20At143005 | (1ULL << 50));
  EXPECT_FALSE(plain == marked);
  EXPECT_TRUE(plain != marked.asUInt64());
  // Ordering compares only the field bits, so two values that differ in bit 50 are neither less
  // nor greater, and both <= and >= hold.
  EXPECT_TRUE(plain <= marked);
  EXPECT_TRUE(plain >= marked);
  EXPECT_FALSE(plain < marked);
  EXPECT_FALSE(plain > marked);
  EXPECT_TRUE(plain == may20At143005);
}

TEST(PackedValue, OrderIsChronological) {
  const TDateTime earlier(2013, 5, 20, 14, 30, 5);
  const TDateTime later(2013, 5, 20, 14, 30, 6);
  const TDateTime nextYear(2014, 1, 1, 0, 0, 0);
  EXPECT_TRUE(earlier < later);
  EXPECT_TRUE(later < nextYear);
  EXPECT_TRUE(nextYear > earlier);
  EXPECT_LT(earlier.asUInt64(), nextYear.asUInt64());
}

TEST(PackedValue, DateEqualIgnoresTimeAndReservedBits) {
  const TDateTime morning(2013, 5, 20, 8, 0, 0);
  const TDateTime evening((TDateTime(2013, 5, 20, 22, 59, 59).asUInt64()) | (1ULL << 63));
  // A different time of day and bit 63 both leave dateEqual true, as it compares only year, month
  // and day.
  EXPECT_TRUE(morning.dateEqual(evening));
  EXPECT_TRUE(morning.dateEqual(evening.asUInt64()));
  EXPECT_FALSE(morning.dateEqual(TDateTime(2013, 5, 21, 8, 0, 0)));
}

TEST(PackedValue, DateAndTimeSettersTouchOnlyTheirFields) {
  TDateTime value(2013, 5, 20, 14, 30, 5);
  value.setDate(2000, 1, 2).setTime(3, 4, 5);
  EXPECT_EQ(value, TDateTime(2000, 1, 2, 3, 4, 5));
  // The day-number overload decodes 36526 to 2000-01-01 and leaves the time set by setTime in
  // place.
  value.setDate(std::int64_t{36526});
  EXPECT_EQ(value, TDateTime(2000, 1, 1, 3, 4, 5));
  TDateTime other(1999, 12, 31, 0, 0, 0);
  // Only the date fields are copied, so other keeps its midnight time.
  other.copyDate(value);
  EXPECT_EQ(other, TDateTime(2000, 1, 1, 0, 0, 0));
  const std::uint64_t reserved = 1ULL << 45;
  TDateTime kept(reserved);
  kept.setDateTime(2013, 5, 20, 14, 30, 5);
  EXPECT_EQ(kept.asUInt64(), may20At143005 | reserved);
}

TEST(PackedValue, BuildsFromADate) {
  const TDateTime value(TDate(2013, 5, 20));
  EXPECT_EQ(value, TDateTime(2013, 5, 20, 0, 0, 0));
}

TEST(PackedValue, LoadsTheLocalTimeIntoTheFields) {
  const std::uint64_t reserved = 1ULL << 60;
  TDateTime now(reserved);
  now.loadcurrentlocal();
  EXPECT_EQ(now.asUInt64() & reserved, reserved);
  // Depends on the host clock; the year bound and the validity check only make sure the fields
  // came from a real current date.
  EXPECT_GE(now.year(), 2024u);
  EXPECT_EQ(GDateIsValid(static_cast<int>(now.year()), static_cast<int>(now.month()),
                         static_cast<int>(now.day())),
            1);
}

struct TextCase {
  TDateTime value;
  const char *date;
  const char *dateTime;
};

class TextForms : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextForms, PadAllButTheYear) {
  const TextCase &c = GetParam();
  EXPECT_STREQ(c.value.asDateString().GetBuffer(), c.date);
  EXPECT_STREQ(c.value.asDateTimeString().GetBuffer(), c.dateTime);
  const TWideString wide = c.value.asDateTimeStringW();
  // The wide form must match the narrow one in length and, code unit for code unit, in its ASCII
  // characters.
  ASSERT_EQ(wide.length(), static_cast<int>(std::char_traits<char>::length(c.dateTime)));
  for (int i = 0; i < wide.length(); ++i)
    EXPECT_EQ(wide[i], static_cast<char16_t>(c.dateTime[i]));
}

// The year is written without padding, so 900 and the null value's 0 appear as they are, while
// every other field has two digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextForms,
    ::testing::Values(TextCase{TDateTime(2013, 5, 2, 3, 4, 5), "2013-05-02", "2013-05-02 03:04:05"},
                      TextCase{TDateTime(2013, 5, 20, 14, 30, 5), "2013-05-20",
                               "2013-05-20 14:30:05"},
                      TextCase{TDateTime(900, 1, 1, 0, 0, 0), "900-01-01", "900-01-01 00:00:00"},
                      TextCase{TDateTime(), "0-00-00", "0-00-00 00:00:00"}));

} // namespace
