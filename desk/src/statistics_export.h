// Exports of the statistics page's tables: a workbook (.xlsx, one sheet per
// table named after it, a bold header row of the Chinese column titles,
// counts as numbers, money as yuan numbers shown with two decimals) and a
// CSV file of one table (UTF-8 with a byte order mark, which spreadsheet
// programs need to read Chinese, a header line, money as yuan with two
// decimals, lines ending in CR LF). Each file is written under a temporary
// name beside the target and renamed only when complete.
#pragma once

#include "statistics_report.h"

#include <QString>

#include <vector>

namespace desk {

// false when the file could not be written; the reason goes to the log.
bool writeStatisticsXlsx(const std::vector<const StatTable *> &tables, const QString &fileName);
bool writeStatisticsCsv(const StatTable &table, const QString &fileName);

} // namespace desk
