// The statistics page's tables in the desk's one list model: each row of a
// StatTable becomes a record of its own (the row's cells, IID = row number
// + 1), shown through a presenter that writes counts and money as the page
// shows them and aligns figures to the right.
#pragma once

#include "statistics_report.h"
#include "table_list_model.h"

#include <memory>

namespace desk {

// A list model with the table's columns, showing no rows yet.
std::unique_ptr<TableListModel> makeStatisticsModel(const StatTable &layout,
                                                    QObject *parent = nullptr);
// Shows the table's rows in a model made for its layout.
void showStatisticsRows(TableListModel &model, const StatTable &table);

} // namespace desk
