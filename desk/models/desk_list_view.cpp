/*
 * Shows a TableListModel as a read-only table of fixed-height rows with whole-row, multiple
 * selection. Header clicks go to the model's clickHeader, and the sort arrow is then redrawn from
 * the model's own sort state. setListModel must be called before anything is wired. It applies the
 * columns' widths and hidden flags and allows dragging only when the model offers a MIME type. It
 * also turns current-row changes into focusedRowChanged and re-syncs the arrow on each model
 * reset. Until then m_model stays null, header clicks only clear the arrow, and selectedIIDs
 * returns nothing.
 */
#include "desk_list_view.h"

#include "table_list_model.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <algorithm>

namespace desk {

DeskListView::DeskListView(QWidget *parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(true);
  setWordWrap(false);
  setAlternatingRowColors(false);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  // Users can't resize rows; every row takes the model's kRowHeight.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(TableListModel::kRowHeight);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setSortIndicatorShown(true);
  // Syncing after the model has handled the click makes the arrow show the model's sort, even when
  // the model refused the column and kept its old sort.
  connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
    if (m_model) m_model->clickHeader(column);
    syncSortIndicator();
  });
}

void DeskListView::setListModel(TableListModel *model) {
  m_model = model;
  setModel(model);
  const auto &columns = model->columns();
  for (int column = 0; column < int(columns.size()); ++column) {
    if (columns[std::size_t(column)].width > 0)
      setColumnWidth(column, columns[std::size_t(column)].width);
    setColumnHidden(column, columns[std::size_t(column)].hidden);
  }
  // Dragging is offered only when the model has a drag MIME type, and the view is only ever a drag
  // source, never a drop target.
  setDragEnabled(!model->mimeTypes().isEmpty());
  setDragDropMode(model->mimeTypes().isEmpty() ? NoDragDrop : DragOnly);
  setDefaultDropAction(Qt::MoveAction);
  syncSortIndicator();
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current) {
            Q_EMIT focusedRowChanged(current.isValid() ? current.row() : -1);
          });
  connect(model, &QAbstractItemModel::modelReset, this, &DeskListView::syncSortIndicator);
}

// Example: a column that starts at 300 pixels and is 100 wide needs 400 pixels, plus both frame
// edges and the vertical scroll bar's width, plus the row header's width when it is shown.
int DeskListView::widthToShowColumn(int column) const {
  const QHeaderView *columns = horizontalHeader();
  int width = columns->sectionPosition(column) + columns->sectionSize(column);
  if (!verticalHeader()->isHidden()) width += verticalHeader()->sizeHint().width();
  return width + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void DeskListView::syncSortIndicator() {
  if (!m_model || m_model->sortColumn() < 0) {
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    return;
  }
  // Qt's styles point the arrow down for ascending; the desk's users expect
  // the desktop convention of an arrow pointing up for ascending.
  horizontalHeader()->setSortIndicator(
      m_model->sortColumn(), m_model->sortDescending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

int DeskListView::focusedRow() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? current.row() : -1;
}

void DeskListView::focusRow(int row) {
  if (!m_model || row < 0 || row >= m_model->rowCount()) return;
  const QModelIndex target = m_model->index(row, 0);
  // ClearAndSelect with Rows drops any earlier multi-selection and selects the whole target row.
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                QItemSelectionModel::Rows);
  scrollTo(target);
}

std::vector<std::int64_t> DeskListView::selectedIIDs() const {
  std::vector<std::int64_t> iids;
  if (!m_model || focusedRow() < 0) return iids;
  std::vector<int> rows;
  for (const QModelIndex &index : selectionModel()->selectedRows())
    rows.push_back(index.row());
  // selectedRows gives no guaranteed order, so the rows are sorted to return the IIDs from top to
  // bottom.
  std::sort(rows.begin(), rows.end());
  for (int row : rows)
    iids.push_back(m_model->iidAt(row));
  return iids;
}

void DeskListView::stretchLastColumn(bool stretch) {
  horizontalHeader()->setStretchLastSection(stretch);
}

} // namespace desk
