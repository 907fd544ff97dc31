/*
 * Parses the numbers and date texts typed in the record editors. Each parser gives 0 for empty
 * text and nothing for text that cannot be stored. The fourteen-digit form goes through
 * readMemberTime, and the eight-digit form builds the day's end with TDateTime. The digit texts
 * come back from memberTimeDigits.
 */
#include "editor_checks.h"

#include "member_editor.h"

#include <kel_datetime/datetime.h>

#include <QDate>

namespace desk {
namespace {

// Only '0' to '9' pass, so full-width or other Unicode digits are refused; empty text passes, so
// callers reject it first.
bool asciiDigits(const QString &text) {
  for (QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

} // namespace

std::optional<int> wholeNumberFromText(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0;
  const QString digits =
      trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QLatin1Char('+')) ? trimmed.mid(1)
                                                                                   : trimmed;
  if (digits.isEmpty() || !asciiDigits(digits)) return std::nullopt;
  bool ok = false;
  // Parses the whole trimmed text with its sign; ok turns false on overflow, for example on eleven
  // nines.
  const int value = trimmed.toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> timeFromDigits14(const QString &text) {
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return 0;
  // The packed value holds years up to 4095.
  if (digits.size() != 14 || !asciiDigits(digits) || digits.left(4).toInt() > 4095)
    return std::nullopt;
  return readMemberTime(digits);
}

std::optional<std::uint64_t> dayEndFromDigits8(const QString &text) {
  const QString digits = text.trimmed();
  if (digits.isEmpty()) return 0;
  if (digits.size() != 8 || !asciiDigits(digits)) return std::nullopt;
  // QDate refuses days that do not exist, such as month 13 or the thirty-first of a thirty-day
  // month.
  const QDate day(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
  if (!day.isValid() || day.year() > 4095) return std::nullopt;
  // Set to 23:59:59 so a limit given as a day still covers that whole day.
  return TDateTime(day.year(), day.month(), day.day(), 23, 59, 59).asUInt64();
}

QString digits14(std::uint64_t packed) {
  return memberTimeDigits(packed);
}

QString digits8(std::uint64_t packed) {
  // Takes the year, month and day from the fourteen-digit text; zero gives empty text either way.
  return memberTimeDigits(packed).left(8);
}

} // namespace desk
