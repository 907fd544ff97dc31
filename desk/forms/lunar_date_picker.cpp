/*
 * Implements the lunar date picker as three linked combo boxes. Their item data carry the lunar
 * year, a month key and the day number. A user change of year refills the months, and a change of
 * month refills the days; each refill keeps the earlier choice where the new list still holds it.
 * m_filling marks refills made by code, so the change handlers neither cascade nor report them.
 * Only user changes reach picked(), which turns the choice into a Gregorian date through the lunar
 * library.
 */
#include "lunar_date_picker.h"

#include <kel_common/strings.h>
#include <kel_datetime/lunar.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace desk {
namespace {

// setDate returns early for any lunar year before kFirstYear.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

// Month list data: month number, and 100 more for the leap month.
int monthKey(int month, int leap) {
  // Example: ordinary second month gives 2, leap second month gives 102; readers get the month
  // back as key % 100 and the leap flag as key >= 100.
  return month + (leap ? 100 : 0);
}

QString lunarText(int year, int month, int day, int leap, int flags) {
  tpdate date;
  date.year = year;
  date.month = month;
  date.day = day;
  date.leap = leap;
  TAnsiString text;
  // flags is passed straight to pdate2text; this file uses 2 for month captions and 1 for day
  // captions.
  pdate2text(date, text, flags);
  return QString::fromUtf8(text.p());
}

} // namespace

QString lunarYearText(int lunarYear) {
  tpdate date;
  date.year = lunarYear;
  date.month = 1;
  date.day = 1;
  TAnsiString stemBranch;
  TAnsiString animal;
  pdate2TianGanDiZhi(date, stemBranch);
  pdate2Animal_signs(date, animal);
  // An empty stem-and-branch text gives an empty result, so the year list then shows only the
  // number.
  if (stemBranch.length() == 0) return {};
  return QString::fromUtf8(stemBranch.p()) + QStringLiteral("年(") + QString::fromUtf8(animal.p()) +
         QStringLiteral(")");
}

LunarDatePicker::LunarDatePicker(QWidget *parent)
    : QWidget(parent), m_year(new QComboBox(this)), m_month(new QComboBox(this)),
      m_day(new QComboBox(this)) {
  m_year->setObjectName(QStringLiteral("lunarYear"));
  m_month->setObjectName(QStringLiteral("lunarMonth"));
  m_day->setObjectName(QStringLiteral("lunarDay"));
  for (int year = kFirstYear; year <= kLastYear; ++year)
    m_year->addItem(QString::number(year) + QLatin1Char(' ') + lunarYearText(year), year);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_year, 2);
  layout->addWidget(m_month, 1);
  layout->addWidget(m_day, 1);

  // A user's year change rebuilds the months for the new year, keeping the current month key;
  // fillMonths also rebuilds the days.
  connect(m_year, &QComboBox::currentIndexChanged, this, [this] {
    if (m_filling) return;
    const int key = m_month->currentData().toInt();
    fillMonths(key % 100, key >= 100);
    picked();
  });
  connect(m_month, &QComboBox::currentIndexChanged, this, [this] {
    if (m_filling) return;
    // A user's month change rebuilds the days, keeping the current day number where the new month
    // still has it.
    fillDays(m_day->currentData().toInt());
    picked();
  });
  connect(m_day, &QComboBox::currentIndexChanged, this, [this] {
    if (!m_filling) picked();
  });
  // Selecting 2000 already fires the year handler while the month list is still empty, so key 0
  // falls back to the first month; the explicit calls below then set month 1 and day 1.
  m_year->setCurrentIndex(m_year->findData(2000));
  fillMonths(1, 0);
  fillDays(1);
}

void LunarDatePicker::fillMonths(int month, int leap) {
  m_filling = true;
  const int year = m_year->currentData().toInt();
  // Each month is followed by its leap twin when its number equals the year's leap month, so "润二月"
  // comes right after "二月".
  const int leapMonth = GetLeapMonthInPYear(year);
  m_month->clear();
  for (int number = 1; number <= 12; ++number) {
    m_month->addItem(lunarText(year, number, 1, 0, 2), monthKey(number, 0));
    if (number == leapMonth)
      m_month->addItem(lunarText(year, number, 1, 1, 2), monthKey(number, 1));
  }
  // A leap month the new year lacks becomes the ordinary month of its number.
  int index = m_month->findData(monthKey(month, leap));
  if (index < 0) index = m_month->findData(monthKey(month, 0));
  // When neither key is found, as with month 0, the first month is chosen.
  m_month->setCurrentIndex(std::max(index, 0));
  m_filling = false;
  // m_filling is cleared before fillDays because fillDays sets and clears it itself.
  fillDays(m_day->currentData().toInt());
}

void LunarDatePicker::fillDays(int day) {
  m_filling = true;
  const int year = m_year->currentData().toInt();
  const int key = m_month->currentData().toInt();
  // The day count comes from the month number and leap flag in the key, and the day list gets
  // exactly that many entries.
  const int days = getPMonthDays(year, key % 100, key >= 100 ? 1 : 0);
  m_day->clear();
  for (int number = 1; number <= days; ++number)
    m_day->addItem(lunarText(year, key % 100, number, key >= 100 ? 1 : 0, 1), number);
  // A 30th day in a month of 29 days becomes its last day.
  m_day->setCurrentIndex(std::clamp(day, 1, std::max(days, 1)) - 1);
  m_filling = false;
}

void LunarDatePicker::setDate(const QDate &gregorian) {
  int year = 0, month = 0, day = 0, leap = 0;
  // A conversion result other than 1 counts as failure, and the picker is then left unchanged.
  if (!gregorian.isValid() ||
      GDateToPDate(gregorian.year(), gregorian.month(), gregorian.day(), &year, &month, &day,
                   &leap) != 1 ||
      year < kFirstYear)
    return;
  // The blocker silences this widget's dateChanged; m_filling is still needed because the child
  // combo boxes' own signals are not blocked.
  const QSignalBlocker blocker(this);
  m_filling = true;
  m_year->setCurrentIndex(m_year->findData(year));
  m_filling = false;
  fillMonths(month, leap);
  fillDays(day);
}

QDate LunarDatePicker::date() const {
  const int key = m_month->currentData().toInt();
  int year = 0, month = 0, day = 0;
  // A failed conversion gives an invalid QDate, which picked() does not report.
  if (PDateToGDate(m_year->currentData().toInt(), key % 100, m_day->currentData().toInt(),
                   key >= 100 ? 1 : 0, &year, &month, &day) != 1)
    return {};
  return QDate(year, month, day);
}

void LunarDatePicker::picked() {
  const QDate picked = date();
  if (picked.isValid()) Q_EMIT dateChanged(picked);
}

} // namespace desk
