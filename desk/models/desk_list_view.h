// DeskListView: the table view every list of the desk shows its
// TableListModel in: fixed 30-pixel rows, whole-row and multiple selection,
// grid lines, hints, the columns' widths and hidden columns, and header
// clicks that go to the model's sort (the indicator follows the model).
#pragma once

#include <QTableView>

#include <cstdint>
#include <vector>

namespace desk {

class TableListModel;

class DeskListView : public QTableView {
  Q_OBJECT
public:
  explicit DeskListView(QWidget *parent = nullptr);

  void setListModel(TableListModel *model);
  TableListModel *listModel() const { return m_model; }

  // The focused (current) row, or -1.
  int focusedRow() const;
  // Makes the row current and the only selected one (ignored outside the list).
  void focusRow(int row);
  // IIDs of the selected rows in row order; empty without a focused row.
  std::vector<std::int64_t> selectedIIDs() const;
  // The width the view needs to show the columns up to and including column
  // without scrolling sideways (frame, row header and scroll bar included).
  int widthToShowColumn(int column) const;
  // Makes the last column take the remaining width.
  void stretchLastColumn(bool stretch);

Q_SIGNALS:
  // The current row changed (-1: none).
  void focusedRowChanged(int row);

private:
  void syncSortIndicator();

  TableListModel *m_model = nullptr;
};

} // namespace desk
