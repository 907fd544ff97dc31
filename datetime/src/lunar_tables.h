// The constant tables of the lunar calendar.
#pragma once

#include <cstdint>

namespace kel_datetime {

// One entry per lunar year 1899-2101 (the first and last are 0). Bits 0-3: the
// leap month (0 or 15: none); bit 16 - m set: month m has 30 days, else 29.
// The leap month has 30 days when the next year's bits 0-3 are 15.
inline constexpr int lunarTableFirstYear = 1899;
inline constexpr int lunarTableYears = 203;
extern const std::uint16_t lunarYearInfo[lunarTableYears];

// Days after 1 January of each solar term, by Gregorian year 1900-2100;
// entry (year - 1900) * 24 + term, term 0 being Minor Cold.
inline constexpr int solarTermFirstYear = 1900;
inline constexpr int solarTermYears = 201;
inline constexpr int solarTermsPerYear = 24;
extern const std::uint16_t solarTermDays[solarTermYears * solarTermsPerYear];

} // namespace kel_datetime
