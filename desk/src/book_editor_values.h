// The values behind the book editor's boxes: the drop-down lists, the price
// and date texts and how they read back into a book record. Pure functions,
// so the rules are tested without a window.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace desk {

struct ValueItem {
  QString text;
  int value;
};

// "开本", "纸张" and "封装".
const QList<ValueItem> &bookSizeItems();
const QList<ValueItem> &paperItems();
const QList<ValueItem> &packItems();
// "语言": one item per language the desk knows, "(%d)%s" with the stored
// Windows language number and the language's own name from QLocale.
QList<ValueItem> languageItems();
// The Windows language number of a new book (Chinese, PRC).
inline constexpr int kDefaultBookLanguage = 2052;

// The price box read as yuan: hundredths, rounded to the nearest, halves to
// the even neighbour (decimal arithmetic: 23.245 reads 2324). Empty: 0.
// Nothing when the text is not a number or does not fit.
std::optional<std::int64_t> readPriceHundredths(const QString &text);

// A date box: empty, or eight digits that form a calendar date (blanks at
// both ends ignored).
bool dateBoxTextValid(const QString &text);
// The packed date-time at 00:00:00 of a valid non-empty date box, 0 for an
// empty box, nothing for an invalid one.
std::optional<std::uint64_t> readDateBox(const QString &text);
// "yyyymmdd" of a packed value, empty for 0.
QString dateBoxText(std::uint64_t packed);
// A date found by the look-up ("2013-09-01", "2013/9/1", the desk's short
// date format, "2013年9月1日", or year and month only) as "yyyymmdd"; empty
// when it does not read.
QString lookupDateAsBoxText(const QString &text);

// The format ("开本") of a look-up's format text: its digits as a number (0
// without digits), plus 1 when it contains "大".
int bookSizeFromFormatText(const QString &text);

// Digits only (after trimming blanks) and not empty.
bool isDigitsOnly(const QString &text);

} // namespace desk
