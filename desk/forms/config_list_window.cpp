/*
 * Implements the shared list window for configuration records and its list frame. The frame
 * forwards table creation and the query to lambdas that call the window's pure virtual createTable
 * and applyQuery. Each subclass therefore supplies its table while the frame does the loading and
 * sorting. closedTable serves writes: it empties the model and closes the open table, and updatedb
 * reloads it afterwards. Deletion checks whether records are in use, asks, closes the table,
 * deletes, reloads and only then reports.
 */
#include "config_list_window.h"

#include "desk_context.h"
#include "desk_list_view.h"
#include "message_boxes.h"
#include "status_log.h"

#include <kel_db/table_interface.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

ConfigListFrame::ConfigListFrame(DeskContext &context, std::vector<ListColumn> columns,
                                 std::unique_ptr<RowPresenter> presenter, const char *reload,
                                 const char *headerClick, const char *clickBlock,
                                 std::function<ttable_interface *()> create,
                                 std::function<void(ttable_interface *)> query, QWidget *parent)
    : RecordViewFrame(context, std::move(columns), std::move(presenter),
                      {reload, headerClick, clickBlock}, parent),
      m_create(std::move(create)), m_query(std::move(query)) {
  // Until a header is clicked the table's own order (ascending IID) holds.
  setSortState(-1, 0, 1);
}

ConfigListWindow::ConfigListWindow(DeskContext &context, ConfigKind kind, Texts texts,
                                   std::vector<ListColumn> columns,
                                   std::unique_ptr<RowPresenter> presenter, QWidget *parent)
    : QDialog(parent), m_context(context), m_kind(kind), m_texts(std::move(texts)),
      m_frame(new ConfigListFrame(
          context, std::move(columns), std::move(presenter), m_texts.reload, m_texts.headerClick,
          m_texts.clickBlock, [this] { return createTable(); },
          [this](ttable_interface *table) { applyQuery(table); }, this)),
      m_right(new QHBoxLayout), m_delete(new QPushButton(QStringLiteral("删除所选"), this)),
      m_invert(new QPushButton(QStringLiteral("反选"), this)),
      m_selectAll(new QPushButton(QStringLiteral("全选"), this)),
      m_add(new QPushButton(m_texts.addCaption, this)),
      m_edit(new QPushButton(QStringLiteral("编辑"), this)),
      m_close(new QPushButton(QStringLiteral("关闭"), this)) {
  setWindowTitle(m_texts.title);
  // A stray Enter (a scanner's) must never delete or add anything.
  for (QPushButton *button : {m_delete, m_invert, m_selectAll, m_add, m_edit, m_close})
    button->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_delete);
  buttons->addWidget(m_invert);
  buttons->addWidget(m_selectAll);
  buttons->addStretch(1);
  buttons->addLayout(m_right);
  buttons->addWidget(m_add);
  buttons->addWidget(m_edit);
  buttons->addWidget(m_close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_frame, 1);
  layout->addLayout(buttons);
  m_frame->list()->stretchLastColumn(true);
  resize(820, 460);

  connect(m_delete, &QPushButton::clicked, this, &ConfigListWindow::deleteSelected);
  connect(m_invert, &QPushButton::clicked, this, &ConfigListWindow::invertSelection);
  connect(m_selectAll, &QPushButton::clicked, m_frame->list(), &QTableView::selectAll);
  // table() is null when the frame holds no open table; the add button then does nothing.
  connect(m_add, &QPushButton::clicked, this, [this] {
    if (table()) addRecord();
  });
  connect(m_edit, &QPushButton::clicked, this, &ConfigListWindow::editFocused);
  connect(m_frame->list(), &QTableView::doubleClicked, this, &ConfigListWindow::editFocused);
  connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

void ConfigListWindow::updatedb() {
  m_frame->doinit();
}

long ConfigListWindow::listSortType() const {
  // A header click sets 1 (descending) or 2 (ascending, as any value but 1).
  return m_frame->orderValue() > 0 ? long(sortType()) : long(KEL_SORT_ASC);
}

ttable_interface *ConfigListWindow::closedTable() {
  // Rows are cleared before the table closes, so the view never shows rows whose table is closed;
  // updatedb brings them back.
  m_frame->model()->clearRows();
  if (ttable_interface *opened = table()) {
    opened->close();
    return opened;
  }
  return nullptr;
}

void ConfigListWindow::editFocused() {
  const int row = m_frame->list()->focusedRow();
  // A negative row means no row has focus. A row without a record is skipped as well.
  if (row < 0) return;
  if (const trecordobject *record = m_frame->model()->recordAt(row)) {
    editRecord(*record);
    // The list reloads after the editor returns, whether or not anything was saved.
    updatedb();
  }
}

void ConfigListWindow::invertSelection() {
  DeskListView *list = m_frame->list();
  QItemSelectionModel *selection = list->selectionModel();
  const QAbstractItemModel *model = list->model();
  const int rows = model->rowCount();
  if (rows == 0) return;
  // The range spans every column, so Toggle flips whole rows. Example: with rows 1 and 3 of 4
  // selected, rows 0 and 2 end up selected.
  const QItemSelection all(model->index(0, 0), model->index(rows - 1, model->columnCount() - 1));
  selection->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void ConfigListWindow::deleteSelected() {
  const std::vector<std::int64_t> iids = m_frame->getselectedIIDs();
  if (iids.empty()) return;
  // The in-use check runs before the question, so the user is never asked about a deletion that
  // would be refused. An empty text means that no record is in use.
  const QString inUse = configInUseText(configRecordsInUse(m_kind, iids, m_context.now()));
  if (!inUse.isEmpty()) {
    showMessage(this, inUse);
    return;
  }
  if (askQuestion(this, QStringLiteral("确认"), m_texts.deleteQuestion,
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The list's table is closed before the deletion writes; the returned pointer is not needed
  // here.
  closedTable();
  // The deletion returns its own in-use list. The branches below take that list first, then treat
  // a result of 0 or less as a failure, and otherwise log the count. Example: 3 records deleted
  // logs the deleted text with %1 = 3.
  const ConfigDeletion deletion = deleteConfigRecords(m_kind, iids, m_context.now());
  // The list shows what the table holds now before anything is said.
  updatedb();
  if (!deletion.inUse.isEmpty())
    showMessage(this, configInUseText(deletion.inUse));
  else if (deletion.result <= 0)
    app_status_refused(m_texts.deleteFailed, LibraryOperation::DeleteRecords, deletion.failure, 1);
  else
    app_status_log(m_texts.deleted.arg(deletion.result), false, 0);
}

} // namespace desk
