/*
 * Turns stored values into the texts the desk's windows show. The pure formatters take an
 * already-known value, and the overloads that take an ID first ask library_access for the record
 * and then pass it to them. Every printf-style fill goes through formatText.
 */
#include "text_helpers.h"

#include "library_access.h"
#include "text_format.h"

#include <kel_datetime/date_functions.h>

#include <cstring>

namespace desk {

QString moneyText(std::int64_t tenths) {
  // The sign goes in front once; the remainder of a negative amount would
  // otherwise print its own sign as well ("-1.-5").
  const bool negative = tenths < 0;
  // Negating in unsigned arithmetic keeps the magnitude representable even for the smallest int64.
  const std::uint64_t magnitude =
      negative ? std::uint64_t(0) - std::uint64_t(tenths) : std::uint64_t(tenths);
  // For example, -7 gives magnitude 7 and prints "-0.7".
  return formatText("%s%llu.%llu", negative ? "-" : "",
                    static_cast<unsigned long long>(magnitude / 10),
                    static_cast<unsigned long long>(magnitude % 10));
}

QString periodWord(int cycleUnitType) {
  switch (cycleUnitType) {
  case 0:
    return QStringLiteral("年");
  case 1:
    return QStringLiteral("个月");
  case 2:
    return QStringLiteral("日");
  default:
    return QStringLiteral("未知周期");
  }
}

QString cardTypeUnitText(const std::optional<CardTypeUnit> &unit) {
  if (!unit) return {};
  // Cards sold by uses show 次 whatever their period fields hold.
  if (unit->consumeType == 1) return QStringLiteral("次");
  if (unit->consumeType != 0) return QStringLiteral("未知");
  const QString period = periodWord(unit->cycleUnitType);
  // Only a count above 1 is written: defaultNumber 2 with cycle 0 gives "x2年", while 1 or 0 gives
  // just "年".
  if (unit->defaultNumber > 1) return formatText("x%d%s", unit->defaultNumber, DESK_UTF8(period));
  return period;
}

QString folderNameText(std::int64_t folderIID, const std::optional<QString> &folderName) {
  if (folderName) return *folderName;
  // A missing folder with a positive ID shows as 未分类; an ID of zero or below shows as 根分类.
  return folderIID > 0 ? formatText("未分类(ID:%lld)", static_cast<long long>(folderIID))
                       : formatText("根分类(ID:%lld)", static_cast<long long>(folderIID));
}

QString guidBracedText(const GUID &guid) {
  // Each Data4 byte prints as two hex digits, giving the 4-then-12 digit tail.
  return formatText("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(guid.Data1),
                    unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1],
                    guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6],
                    guid.Data4[7]);
}

QString memberNameText(const GUID &personid) {
  static const GUID none{};
  if (std::memcmp(&personid, &none, sizeof none) == 0) return {};
  // A GUID that no lookup finds shows as its braced text.
  return library::findByPersonID(personid).value_or(guidBracedText(personid));
}

QString cardTypeNameText(std::int64_t cardType) {
  return library::cardtypes_record_name(cardType).value_or(QString());
}

QString cardTypeUnitText(std::int64_t cardType) {
  return cardTypeUnitText(library::cardtypes_record_unit(cardType));
}

QString folderNameText(std::int64_t folderIID) {
  return folderNameText(folderIID, library::findFolderByID_Quick(folderIID));
}

QString durationText(const DurationParts &parts) {
  if (parts.years > 0) return formatText("%u年", parts.years);
  if (parts.months > 0) {
    // Sixteen or more leftover days make it "个多月"; below three months the days are added, counted
    // as 30 per month, so 2 months and 20 days gives "2个多月(80天)".
    QString text = formatText("%u%s", parts.months, parts.days < 16 ? "个月" : "个多月");
    if (parts.months < 3) text += formatText("(%u天)", parts.months * 30 + parts.days);
    return text;
  }
  if (parts.days > 0)
    return parts.hours < 13 ? formatText("%u天", parts.days) : formatText("%u天", parts.days + 1);
  if (parts.hours > 0)
    return parts.minutes < 31 ? formatText("%u小时", parts.hours)
                              : formatText("%u小时", parts.hours + 1);
  if (parts.minutes > 0) return formatText("%u分钟", parts.minutes);
  if (parts.seconds > 0) return formatText("%u秒", parts.seconds);
  // When every count is zero the text is empty.
  return {};
}

QString durationText(std::int64_t seconds) {
  // Zero and negative lengths give the empty text before the date library is called.
  if (seconds <= 0) return {};
  const std::uint64_t packed = FormatSecondsDelta(std::uint64_t(seconds));
  int years = 0, months = 0, days = 0, hours = 0, minutes = 0, secs = 0;
  DecodeMinuteTime(packed, &years, &months, &days, &hours, &minutes, &secs);
  return durationText(DurationParts{unsigned(years), unsigned(months), unsigned(days),
                                    unsigned(hours), unsigned(minutes), unsigned(secs)});
}

QString csvExportFileName(int year, int month, int day) {
  // Parts are not padded, so month 3 and day 7 give "3-7" in the name.
  return formatText("%d-%d-%d%s.csv", year, month, day, "书籍列表");
}

QString withCsvExtension(const QString &fileName) {
  // Only the last four characters are compared, uppercased: "list.csv" is kept as is, and "list"
  // becomes "list.CSV".
  if (fileName.right(4).toUpper() == QStringLiteral(".CSV")) return fileName;
  return fileName + QStringLiteral(".CSV");
}

} // namespace desk
