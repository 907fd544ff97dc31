// The four lists of the librarian's day (今日): their columns, what a row
// shows, and the values a reminder template of the list fills in. The rows
// are the records of orlix_db's librarian_day_read (tday_loan_row,
// tday_card_row, tday_birthday_row), handed to the list model.
#pragma once

#include "table_list_model.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

namespace desk {

struct DeskContext;

enum class TodayList { overdue, dueSoon, cardsEnding, birthdays };
inline constexpr TodayList kTodayLists[] = {TodayList::overdue, TodayList::dueSoon,
                                            TodayList::cardsEnding, TodayList::birthdays};

// "超期未还", "即将到期", "会员卡即将到期", "本周生日".
QString todayListTitle(TodayList list);
std::vector<ListColumn> todayColumns(TodayList list);
std::unique_ptr<RowPresenter> makeTodayPresenter(TodayList list, const DeskContext &context);

// The values of the row's place holders ("姓名" -> the member's name, ...).
QMap<QString, QString> reminderValues(TodayList list, const trecordobject &row);
// The template with each "{name}" of values replaced.
QString fillReminder(QString text, const QMap<QString, QString> &values);

// "农历正月廿五", "农历闰二月初一": a lunar month and day of birth.
QString lunarDateText(int month, int day, bool leap);

} // namespace desk
