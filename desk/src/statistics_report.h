// The statistics page's content, section by section: each section asks the
// library database for one statistic of a period (and category) and turns it
// into a table with Chinese headers and, where it has one, a bar chart. The
// cells keep their numbers (counts, money in tenths of a yuan), so that the
// list shows them as text and the exports write them as numbers.
#pragma once

#include <orlix_db/statistics.h>

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace desk {

enum class StatCellKind {
  text,
  count, // a whole number
  money, // tenths of a yuan, shown and exported as yuan with two decimals
};

struct StatColumn {
  QString header;
  StatCellKind kind = StatCellKind::text;
  int width = 0;
};

// A cell is a QString (text) or a qint64 (count or money).
struct StatTable {
  QString title; // also the sheet's name in the workbook
  std::vector<StatColumn> columns;
  std::vector<std::vector<QVariant>> rows;
};

// "123.40" for 1234 tenths.
QString yuanText(qint64 tenths);
// A cell as the list shows it.
QString statCellText(const StatColumn &column, const QVariant &cell);

struct StatChart {
  QString title;
  QStringList categories; // the bars' labels along the axis
  std::vector<std::pair<QString, std::vector<double>>> series;
  bool stacked = false;
  QString valueTitle;
};

enum class StatSection {
  lendingsPerMonth,
  lendingsPerWeekday,
  mostLentBooks,
  neverLentBooks,
  mostActiveMembers,
  activeMembersPerMonth,
  money,
  stock,
};
inline constexpr StatSection kAllStatSections[] = {StatSection::lendingsPerMonth,
                                                   StatSection::lendingsPerWeekday,
                                                   StatSection::mostLentBooks,
                                                   StatSection::neverLentBooks,
                                                   StatSection::mostActiveMembers,
                                                   StatSection::activeMembersPerMonth,
                                                   StatSection::money,
                                                   StatSection::stock};

// The empty table of a section: its title and columns.
StatTable statTableLayout(StatSection section);
// Whether the section has a chart.
bool statSectionHasChart(StatSection section);

struct StatSectionResult {
  bool ok = false;
  QString failure; // what the librarian reads when !ok
  StatTable table;
  std::optional<StatChart> chart;
};

// The category folders for the chooser, on the shared connection; false when
// they could not be read.
bool loadStatCategories(std::vector<orlix_stats::Category> &categories);

// Reads one section on the shared connection.
StatSectionResult loadStatSection(StatSection section, const orlix_stats::Period &period,
                                  std::int64_t categoryIID);

} // namespace desk
