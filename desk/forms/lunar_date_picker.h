// LunarDatePicker: picks a day of the Chinese lunar calendar (lunar years
// 1900 to 2100) with three lists: the year with its stem-and-branch name and
// animal, the month with the year's leap month in its place ("润二月" after
// "二月"), and the day ("初一" ... "三十", as many as the month has). It hands
// the picked day back as its Gregorian date, which is how birthdays are
// stored; setDate shows a Gregorian date as its lunar day.
#pragma once

#include <QDate>
#include <QWidget>

class QComboBox;

namespace desk {

class LunarDatePicker : public QWidget {
  Q_OBJECT
public:
  explicit LunarDatePicker(QWidget *parent = nullptr);

  // Shows the lunar day of a Gregorian date; a date outside the calendar's
  // years leaves the picker as it is. Emits nothing.
  void setDate(const QDate &gregorian);
  // The Gregorian date of the picked lunar day.
  QDate date() const;

  QComboBox *yearList() const { return m_year; }
  QComboBox *monthList() const { return m_month; }
  QComboBox *dayList() const { return m_day; }

Q_SIGNALS:
  // The user picked another day.
  void dateChanged(const QDate &gregorian);

private:
  // Lists the months of the shown year and the days of the shown month,
  // keeping the month (leap flag included) and day where they still exist.
  void fillMonths(int month, int leap);
  void fillDays(int day);
  void picked();

  QComboBox *m_year;
  QComboBox *m_month;
  QComboBox *m_day;
  bool m_filling = false;
};

// "己亥年(猪)" for a lunar year; empty outside the calendar's years.
QString lunarYearText(int lunarYear);

} // namespace desk
