// Texts of lunar dates: month and day names, zodiac animal, stem and branch.
#include "kel_datetime/lunar.h"

#include <string>

#include "kel_common/charset.h"

namespace {

constexpr const char16_t *monthNames[12] = {u"一", u"二", u"三", u"四", u"五",   u"六",
                                            u"七", u"八", u"九", u"十", u"十一", u"十二"};
constexpr const char16_t *dayNames[30] = {
    u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};
constexpr const char16_t *animals[12] = {u"鼠", u"牛", u"虎", u"兔", u"龙", u"蛇",
                                         u"马", u"羊", u"猴", u"鸡", u"狗", u"猪"};
constexpr const char16_t *heavenlyStems[10] = {u"甲", u"乙", u"丙", u"丁", u"戊",
                                               u"己", u"庚", u"辛", u"壬", u"癸"};
constexpr const char16_t *earthlyBranches[12] = {u"子", u"丑", u"寅", u"卯", u"辰", u"巳",
                                                 u"午", u"未", u"申", u"酉", u"戌", u"亥"};
constexpr const char16_t *leapPrefix = u"润";
constexpr const char16_t *monthSuffix = u"月";

constexpr int monthTextFlag = 2;
constexpr int dayTextFlag = 1;

bool exists(const tpdate &date) {
  return PDateIsValid(date.year, date.month, date.day, date.leap) == 1;
}

// Place of the year in the sixty-year cycle; 1864 (甲子) and 1924 start one.
int cyclePlace(int lunarYear) {
  return (lunarYear - 4) % 60;
}

// Replaces the text with the UTF-16 text in the system code page.
TAnsiString &assignInSystemCodePage(TAnsiString &text, const std::u16string &wide) {
  // Four bytes per UTF-16 unit is enough for any code page.
  std::string narrow(wide.size() * 4 + 1, '\0');
  const int length = StrUnicodeToANSI(narrow.data(), static_cast<int>(narrow.size()), wide.c_str());
  text.SetText(length > 0 ? narrow.c_str() : "");
  return text;
}

} // namespace

extern "C" {

TAnsiString &pdate2text(const tpdate &date, TAnsiString &text, int flags) {
  text.Clear();
  if (!exists(date)) return text;
  std::u16string wide;
  if (flags & monthTextFlag) {
    if (date.leap != 0) wide += leapPrefix;
    wide += monthNames[date.month - 1];
    wide += monthSuffix;
  }
  if (flags & dayTextFlag) wide += dayNames[date.day - 1];
  return assignInSystemCodePage(text, wide);
}

TAnsiString &pdate2Animal_signs(const tpdate &date, TAnsiString &text) {
  text.Clear();
  if (!exists(date)) return text;
  return assignInSystemCodePage(text, animals[cyclePlace(date.year) % 12]);
}

TAnsiString &pdate2TianGanDiZhi(const tpdate &date, TAnsiString &text) {
  text.Clear();
  if (!exists(date)) return text;
  const int place = cyclePlace(date.year);
  return assignInSystemCodePage(text, std::u16string(heavenlyStems[place % 10]) +
                                          earthlyBranches[place % 12]);
}

} // extern "C"
