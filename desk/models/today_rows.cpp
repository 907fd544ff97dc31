/*
 * Builds what each of the four lists of the librarian's day shows: its columns, a presenter that
 * turns a row record into cell texts, colours and sort keys, and the placeholder values a reminder
 * text is filled with. TodayPresenter casts every trecordobject to the list's row type and leaves
 * the cells and numeric sort keys to one subclass per row type. Loan rows serve both the overdue
 * and due-soon lists. Every function that takes a TodayList casts the record statically, so it
 * must be called with the list the records were read for.
 */
#include "today_rows.h"

#include "app_settings.h"
#include "desk_context.h"
#include "record_texts.h"

#include <kel_datetime/datetime.h>

#include <orlix_db/librarian_day.h>

#include <cstdlib>

namespace desk {
namespace {

QString utf8(const std::string &text) {
  return QString::fromStdString(text);
}

// "3月12日".
QString monthDayText(std::uint64_t packed) {
  // The year is dropped: reminders and the solar birthday cell show only month and day.
  const TDateTime value(packed);
  return QString::number(value.month()) + QStringLiteral("月") + QString::number(value.day()) +
         QStringLiteral("日");
}

// Worked cases: 0 gives "今天", -4 gives "已过期4天", 5 gives "5天".
QString daysLeftText(int daysLeft) {
  if (daysLeft == 0) return QStringLiteral("今天");
  if (daysLeft < 0)
    return QStringLiteral("已过期") + QString::number(-daysLeft) + QStringLiteral("天");
  return QString::number(daysLeft) + QStringLiteral("天");
}

// Each override casts the record to Record without checking, so a presenter may only be given
// records of its own list's row type.
template <typename Record> class TodayPresenter : public RowPresenter {
public:
  explicit TodayPresenter(const DeskContext &context) : m_context(context) {}
  // A full copy through Record's copy constructor, so the cached row is independent of the table's
  // record window.
  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    return std::make_unique<Record>(static_cast<const Record &>(record));
  }
  QString text(const trecordobject &record, int column) const override {
    return cell(static_cast<const Record &>(record), column);
  }
  QString hint(const trecordobject &record) const override {
    const auto &row = static_cast<const Record &>(record);
    return utf8(row.membername) + QLatin1Char('\n') + utf8(row.telnumber);
  }
  RowColors colors(const trecordobject &, int row) const override {
    // The record is ignored and colours alternate by row parity: row 0 gets m_interc1, row 1
    // m_interc2, row 2 m_interc1 again; the foreground stays 0.
    return {row % 2 == 0 ? m_context.settings.m_interc1 : m_context.settings.m_interc2, 0};
  }
  // Columns with a number sort by it, others by their text; for example, loan column 6 sorts by
  // the integer daysOverdue and not by texts such as "12天" and "3天".
  QVariant sortKey(const trecordobject &record, int column) const override {
    const QVariant key = number(static_cast<const Record &>(record), column);
    return key.isValid() ? key : text(record, column);
  }

protected:
  virtual QString cell(const Record &row, int column) const = 0;
  // The value a column sorts by when it is not its text (days, dates).
  virtual QVariant number(const Record &row, int column) const = 0;
  // Held by reference, so the context must outlive every presenter made from it.
  const DeskContext &m_context;
};

// 姓名 卡号 电话 书名 编号 应还日期 超期天数/剩余天数 续借
class LoanPresenter : public TodayPresenter<tday_loan_row> {
public:
  // overdue picks how column 6 is worded; the row type and every other column are the same for
  // both lists.
  LoanPresenter(const DeskContext &context, bool overdue)
      : TodayPresenter(context), m_overdue(overdue) {}

protected:
  QString cell(const tday_loan_row &row, int column) const override {
    switch (column) {
    case 0:
      // A row whose member name is empty shows a fixed placeholder instead of a blank cell.
      return row.membername.empty() ? QStringLiteral("<已删除会员>") : utf8(row.membername);
    case 1:
      return utf8(row.cardid);
    case 2:
      return utf8(row.telnumber);
    case 3:
      return utf8(row.bookname);
    case 4:
      return utf8(row.libiid);
    case 5:
      return dateText(row.rtime);
    case 6:
      // daysOverdue is negated for the due-soon list: a value of -3 gives daysLeftText(3), which
      // is "3天", and 0 gives "今天".
      return m_overdue ? QString::number(row.daysOverdue) + QStringLiteral("天")
                       : daysLeftText(-row.daysOverdue);
    case 7:
      // A loan that was never renewed leaves the cell blank instead of showing "0次".
      return row.renewals > 0 ? QString::number(row.renewals) + QStringLiteral("次") : QString();
    default:
      return {};
    }
  }
  QVariant number(const tday_loan_row &row, int column) const override {
    switch (column) {
    case 5:
      // The packed date value sorts the column, so dates compare as numbers instead of as their
      // texts.
      return qulonglong(row.rtime);
    case 6:
      return row.daysOverdue;
    case 7:
      return row.renewals;
    default:
      return {};
    }
  }

private:
  bool m_overdue;
};

// 姓名 卡号 电话 到期日期 剩余天数
class CardPresenter : public TodayPresenter<tday_card_row> {
public:
  using TodayPresenter::TodayPresenter;

protected:
  QString cell(const tday_card_row &row, int column) const override {
    switch (column) {
    case 0:
      return utf8(row.membername);
    case 1:
      return utf8(row.cardid);
    case 2:
      return utf8(row.telnumber);
    case 3:
      return dateText(row.cardendtime);
    case 4:
      // Unlike loans, daysLeft is passed as stored, so a card that ended 2 days ago shows "已过期2天".
      return daysLeftText(row.daysLeft);
    default:
      return {};
    }
  }
  QVariant number(const tday_card_row &row, int column) const override {
    if (column == 3) return qulonglong(row.cardendtime);
    if (column == 4) return row.daysLeft;
    return {};
  }
};

// 姓名 卡号 电话 生日 今年生日 还有 年龄
class BirthdayPresenter : public TodayPresenter<tday_birthday_row> {
public:
  using TodayPresenter::TodayPresenter;

protected:
  QString cell(const tday_birthday_row &row, int column) const override {
    switch (column) {
    case 0:
      return utf8(row.membername);
    case 1:
      return utf8(row.cardid);
    case 2:
      return utf8(row.telnumber);
    case 3:
      // A non-zero lunarLeap adds the leap-month mark; solar birthdays get the "阳历" prefix before
      // month and day.
      return row.lunar ? lunarDateText(row.lunarMonth, row.lunarDay, row.lunarLeap != 0)
                       : QStringLiteral("阳历") + monthDayText(row.birthday);
    case 4:
      return dateText(row.nextDate);
    case 5:
      return daysLeftText(row.daysUntil);
    case 6:
      return QString::number(row.age) + QStringLiteral("岁");
    default:
      return {};
    }
  }
  QVariant number(const tday_birthday_row &row, int column) const override {
    // Column 3 has no number, so the birthday column sorts by its text, while column 4 sorts by
    // the packed next date.
    if (column == 4) return qulonglong(row.nextDate);
    if (column == 5) return row.daysUntil;
    if (column == 6) return row.age;
    return {};
  }
};

std::vector<ListColumn> numbered(std::vector<ListColumn> columns) {
  // Every column sorts; the lists sort in memory, so the value only has to be non-zero.
  for (std::size_t index = 0; index < columns.size(); ++index)
    columns[index].orderValue = int(index) + 1;
  return columns;
}

} // namespace

QString todayListTitle(TodayList list) {
  switch (list) {
  case TodayList::overdue:
    return QStringLiteral("超期未还");
  case TodayList::dueSoon:
    return QStringLiteral("即将到期");
  case TodayList::cardsEnding:
    return QStringLiteral("会员卡即将到期");
  case TodayList::birthdays:
    return QStringLiteral("本周生日");
  }
  // Reached only for a value outside the four enumerators.
  return {};
}

std::vector<ListColumn> todayColumns(TodayList list) {
  // The first three columns are shared by every list; each column's position must match the case
  // numbers of the matching presenter's cell and number switches.
  const ListColumn member{QStringLiteral("姓名"), 80}, card{QStringLiteral("卡号"), 60},
      phone{QStringLiteral("电话"), 100};
  switch (list) {
  case TodayList::overdue:
  case TodayList::dueSoon:
    return numbered(
        {member,
         card,
         phone,
         {QStringLiteral("书名"), 200},
         {QStringLiteral("编号"), 70},
         {QStringLiteral("应还日期"), 90},
         {list == TodayList::overdue ? QStringLiteral("超期天数") : QStringLiteral("剩余天数"), 70},
         {QStringLiteral("续借"), 50}});
  case TodayList::cardsEnding:
    return numbered(
        {member, card, phone, {QStringLiteral("到期日期"), 90}, {QStringLiteral("剩余天数"), 80}});
  case TodayList::birthdays:
    return numbered({member,
                     card,
                     phone,
                     {QStringLiteral("生日"), 110},
                     {QStringLiteral("今年生日"), 80},
                     {QStringLiteral("还有"), 50},
                     {QStringLiteral("年龄"), 40}});
  }
  return {};
}

// Overdue and due-soon share LoanPresenter; the flag picks how the days column is worded.
std::unique_ptr<RowPresenter> makeTodayPresenter(TodayList list, const DeskContext &context) {
  switch (list) {
  case TodayList::overdue:
    return std::make_unique<LoanPresenter>(context, true);
  case TodayList::dueSoon:
    return std::make_unique<LoanPresenter>(context, false);
  case TodayList::cardsEnding:
    return std::make_unique<CardPresenter>(context);
  case TodayList::birthdays:
    return std::make_unique<BirthdayPresenter>(context);
  }
  return {};
}

// The record must be of the list's row type, because the cast is not checked. An unknown list
// value yields an empty map.
QMap<QString, QString> reminderValues(TodayList list, const trecordobject &record) {
  QMap<QString, QString> values;
  switch (list) {
  case TodayList::overdue:
  case TodayList::dueSoon: {
    const auto &row = static_cast<const tday_loan_row &>(record);
    values = {{QStringLiteral("姓名"), utf8(row.membername)},
              {QStringLiteral("卡号"), utf8(row.cardid)},
              {QStringLiteral("电话"), utf8(row.telnumber)},
              {QStringLiteral("书名"), utf8(row.bookname)},
              {QStringLiteral("天数"), QString::number(std::abs(row.daysOverdue))},
              {QStringLiteral("应还日期"), monthDayText(row.rtime)}};
    break;
  }
  case TodayList::cardsEnding: {
    const auto &row = static_cast<const tday_card_row &>(record);
    values = {{QStringLiteral("姓名"), utf8(row.membername)},
              {QStringLiteral("卡号"), utf8(row.cardid)},
              {QStringLiteral("电话"), utf8(row.telnumber)},
              {QStringLiteral("天数"), QString::number(std::abs(row.daysLeft))},
              {QStringLiteral("到期日期"), monthDayText(row.cardendtime)}};
    break;
  }
  case TodayList::birthdays: {
    const auto &row = static_cast<const tday_birthday_row &>(record);
    values = {{QStringLiteral("姓名"), utf8(row.membername)},
              {QStringLiteral("卡号"), utf8(row.cardid)},
              {QStringLiteral("电话"), utf8(row.telnumber)},
              {QStringLiteral("天数"), QString::number(row.daysUntil)},
              {QStringLiteral("年龄"), QString::number(row.age)},
              {QStringLiteral("生日"), monthDayText(row.nextDate)}};
    break;
  }
  }
  return values;
}

// Every occurrence of each "{key}" is replaced; placeholders with no entry in values stay in the
// text unchanged.
QString fillReminder(QString text, const QMap<QString, QString> &values) {
  for (auto value = values.constBegin(); value != values.constEnd(); ++value)
    text.replace(QLatin1Char('{') + value.key() + QLatin1Char('}'), value.value());
  return text;
}

QString lunarDateText(int month, int day, bool leap) {
  static const char *const months[] = {"正", "二", "三", "四", "五", "六",
                                       "七", "八", "九", "十", "冬", "腊"};
  static const char *const tens[] = {"初", "十", "廿"};
  static const char *const units[] = {"十", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
  // Out-of-range months or days give an empty string instead of indexing past the tables.
  if (month < 1 || month > 12 || day < 1 || day > 30) return {};
  QString dayText;
  // 10, 20 and 30 are written out because the tables would give "十十", "廿十" and an index past tens;
  // other days combine them, so 1 gives "初一" and 25 gives "廿五".
  if (day == 10)
    dayText = QStringLiteral("初十");
  else if (day == 20)
    dayText = QStringLiteral("二十");
  else if (day == 30)
    dayText = QStringLiteral("三十");
  else
    dayText = QString::fromUtf8(tens[day / 10]) + QString::fromUtf8(units[day % 10]);
  return QStringLiteral("农历") + (leap ? QStringLiteral("闰") : QString()) +
         QString::fromUtf8(months[month - 1]) + QStringLiteral("月") + dayText;
}

} // namespace desk
