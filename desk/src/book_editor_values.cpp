/*
 * Supplies the fixed lists behind the book editor's drop-downs and converts between box texts and
 * stored values. Prices become integer hundredths, date boxes become packed TDateTime values at
 * midnight, and look-up texts become box texts or format numbers. The three fixed lists are built
 * once and returned by reference, while the language list is built anew on each call. The price
 * and date readers return nothing for text they cannot read.
 */
#include "book_editor_values.h"

#include <kel_datetime/datetime.h>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <limits>

namespace desk {

const QList<ValueItem> &bookSizeItems() {
  // Each odd value is the "(大)" variant of the size just below it, the same +1 that
  // bookSizeFromFormatText applies.
  static const QList<ValueItem> items = {
      {QStringLiteral("4开"), 4},   {QStringLiteral("4开(大)"), 5},
      {QStringLiteral("8开"), 8},   {QStringLiteral("8开(大)"), 9},
      {QStringLiteral("10开"), 10}, {QStringLiteral("10开(大)"), 11},
      {QStringLiteral("12开"), 12}, {QStringLiteral("12开(大)"), 13},
      {QStringLiteral("16开"), 16}, {QStringLiteral("16开(大)"), 17},
      {QStringLiteral("32开"), 32}, {QStringLiteral("32开(大)"), 33},
  };
  return items;
}

const QList<ValueItem> &paperItems() {
  static const QList<ValueItem> items = {
      {QStringLiteral("胶版纸"), 0}, {QStringLiteral("铜版纸"), 1}, {QStringLiteral("双胶纸"), 2}};
  return items;
}

const QList<ValueItem> &packItems() {
  static const QList<ValueItem> items = {
      {QStringLiteral("平装"), 0}, {QStringLiteral("精装"), 1}, {QStringLiteral("包装"), 2}};
  return items;
}

namespace {

// Stored books carry Windows language numbers (LCIDs); Linux has none, so
// the numbers of the languages a picture-book library meets are listed here
// and QLocale names them.
struct LanguageNumber {
  int lcid;
  const char *bcp47;
};
constexpr LanguageNumber kLanguageNumbers[] = {
    {1025, "ar-SA"}, {1026, "bg-BG"}, {1027, "ca-ES"}, {1028, "zh-TW"}, {1029, "cs-CZ"},
    {1030, "da-DK"}, {1031, "de-DE"}, {1032, "el-GR"}, {1033, "en-US"}, {1035, "fi-FI"},
    {1036, "fr-FR"}, {1037, "he-IL"}, {1038, "hu-HU"}, {1039, "is-IS"}, {1040, "it-IT"},
    {1041, "ja-JP"}, {1042, "ko-KR"}, {1043, "nl-NL"}, {1044, "nb-NO"}, {1045, "pl-PL"},
    {1046, "pt-BR"}, {1048, "ro-RO"}, {1049, "ru-RU"}, {1050, "hr-HR"}, {1051, "sk-SK"},
    {1053, "sv-SE"}, {1054, "th-TH"}, {1055, "tr-TR"}, {1057, "id-ID"}, {1058, "uk-UA"},
    {1060, "sl-SI"}, {1061, "et-EE"}, {1062, "lv-LV"}, {1063, "lt-LT"}, {1066, "vi-VN"},
    {1081, "hi-IN"}, {1086, "ms-MY"}, {1105, "bo-CN"}, {1152, "ug-CN"}, {2052, "zh-CN"},
    {2057, "en-GB"}, {2070, "pt-PT"}, {3076, "zh-HK"}, {3082, "es-ES"}, {4100, "zh-SG"},
    {5124, "zh-MO"},
};

} // namespace

QList<ValueItem> languageItems() {
  QList<ValueItem> items;
  for (const LanguageNumber &entry : kLanguageNumbers) {
    const QLocale locale(QString::fromLatin1(entry.bcp47));
    QString name = locale.nativeLanguageName();
    const QString territory = locale.nativeTerritoryName();
    if (!territory.isEmpty()) name += QStringLiteral(" (") + territory + QLatin1Char(')');
    // Each text starts with the number in brackets, such as "(2052)" for zh-CN, followed by
    // QLocale's native names.
    items.append({QStringLiteral("(%1)%2").arg(entry.lcid).arg(name), entry.lcid});
  }
  return items;
}

std::optional<std::int64_t> readPriceHundredths(const QString &text) {
  // Group 1 is the sign, group 2 the whole digits and group 3 the fraction digits. "12." and ".5"
  // match, while a lone sign or "." is refused below because both digit groups are empty.
  static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return 0;
  const QRegularExpressionMatch match = number.match(trimmed);
  const QString whole = match.captured(2);
  const QString fraction = match.captured(3);
  if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty())) return std::nullopt;
  // Sixteen or more whole digits are refused before toLongLong, so multiplying by 100 cannot
  // overflow int64.
  if (whole.size() > 15) return std::nullopt;
  std::int64_t hundredths = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
  // The first two fraction digits, padded with zeros: ".5" gives 50 and ".05" gives 5.
  const QString cents = fraction.left(2).leftJustified(2, QLatin1Char('0'));
  hundredths += cents.toInt();
  // The digits after the hundredths decide the rounding.
  const QString rest = fraction.mid(2);
  if (!rest.isEmpty()) {
    const QChar first = rest.front();
    // True when every digit after the first of rest is zero, or when there are none.
    const bool restAfterFirstIsZero = rest.mid(1).count(QLatin1Char('0')) == rest.size() - 1;
    // Trace of 23.245: 2300 + 24 = 2324, rest "5" with nothing after it, and 2324 is even, so it
    // stays 2324. 23.235 gives 2323, which is odd, so it rounds to 2324. 23.2451 rounds up to
    // 2325.
    if (first > QLatin1Char('5') || (first == QLatin1Char('5') && !restAfterFirstIsZero))
      ++hundredths;
    else if (first == QLatin1Char('5') && hundredths % 2 == 1)
      ++hundredths;
  }
  // Negation comes after rounding, so -23.235 gives -2324.
  if (match.captured(1) == QStringLiteral("-")) hundredths = -hundredths;
  // The value must fit an int: 21474836.47 is accepted, 21474836.48 is refused.
  if (hundredths > std::numeric_limits<int>::max() || hundredths < std::numeric_limits<int>::min())
    return std::nullopt;
  return hundredths;
}

bool isDigitsOnly(const QString &text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return false;
  for (const QChar c : trimmed)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

namespace {

std::optional<QDate> calendarDate(const QString &text) {
  const QString trimmed = text.trimmed();
  // Exactly eight digits after trimming are required, so "2013-9-1" or a seven-digit text fails
  // here.
  if (trimmed.size() != 8 || !isDigitsOnly(trimmed)) return std::nullopt;
  const QDate date(trimmed.left(4).toInt(), trimmed.mid(4, 2).toInt(), trimmed.mid(6, 2).toInt());
  // QDate checks the calendar, so "20130230" is refused.
  if (!date.isValid() || date.year() < 1) return std::nullopt;
  return date;
}

} // namespace

bool dateBoxTextValid(const QString &text) {
  return text.trimmed().isEmpty() || calendarDate(text).has_value();
}

std::optional<std::uint64_t> readDateBox(const QString &text) {
  // An empty box reads as 0, which dateBoxText turns back into an empty box.
  if (text.trimmed().isEmpty()) return 0;
  const std::optional<QDate> date = calendarDate(text);
  if (!date) return std::nullopt;
  return TDateTime(date->year(), date->month(), date->day(), 0, 0, 0).asUInt64();
}

QString dateBoxText(std::uint64_t packed) {
  if (packed == 0) return {};
  const TDateTime value(packed);
  return QStringLiteral("%1%2%3")
      .arg(value.year(), 4, 10, QLatin1Char('0'))
      .arg(value.month(), 2, 10, QLatin1Char('0'))
      .arg(value.day(), 2, 10, QLatin1Char('0'));
}

QString lookupDateAsBoxText(const QString &text) {
  const QString trimmed = text.trimmed();
  // The system's short format is tried first, so an ambiguous text reads in the local order.
  const QStringList formats = {
      QLocale::system().dateFormat(QLocale::ShortFormat),
      QStringLiteral("yyyy-M-d"),
      QStringLiteral("yyyy/M/d"),
      QStringLiteral("yyyy年M月d日"),
      QStringLiteral("yyyy.M.d"),
  };
  for (const QString &format : formats) {
    const QDate date = QDate::fromString(trimmed, format);
    if (date.isValid()) return date.toString(QStringLiteral("yyyyMMdd"));
  }
  // Stores often give the month only ("2013-09", "2013年9月").
  for (const QString &format : {QStringLiteral("yyyy-M"), QStringLiteral("yyyy年M月")}) {
    const QDate date = QDate::fromString(trimmed, format);
    if (date.isValid()) return date.toString(QStringLiteral("yyyyMMdd"));
  }
  return {};
}

int bookSizeFromFormatText(const QString &text) {
  QString digits;
  for (const QChar c : text)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
  // More than six digits gives 0. For example, "16开(大)" gives 16 + 1 = 17, and a text with "大" but
  // no digits gives 1.
  int size = digits.isEmpty() || digits.size() > 6 ? 0 : digits.toInt();
  if (text.contains(QStringLiteral("大"))) ++size;
  return size;
}

} // namespace desk
