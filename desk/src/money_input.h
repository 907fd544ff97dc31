// Reading amounts of money that the user typed. Amounts are kept as integer
// tenths of a yuan; a typed amount is a decimal number of yuan with a fixed
// '.' decimal point, whatever the locale says, so "50.8" is always 508.
#pragma once

#include <QString>

#include <optional>

namespace desk {

// What happens to digits below a tenth: the charge window drops them, the
// consumption editor rounds to the nearest tenth, halves to the even one.
enum class MoneyRounding { TowardZero, HalfToEven };

enum class MoneySign { NonNegative, AnySign };

// Tenths of a yuan for text such as "20.5", " 12 ", "-3.25" (blanks around it
// are ignored, empty text is 0). Digits are read exactly in decimal, never
// through a binary double, so "20.5" gives 205 and "2.36" gives 23 or 24.
// nullopt: not a plain decimal number (letters, exponents, a comma), a
// negative amount where the sign must not be negative, or more than an int
// holds.
std::optional<int> moneyTenthsFromText(const QString &text, MoneyRounding rounding,
                                       MoneySign sign = MoneySign::NonNegative);

} // namespace desk
