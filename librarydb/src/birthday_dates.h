// The coming birthday of a date of birth, by the solar or the lunar calendar.
#pragma once

#include <cstdint>
#include <optional>

namespace orlix_internal {

// The date of a coming birthday (a day number) and the age turned that day.
struct ComingBirthday {
  int64_t dayNumber = 0;
  int age = 0;
};

// The first birthday from today (a day number) on of someone born on the
// solar date year-month-day. Someone born on 29 February has it on 28
// February in common years. Nothing for a date that does not exist or a
// birth after today.
std::optional<ComingBirthday> comingSolarBirthday(int year, int month, int day, int64_t today);

// The same by the lunar calendar, for a lunar date of birth (leap: born in a
// leap month). A year without that leap month has the birthday in the
// ordinary month of the same number; a month of 29 days has a birthday of
// the 30th on the 29th. Nothing outside the calendar's years.
std::optional<ComingBirthday> comingLunarBirthday(int year, int month, int day, int leap,
                                                  int64_t today);

} // namespace orlix_internal
