/*
 * Drives a list frame's load cycle. A subclass supplies the table through createTable and its
 * query through applyQuery; updatedb then closes, resets, re-queries and opens that table, resizes
 * the TableListModel and restores the focused row. doinitDeferred and markStale leave the rows
 * unread instead, and rowCount asks the engine for a count that is cached until the next updatedb.
 * A header click stores the order and sort values and reloads.
 */
#include "record_view_frame.h"

#include "desk_list_view.h"
#include "message_boxes.h"

#include <kel_common/log.h>
#include <kel_db/table.h>
#include <kel_db/table_interface.h>

#include <QVBoxLayout>

#include <algorithm>

namespace desk {

RecordViewFrame::RecordViewFrame(DeskContext &context, std::vector<ListColumn> columns,
                                 std::unique_ptr<RowPresenter> presenter, Names names,
                                 QWidget *parent)
    : QWidget(parent), m_context(context),
      m_model(new TableListModel(std::move(columns), std::move(presenter), this)),
      m_list(new DeskListView(this)), m_layout(new QVBoxLayout(this)), m_names(names) {
  m_list->setListModel(m_model);
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->addWidget(m_list, 1);
  // The model reports a header click as an order value and a sort type; both are stored before
  // updatedb so that applyQuery passes them to the table.
  connect(m_model, &TableListModel::sortRequested, this, [this](int orderValue, int sortType) {
    KEL_Log_FormatPush(1);
    KEL_Log_BeginTickCount();
    KEL_Log_Info(m_names.headerClick, m_model->sortColumn());
    m_orderIndex = orderValue;
    m_sortDesc = sortType;
    updatedb();
    KEL_Log_EndTickCount(m_names.clickBlock, true);
    KEL_Log_FormatPop(1);
  });
}

RecordViewFrame::~RecordViewFrame() {
  // The model is a child object, and QWidget's destructor deletes it only after m_table has been
  // released, so it is detached from the table first.
  m_model->setTable(nullptr);
}

void RecordViewFrame::setSortState(int column, int orderValue, int sortType) {
  // Only sort type 1 marks the header as descending. The stored values take effect at the next
  // reload, since nothing is reloaded here.
  m_model->setSort(column, sortType == 1);
  m_orderIndex = orderValue;
  m_sortDesc = sortType;
}

void RecordViewFrame::doinit() {
  resetFilters();
  prepare();
  updatedb();
}

void RecordViewFrame::doinitDeferred() {
  resetFilters();
  prepare();
  m_deferred = true;
  m_deferredCount = -1;
}

void RecordViewFrame::markStale() {
  if (!m_table) return;
  m_model->clearRows();
  m_table->close();
  m_deferred = true;
  m_deferredCount = -1;
}

void RecordViewFrame::prepare() {
  // Once the table exists this does nothing, so doinit and doinitDeferred can run again without
  // replacing the table.
  if (m_table) return;
  m_table.take(createTable());
  m_model->setTable(m_table.get());
}

std::int64_t RecordViewFrame::rowCount() {
  if (!m_deferred) return m_model->rowCount();
  // Counted once per deferred period: doinitDeferred and markStale set -1, and the count stays
  // until updatedb clears m_deferred. A table that is not a ttable gives 0, and that 0 is not
  // cached.
  if (m_deferredCount < 0) {
    ttable_interface *counted = m_table.get();
    auto *table = dynamic_cast<ttable *>(counted);
    if (!table) return 0;
    // The table is re-queried with the current filters so that countRows counts what updatedb
    // would list; a negative count becomes 0.
    counted->close();
    counted->reset();
    applyQuery(counted);
    m_deferredCount = std::max<std::int64_t>(table->countRows(), 0);
  }
  return m_deferredCount;
}

std::vector<std::int64_t> RecordViewFrame::getselectedIIDs() const {
  return m_list->selectedIIDs();
}

void RecordViewFrame::updatedb() {
  m_deferred = false;
  KEL_Log_FormatPush(1);
  KEL_Log_Info("%s", m_names.reload);
  if (m_table) {
    // The focused index is kept, not the record. After the reload the same index is focused,
    // clamped to the last row: row 7 of a list that is now 5 rows long becomes row 4.
    const int remembered = m_list->focusedRow();
    m_model->clearRows();
    ttable_interface *opened = m_table.get();
    opened->close();
    opened->reset();
    applyQuery(opened);
    const int count = opened->open();
    // A negative count from open means failure. The rows stay cleared, and OnDBUpdateed is still
    // emitted below.
    if (count < 0) {
      showMessage(this, QStringLiteral("Open Data failed."));
    } else {
      m_model->resetRows(count);
      KEL_Log_Info("tmainf.update_notifysource_db(),rootnodecount:%d", m_model->rowCount());
      const int rows = m_model->rowCount();
      // m_focusChanging blocks a nested focus restore while focusRow runs.
      if (rows > 0 && remembered >= 0 && !m_focusChanging) {
        m_focusChanging = true;
        m_list->focusRow(std::min(remembered, rows - 1));
        m_focusChanging = false;
      }
    }
  }
  Q_EMIT OnDBUpdateed();
  KEL_Log_FormatPop(1);
}

} // namespace desk
