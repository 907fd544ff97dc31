// The desk's shared texts for values that many windows show: amounts of money,
// card type units, folder names and lengths of time. The routines here are
// pure; the ones that need a record first look it up through library_access
// and then call these.
#pragma once

#include <kel_common/strings_types.h>

#include <QString>

#include <cstdint>
#include <optional>

namespace desk {

// Amount in tenths of a yuan: 123 -> "12.3", -15 -> "-1.5".
QString moneyText(std::int64_t tenths);

// What the card type cache knows about how a card is sold.
struct CardTypeUnit {
  int consumeType = 0;   // 0 by time, 1 by uses
  int cycleUnitType = 0; // 0 year, 1 month, 2 day
  int defaultNumber = 0; // periods per unit
};

// Period unit of a card type: 0 "年", 1 "个月", 2 "日", other "未知周期".
QString periodWord(int cycleUnitType);

// "次", "年", "x3个月", ...; empty when the card type is unknown.
QString cardTypeUnitText(const std::optional<CardTypeUnit> &unit);

// Name of a folder, or the placeholder for a folder that does not exist.
QString folderNameText(std::int64_t folderIID, const std::optional<QString> &folderName);

// The standard text form of a GUID: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
QString guidBracedText(const GUID &guid);

// The texts below look their record up in the library database (the shared
// member lookup table or the contacts component, the card type cache, the
// shared book-folder table).

// The member's or contact's name; the null GUID gives the empty text and a
// GUID that nobody has its text form.
QString memberNameText(const GUID &personid);
// The card type's name, or the empty text when there is no such card type.
QString cardTypeNameText(std::int64_t cardType);
QString cardTypeUnitText(std::int64_t cardType);
QString folderNameText(std::int64_t folderIID);

// The six counts of a length of time as the date library splits it.
struct DurationParts {
  unsigned years = 0, months = 0, days = 0, hours = 0, minutes = 0, seconds = 0;
};

// The length in its largest unit only (months below three also in days).
QString durationText(const DurationParts &parts);

// Splits seconds with the date library and writes them as durationText does.
QString durationText(std::int64_t seconds);

// The file name proposed for the CSV export of the book list.
QString csvExportFileName(int year, int month, int day);

// Appends ".CSV" unless the name already ends in it (any letter case).
QString withCsvExtension(const QString &fileName);

} // namespace desk
