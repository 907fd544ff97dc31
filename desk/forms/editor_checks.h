// Checks of the record editors' boxes: whole numbers and date texts that a
// user types. Each answers whether the text may be stored as it stands.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace desk {

// A whole number ("12", " -3 "); nothing for other text. Empty text is 0.
std::optional<int> wholeNumberFromText(const QString &text);

// "yyyymmddhhnnss" (blanks around it ignored): the packed time, 0 for an
// empty text, nothing when it is not fourteen digits of a calendar date.
std::optional<std::uint64_t> timeFromDigits14(const QString &text);

// "yyyymmdd": that day at 23:59:59, 0 for an empty text, nothing when it is
// not eight digits of a calendar date.
std::optional<std::uint64_t> dayEndFromDigits8(const QString &text);

// A packed time as "yyyymmddhhnnss" / "yyyymmdd"; empty for zero.
QString digits14(std::uint64_t packed);
QString digits8(std::uint64_t packed);

} // namespace desk
