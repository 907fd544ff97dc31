/*
 * Puts a statistics table into a TableListModel. makeStatisticsModel builds the columns and a
 * presenter that keeps the layout's column kinds, then showStatisticsRows loads each row as an
 * in-memory record. The rows must come from a table with the layout the model was made for,
 * because the presenter formats cell n with the kind of layout column n.
 */
#include "statistics_rows.h"

#include <kel_db/record.h>

namespace desk {
namespace {

class StatRowRecord : public trecordobject {
public:
  std::vector<QVariant> cells;
};

class StatRowPresenter : public RowPresenter {
public:
  explicit StatRowPresenter(std::vector<StatColumn> columns) : m_columns(std::move(columns)) {}

  std::unique_ptr<trecordobject> copy(const trecordobject &record) const override {
    return std::make_unique<StatRowRecord>(static_cast<const StatRowRecord &>(record));
  }
  // For a row that is shorter or longer than the layout, only cells within both bounds show text;
  // the rest stay empty.
  QString text(const trecordobject &record, int column) const override {
    const auto &cells = static_cast<const StatRowRecord &>(record).cells;
    if (column < 0 || std::size_t(column) >= cells.size() ||
        std::size_t(column) >= m_columns.size())
      return {};
    return statCellText(m_columns[std::size_t(column)], cells[std::size_t(column)]);
  }
  QString hint(const trecordobject &) const override { return {}; }
  RowColors colors(const trecordobject &, int row) const override {
    // Alternate rows slightly shaded, as in the other lists.
    return {row % 2 == 0 ? 0xFFFFFFu : 0xF7F3EEu, 0x000000u};
  }
  // Every kind but text is a figure and is right-aligned; columns out of range align left.
  Qt::Alignment alignment(int column) const override {
    const bool figure = column >= 0 && std::size_t(column) < m_columns.size() &&
                        m_columns[std::size_t(column)].kind != StatCellKind::text;
    return (figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
  }

private:
  std::vector<StatColumn> m_columns;
};

} // namespace

std::unique_ptr<TableListModel> makeStatisticsModel(const StatTable &layout, QObject *parent) {
  std::vector<ListColumn> columns;
  // An order value of 0 makes clickHeader ignore these headers, and no column is hidden.
  for (const StatColumn &column : layout.columns)
    columns.push_back({column.header, column.width, 0, false});
  return std::make_unique<TableListModel>(
      std::move(columns), std::make_unique<StatRowPresenter>(layout.columns), parent);
}

void showStatisticsRows(TableListModel &model, const StatTable &table) {
  std::vector<std::unique_ptr<trecordobject>> records;
  records.reserve(table.rows.size());
  for (const auto &row : table.rows) {
    auto record = std::make_unique<StatRowRecord>();
    // IIDs run 1, 2, 3 and so on in row order, so selections and checks refer to row positions.
    record->IID = std::int64_t(records.size()) + 1;
    record->cells = row;
    records.push_back(std::move(record));
  }
  model.setRecords(std::move(records));
}

} // namespace desk
