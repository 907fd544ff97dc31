// The lunar tables are data typed or generated once; these checks catch an
// accidental edit.
#include <gtest/gtest.h>

#include <vector>

#include "lunar_tables.h"

namespace {

using kel_datetime::lunarYearInfo;
using kel_datetime::solarTermDays;

// 64-bit FNV-1a over the values as bytes, using the standard FNV offset basis and prime; the
// checksum catches any changed, swapped or shifted value.
std::uint64_t fnv1a(const std::uint16_t *values, int count) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (int i = 0; i < count; ++i) {
    // Each 16-bit value is fed low byte first, so the hash is the same whatever the host's byte
    // order.
    for (const unsigned byte : {values[i] & 0xFFu, static_cast<unsigned>(values[i] >> 8)}) {
      hash ^= byte;
      hash *= 0x100000001b3ULL;
    }
  }
  return hash;
}

TEST(LunarYearTable, MatchesItsChecksumAndSampleRows) {
  // The checksum covers all lunarTableYears rows, 1899 through 2101, while the sample rows below
  // show which decade changed when it fails.
  EXPECT_EQ(fnv1a(lunarYearInfo, kel_datetime::lunarTableYears), 0xfd43d576b75e2844ULL);
  EXPECT_EQ(lunarYearInfo[0], 0);                                 // 1899
  EXPECT_EQ(lunarYearInfo[kel_datetime::lunarTableYears - 1], 0); // 2101
  const std::vector<std::uint16_t> the1900s = {0x4BD8, 0x4AE0, 0xA570, 0x54D5, 0xD260,
                                               0xD950, 0x6554, 0x56AF, 0x9AD0, 0x55D2};
  const std::vector<std::uint16_t> the2020s = {0x7954, 0x6AA0, 0xAD50, 0x5B52, 0x4B60,
                                               0xA6E6, 0xA4E0, 0xD260, 0xEA65, 0xD530};
  // An index is the year minus 1899, so indexes 1 to 10 are 1900 to 1909 and 121 to 130 are 2020
  // to 2029.
  EXPECT_EQ(std::vector<std::uint16_t>(lunarYearInfo + 1, lunarYearInfo + 11), the1900s);
  EXPECT_EQ(std::vector<std::uint16_t>(lunarYearInfo + 121, lunarYearInfo + 131), the2020s);
  EXPECT_EQ(lunarYearInfo[2100 - 1899], 0xD520);
}

TEST(LunarYearTable, AYearAfterALeapYearHasNoLeapMonthOfItsOwn) {
  // Runs from 1900 to 2100, so the compared row i + 1 stays inside the table; the zero row for
  // 2101 is only ever read as a next year.
  for (int i = 1; i + 1 < kel_datetime::lunarTableYears; ++i) {
    // The low four bits hold the leap month, and this test counts both 0 and 0xF as a year without
    // a leap month of its own.
    const int leap = lunarYearInfo[i] & 0xF;
    if (leap != 0 && leap != 0xF) {
      const int next = lunarYearInfo[i + 1] & 0xF;
      EXPECT_TRUE(next == 0 || next == 0xF) << 1899 + i;
    }
  }
}

// Each year is a block of 24 values from 1900 on; callers here pass 1900 to 2100, the 201 rows the
// checksum covers.
std::vector<std::uint16_t> termRow(int year) {
  const std::uint16_t *row = solarTermDays + (year - 1900) * 24;
  return {row, row + 24};
}

TEST(SolarTermTable, MatchesItsChecksumAndSampleRows) {
  EXPECT_EQ(fnv1a(solarTermDays, 201 * 24), 0x4f989d65a4dcb044ULL);
  const std::vector<std::uint16_t> the1900And2024 = {5,   19,  34,  49,  64,  79,  94,  109,
                                                     125, 140, 156, 172, 187, 203, 219, 234,
                                                     250, 265, 281, 296, 311, 326, 340, 355};
  const std::vector<std::uint16_t> the2100 = {4,   19,  34,  48,  63,  78,  94,  109,
                                              124, 140, 155, 171, 187, 203, 218, 234,
                                              249, 265, 280, 295, 310, 325, 340, 355};
  // 1900 and 2024 are expected to hold the same 24 values.
  EXPECT_EQ(termRow(1900), the1900And2024);
  EXPECT_EQ(termRow(2024), the1900And2024);
  EXPECT_EQ(termRow(2100), the2100);
}

TEST(SolarTermTable, TermsFallAboutFifteenDaysApartThroughTheYear) {
  for (int year = 1900; year <= 2100; ++year) {
    const std::vector<std::uint16_t> row = termRow(year);
    // Values count days from 1 January as day 0, which is how the bounds 3 to 6 give the dates in
    // the comment.
    EXPECT_GE(row.front(), 3) << year; // Minor Cold: 4 to 7 January
    EXPECT_LE(row.front(), 6) << year;
    EXPECT_GE(row.back(), 354) << year;
    EXPECT_LE(row.back(), 356) << year;
    for (int term = 1; term < 24; ++term) {
      // The uint16_t values are promoted to int before subtracting, so a pair out of order shows
      // as a negative gap instead of wrapping.
      EXPECT_GE(row[term] - row[term - 1], 14) << year << " term " << term;
      EXPECT_LE(row[term] - row[term - 1], 16) << year << " term " << term;
    }
  }
}

} // namespace
