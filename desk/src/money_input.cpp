/*
 * Parses typed yuan amounts into integer tenths digit by digit: first the sign, then the whole
 * part, then the first fraction digit as the tenth, then roundsUp on the remaining digits.
 * Overflow is checked in 64 bits against INT_MAX after every whole digit and again after rounding.
 */
#include "money_input.h"

#include <climits>
#include <cstdint>

namespace desk {

namespace {

// Whether the digits dropped below the tenths push the amount up by one.
bool roundsUp(const QString &dropped, std::int64_t keptTenths, MoneyRounding rounding) {
  // With TowardZero the dropped digits never matter, so 2.39 gives 23.
  if (rounding == MoneyRounding::TowardZero || dropped.isEmpty()) return false;
  if (dropped[0] > QLatin1Char('5')) return true;
  if (dropped[0] < QLatin1Char('5')) return false;
  for (qsizetype i = 1; i < dropped.size(); ++i)
    if (dropped[i] != QLatin1Char('0')) return true;
  // Worked cases: 2.25 keeps 22 with '5' dropped; 22 is even, so it stays 22. 2.35 keeps 23, which
  // is odd, so it becomes 24. 2.251 becomes 23 because of the nonzero digit after the 5.
  return keptTenths % 2 != 0; // exactly half: to the even neighbour
}

bool allDigits(const QString &text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

} // namespace

std::optional<int> moneyTenthsFromText(const QString &text, MoneyRounding rounding,
                                       MoneySign sign) {
  QString number = text.trimmed();
  // Empty or blank text is 0, not an error.
  if (number.isEmpty()) return 0;
  bool negative = false;
  if (number[0] == QLatin1Char('-') || number[0] == QLatin1Char('+')) {
    negative = number[0] == QLatin1Char('-');
    number.remove(0, 1);
  }
  const qsizetype point = number.indexOf(QLatin1Char('.'));
  const QString whole = point < 0 ? number : number.left(point);
  const QString fraction = point < 0 ? QString() : number.mid(point + 1);
  // A lone sign or a lone '.' is refused, while ".5" gives 5 and "5." gives 50. A second '.' lands
  // in fraction and fails allDigits.
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  if (!allDigits(whole) || !allDigits(fraction)) return std::nullopt;

  std::int64_t tenths = 0;
  for (QChar c : whole) {
    tenths = tenths * 10 + (c.unicode() - '0');
    if (tenths > INT_MAX) return std::nullopt;
  }
  tenths = tenths * 10 + (fraction.isEmpty() ? 0 : fraction[0].unicode() - '0');
  if (roundsUp(fraction.mid(1), tenths, rounding)) ++tenths;
  if (tenths > INT_MAX) return std::nullopt;
  // A minus zero such as "-0.0" gives 0, even where negatives are refused.
  if (negative && tenths != 0) {
    if (sign == MoneySign::NonNegative) return std::nullopt;
    tenths = -tenths;
  }
  return int(tenths);
}

} // namespace desk
