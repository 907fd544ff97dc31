/*
 * Builds each section of the statistics page from one query on the shared database connection.
 * loadStatSection takes the section's empty table from statTableLayout and runs the matching
 * tlibraryStatistics call. Only on a return of 1 does it pass the rows to a fill helper, which
 * appends table rows and, for charted sections, builds the StatChart. Any other return clears the
 * rows and chart and sets a Chinese failure text. Cells hold raw numbers (qint64 counts, money in
 * tenths), and statCellText formats them by the column kinds set in statTableLayout, so each fill
 * helper must push cells in that layout's column order.
 */
#include "statistics_report.h"

#include <kel_common/log.h>
#include <kel_datetime/datetime.h>
#include <orlix_db/shared_connection.h>

#include <map>

namespace desk {
namespace {

using orlix_stats::MoneyKind;

// The month is zero-padded to two digits, so the labels of one year sort as text in calendar
// order.
QString monthLabel(int year, int month) {
  return QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

QString fromUtf8(const std::string &text) {
  return QString::fromStdString(text);
}

// Indexed by weekday - 1, so the query's weekday 1 gives 星期一 and 7 gives 星期日.
const QString kWeekdays[] = {QStringLiteral("星期一"), QStringLiteral("星期二"),
                             QStringLiteral("星期三"), QStringLiteral("星期四"),
                             QStringLiteral("星期五"), QStringLiteral("星期六"),
                             QStringLiteral("星期日")};

StatColumn text(const char *header, int width) {
  return {QString::fromUtf8(header), StatCellKind::text, width};
}
// Count columns are 90 wide unless the layout gives another width.
StatColumn count(const char *header, int width = 90) {
  return {QString::fromUtf8(header), StatCellKind::count, width};
}

// A month under its bar: short enough that twelve bars keep their labels whole.
QString barMonthLabel(int year, int month) {
  // year % 100 is zero-padded too, so a year whose last two digits are 05 shows "05", not "5".
  return QStringLiteral("%1/%2")
      .arg(year % 100, 2, 10, QLatin1Char('0'))
      .arg(month, 2, 10, QLatin1Char('0'));
}

// One bar per month (or weekday) with its count: table and chart together.
void addCountBar(StatSectionResult &result, const QString &label, qint64 value,
                 const QString &barLabel) {
  // The table row has two cells, label and count, matching the month and weekday layouts.
  result.table.rows.push_back({label, value});
  // result.chart must already hold a chart with at least one series; callers set it with barChart
  // first, and every bar goes to that first series.
  result.chart->categories << barLabel;
  result.chart->series.front().second.push_back(double(value));
}

// One empty series, with 次数 as the default axis title that fillMonthCounts may replace.
StatChart barChart(const QString &title, const QString &seriesName) {
  StatChart chart;
  chart.title = title;
  chart.series.push_back({seriesName, {}});
  chart.valueTitle = QStringLiteral("次数");
  return chart;
}

void fillMonthCounts(StatSectionResult &result, const std::vector<orlix_stats::MonthCount> &months,
                     const QString &seriesName, const QString &valueTitle) {
  result.chart = barChart(result.table.title, seriesName);
  // The active-members section counts people, so its axis title differs from barChart's default.
  result.chart->valueTitle = valueTitle;
  for (const auto &month : months)
    addCountBar(result, monthLabel(month.year, month.month), month.count,
                barMonthLabel(month.year, month.month));
}

// Ranked rows put the rank first and the lendings last, matching the five 借阅排行 columns; unranked
// rows are the three 从未借出 columns.
void fillBooks(StatSectionResult &result, const std::vector<orlix_stats::BookCount> &books,
               bool ranked) {
  qint64 rank = 0;
  for (const auto &book : books) {
    std::vector<QVariant> row;
    // The rank starts at 1 and follows the query's order.
    if (ranked) row.push_back(++rank);
    row.insert(row.end(), {fromUtf8(book.libiid), fromUtf8(book.title), fromUtf8(book.isbn)});
    if (ranked) row.push_back(qint64(book.lendings));
    result.table.rows.push_back(std::move(row));
  }
}

// Members are ranked 1, 2, 3… in the order the query returns them.
void fillMembers(StatSectionResult &result, const std::vector<orlix_stats::MemberCount> &members) {
  qint64 rank = 0;
  for (const auto &member : members)
    result.table.rows.push_back(
        {++rank, fromUtf8(member.name), fromUtf8(member.cardid), qint64(member.lendings)});
}

QString moneyTypeName(const orlix_stats::MoneyRow &row) {
  if (!row.typeName.empty()) return fromUtf8(row.typeName);
  // Without a type name, a charge shows 未知卡类型 and any other kind shows 消费.
  return row.kind == MoneyKind::charge ? QStringLiteral("<未知卡类型>") : QStringLiteral("消费");
}

QString moneyKindName(MoneyKind kind) {
  // Every kind other than charge is named 消费.
  return kind == MoneyKind::charge ? QStringLiteral("充值") : QStringLiteral("消费");
}

// The table lists every month's rows and then the totals of each kind; the
// chart stacks one series per kind and type over the period's months.
void fillMoney(StatSectionResult &result, const std::vector<orlix_stats::MoneyRow> &rows,
               const orlix_stats::Period &period) {
  StatChart chart;
  chart.title = result.table.title;
  chart.stacked = true;
  chart.valueTitle = QStringLiteral("金额(元)");
  // The chart's months run from the period's first month to its last, inclusive.
  std::vector<std::pair<int, int>> months;
  const TDateTime from(period.from), to(period.to);
  // Months are counted as year * 12 + month - 1. For example, month 11 of year Y through month 2
  // of year Y+1 gives four indexes, which decode through index / 12 and index % 12 + 1 to months
  // 11, 12, 1 and 2.
  for (int index = int(from.year()) * 12 + int(from.month()) - 1;
       index <= int(to.year()) * 12 + int(to.month()) - 1; ++index) {
    months.push_back({index / 12, index % 12 + 1});
    chart.categories << monthLabel(index / 12, index % 12 + 1);
  }
  // A series is keyed by kind and type, so a charge and a consumption with the same type ID get
  // separate series.
  std::map<std::pair<int, qint64>, std::size_t> seriesOf; // (kind, type) -> series
  // std::map visits kinds in ascending numeric order, which fixes the order of the 合计 rows.
  std::map<int, std::pair<qint64, qint64>> totals;        // kind -> (rows, tenths)
  for (const auto &row : rows) {
    // One table row per query row, in the query's order, with money left in tenths.
    result.table.rows.push_back({monthLabel(row.year, row.month), moneyKindName(row.kind),
                                 moneyTypeName(row), qint64(row.rows), qint64(row.tenths)});
    auto &total = totals[int(row.kind)];
    total.first += row.rows;
    total.second += row.tenths;
    const std::pair<int, qint64> key{int(row.kind), row.typeIID};
    if (!seriesOf.count(key)) {
      // The first row of a new key appends a series holding one zero per month of the period.
      seriesOf[key] = chart.series.size();
      chart.series.push_back({moneyKindName(row.kind) + QStringLiteral("·") + moneyTypeName(row),
                              std::vector<double>(months.size(), 0.0)});
    }
    // A linear search finds the row's month. A row dated outside the period's months adds to no
    // bar, yet it still appears in the table and the totals.
    for (std::size_t month = 0; month < months.size(); ++month)
      if (months[month] == std::make_pair(row.year, row.month))
        chart.series[seriesOf[key]].second[month] += orlix_stats::yuanOf(row.tenths);
  }
  for (const auto &[kind, total] : totals)
    result.table.rows.push_back({QStringLiteral("合计"), moneyKindName(MoneyKind(kind)), QString(),
                                 total.first, total.second});
  result.chart = std::move(chart);
}

// A row with folderIID 0 holds the books not in any subfolder; atTopLevel decides whether it is
// labelled 未分类 or 直接在本分类.
void fillStock(StatSectionResult &result, const std::vector<orlix_stats::StockRow> &rows,
               bool atTopLevel) {
  StatChart chart;
  chart.title = result.table.title;
  chart.stacked = true;
  chart.valueTitle = QStringLiteral("册数");
  // Each row adds one category and one value to both series, which keeps all three lists the same
  // length for the stacked bars.
  chart.series = {{QStringLiteral("借出"), {}}, {QStringLiteral("在架"), {}}};
  for (const auto &row : rows) {
    const QString name = row.folderIID != 0 ? fromUtf8(row.name)
                         : atTopLevel       ? QStringLiteral("(未分类)")
                                            : QStringLiteral("(直接在本分类)");
    result.table.rows.push_back({name, qint64(row.books), qint64(row.lent), qint64(row.onShelf())});
    chart.categories << name;
    chart.series[0].second.push_back(double(row.lent));
    chart.series[1].second.push_back(double(row.onShelf()));
  }
  result.chart = std::move(chart);
}

QString failureFor(int code) {
  // A null error text is logged as an empty string.
  KEL_Log_Error("statistics failed: %d %s", code,
                getLastErrorText() != nullptr ? getLastErrorText() : "");
  // Code -2 means the chosen category is gone; every other code, including -1, gets the
  // database-read message.
  return code == -2 ? QStringLiteral("所选分类已不存在，请重新选择分类后再统计。")
                    : QStringLiteral("统计时读取数据库失败，请稍后按“统计”重试；"
                                     "若仍失败，请检查数据库文件。");
}

} // namespace

QString yuanText(qint64 tenths) {
  // Two decimals are printed even though tenths need only one, the same form the exports use.
  return QString::number(orlix_stats::yuanOf(tenths), 'f', 2);
}

QString statCellText(const StatColumn &column, const QVariant &cell) {
  switch (column.kind) {
  case StatCellKind::money:
    // Money cells are qint64 tenths, so the conversion goes through toLongLong before yuanText.
    return yuanText(cell.toLongLong());
  case StatCellKind::count:
    return QString::number(cell.toLongLong());
  case StatCellKind::text:
    break;
  }
  // Text cells, and any kind not handled above, show the QVariant's own string form.
  return cell.toString();
}

StatTable statTableLayout(StatSection section) {
  StatTable table;
  switch (section) {
  case StatSection::lendingsPerMonth:
    table = {QStringLiteral("每月借阅"), {text("月份", 100), count("借阅次数")}, {}};
    break;
  case StatSection::lendingsPerWeekday:
    table = {QStringLiteral("每周借阅"), {text("星期", 100), count("借阅次数")}, {}};
    break;
  case StatSection::mostLentBooks:
    table = {QStringLiteral("借阅排行"),
             {count("排名", 50), text("馆内编号", 110), text("书名", 260), text("ISBN", 140),
              count("借阅次数")},
             {}};
    break;
  case StatSection::neverLentBooks:
    table = {QStringLiteral("从未借出"),
             {text("馆内编号", 110), text("书名", 300), text("ISBN", 140)},
             {}};
    break;
  case StatSection::mostActiveMembers:
    table = {QStringLiteral("活跃会员排行"),
             {count("排名", 50), text("姓名", 140), text("会员卡号", 120), count("借阅次数")},
             {}};
    break;
  case StatSection::activeMembersPerMonth:
    table = {QStringLiteral("每月活跃会员"), {text("月份", 100), count("活跃会员数", 100)}, {}};
    break;
  // This is the only money column; it is built directly because the text and count helpers cannot
  // give that kind.
  case StatSection::money:
    table = {QStringLiteral("收支"),
             {text("月份", 90),
              text("类别", 60),
              text("类型", 140),
              count("笔数", 60),
              {QStringLiteral("金额(元)"), StatCellKind::money, 100}},
             {}};
    break;
  case StatSection::stock:
    table = {QStringLiteral("馆藏分类"),
             {text("分类", 180), count("藏书(册)"), count("借出"), count("在架")},
             {}};
    break;
  }
  return table;
}

// The three ranked or listed book and member sections are tables only; loadStatSection never sets
// a chart for them.
bool statSectionHasChart(StatSection section) {
  return section != StatSection::mostLentBooks && section != StatSection::neverLentBooks &&
         section != StatSection::mostActiveMembers;
}

bool loadStatCategories(std::vector<orlix_stats::Category> &categories) {
  // Only a return of exactly 1 counts as success.
  return orlix_stats::statisticsCategories(orlix_current_db(), categories) == 1;
}

StatSectionResult loadStatSection(StatSection section, const orlix_stats::Period &period,
                                  std::int64_t categoryIID) {
  StatSectionResult result;
  result.table = statTableLayout(section);
  // One statistics object is bound to the shared connection, the period and the category for
  // whichever query the switch picks.
  orlix_stats::tlibraryStatistics statistics(orlix_current_db(), period, categoryIID);
  // The code starts at -1, so a section the switch does not handle ends as a failure with the
  // database message.
  int code = -1;
  switch (section) {
  case StatSection::lendingsPerMonth:
  case StatSection::activeMembersPerMonth: {
    std::vector<orlix_stats::MonthCount> months;
    const bool lendings = section == StatSection::lendingsPerMonth;
    code =
        lendings ? statistics.lendingsPerMonth(months) : statistics.activeMembersPerMonth(months);
    if (code == 1)
      fillMonthCounts(result, months,
                      lendings ? QStringLiteral("借阅次数") : QStringLiteral("会员数"),
                      lendings ? QStringLiteral("次数") : QStringLiteral("人数"));
    break;
  }
  case StatSection::lendingsPerWeekday: {
    std::vector<orlix_stats::WeekdayCount> days;
    code = statistics.lendingsPerWeekday(days);
    if (code == 1) {
      result.chart = barChart(result.table.title, QStringLiteral("借阅次数"));
      for (const auto &day : days)
        addCountBar(result, kWeekdays[day.weekday - 1], day.count, kWeekdays[day.weekday - 1]);
    }
    break;
  }
  case StatSection::mostLentBooks:
  case StatSection::neverLentBooks: {
    std::vector<orlix_stats::BookCount> books;
    const bool ranked = section == StatSection::mostLentBooks;
    code = ranked ? statistics.mostLentBooks(books) : statistics.neverLentBooks(books);
    if (code == 1) fillBooks(result, books, ranked);
    break;
  }
  case StatSection::mostActiveMembers: {
    std::vector<orlix_stats::MemberCount> members;
    code = statistics.mostActiveMembers(members);
    if (code == 1) fillMembers(result, members);
    break;
  }
  case StatSection::money: {
    std::vector<orlix_stats::MoneyRow> rows;
    code = statistics.moneyPerMonth(rows);
    if (code == 1) fillMoney(result, rows, period);
    break;
  }
  case StatSection::stock: {
    std::vector<orlix_stats::StockRow> rows;
    code = statistics.stockByCategory(rows);
    // A category ID of zero or below means no category was chosen, so the stock rows are the top
    // level.
    if (code == 1) fillStock(result, rows, categoryIID <= 0);
    break;
  }
  }
  result.ok = code == 1;
  if (!result.ok) {
    // Partial rows and the chart are dropped, but the layout's title and columns stay, so the page
    // can still show empty headers.
    result.table.rows.clear();
    result.chart.reset();
    result.failure = failureFor(code);
  }
  return result;
}

} // namespace desk
