/*
 * Implements the member product (deposit) management window and its list frame. On each load the
 * frame applies its order column, sort direction and the search frame's filter to the deposits
 * table. The window reloads the list whenever the search text changes. Edits run tfrmEditDeposit
 * with saveDepositRecord as its save and reload only when the editor was accepted. Deletion asks
 * first, logs one line for each record it could describe, and then reloads.
 */
#include "deposit_view_form.h"

#include "account_rows.h"
#include "deposit_editor.h"
#include "desk_context.h"
#include "desk_list_view.h"
#include "library_access.h"
#include "message_boxes.h"
#include "record_saves.h"
#include "record_texts.h"
#include "search_frame.h"
#include "status_log.h"
#include "text_format.h"

#include <kel_db/ref.h>
#include <orlix_db/deposit.h>

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TdepositListFrame::TdepositListFrame(DeskContext &context, TsearchFrame *search, QWidget *parent)
    : RecordViewFrame(context, depositColumns(), makeDepositPresenter(context),
                      {"TfrmdepositViewf.updatedb",
                       "Tmainf.depositsvtHeaderClick():click column:%d", "depositsvtHeaderClick"},
                      parent),
      m_search(search) {
  // The table's own order until a header is clicked, newest first.
  setSortState(-1, 0, 1);
  list()->stretchLastColumn(true);
}

ttable_interface *TdepositListFrame::createTable() {
  return create_com_deposittable_obj();
}

void TdepositListFrame::applyQuery(ttable_interface *table) {
  auto *deposits = static_cast<tdepositTable_interface *>(table);
  deposits->setOrderBy(m_orderIndex);
  deposits->setSortType(m_sortDesc);
  const QByteArray text = m_search->filterText().toUtf8();
  // An empty filter is passed as a null pointer rather than as an empty string.
  deposits->setSearchText(text.isEmpty() ? nullptr : text.constData());
}

TfrmdepositViewf::TfrmdepositViewf(DeskContext &context, QWidget *parent)
    : ChainDialog(context, false, parent),
      m_search(new TsearchFrame(context.searchIntervalMs, this)),
      m_list(new TdepositListFrame(context, m_search, this)) {
  setWindowTitle(QStringLiteral("会员活动管理"));
  setObjectName(QStringLiteral("frmdepositViewf"));
  QPushButton *remove = chainButton(QStringLiteral("删除所选"), "delete");
  QPushButton *invert = chainButton(QStringLiteral("反选"), "invert");
  QPushButton *all = chainButton(QStringLiteral("全选"), "selectAll");
  QPushButton *edit = chainButton(QStringLiteral("编辑"), "edit");
  QPushButton *close = chainButton(QStringLiteral("关闭"), "close");
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(remove);
  buttons->addWidget(invert);
  buttons->addWidget(all);
  buttons->addStretch(1);
  buttons->addWidget(edit);
  buttons->addWidget(close);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_search);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  resize(760, 480);

  connect(m_search, &TsearchFrame::OnSearchTextChanged, this, &TfrmdepositViewf::updatedb);
  connect(remove, &QPushButton::clicked, this, &TfrmdepositViewf::deleteSelected);
  connect(invert, &QPushButton::clicked, this, &TfrmdepositViewf::invertSelection);
  connect(all, &QPushButton::clicked, this, &TfrmdepositViewf::selectAll);
  connect(edit, &QPushButton::clicked, this, &TfrmdepositViewf::editFocused);
  connect(m_list->list(), &QAbstractItemView::doubleClicked, this, &TfrmdepositViewf::editFocused);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // The list loads once here; every later load goes through updatedb.
  m_list->doinit();
}

void TfrmdepositViewf::updatedb() {
  m_list->updatedb();
}

void TfrmdepositViewf::selectAll() {
  m_list->list()->selectAll();
}

void TfrmdepositViewf::invertSelection() {
  DeskListView *view = m_list->list();
  const int rows = m_list->model()->rowCount();
  if (rows == 0) return;
  // The range covers only column 0, and the Rows flag widens each toggled index to its whole row.
  // Example: with 3 rows and row 1 selected, rows 0 and 2 end up selected.
  const QItemSelection everything(m_list->model()->index(0, 0),
                                  m_list->model()->index(rows - 1, 0));
  view->selectionModel()->select(everything,
                                 QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
}

void TfrmdepositViewf::deleteSelected() {
  const std::vector<std::int64_t> iids = m_list->getselectedIIDs();
  if (iids.empty()) return;
  if (askQuestion(this, QStringLiteral("确认"), QStringLiteral("确认要删除所选记录吗?"),
                  QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
    return;
  // The log lines are built before deleting, while the model still holds the rows they describe.
  QStringList lines;
  for (std::int64_t iid : iids) {
    const auto *row = m_list->model()->recordAs<tdeposit_record>(m_list->model()->rowOfIID(iid));
    // An IID with no matching row in the model is still deleted below, just not logged.
    if (!row) continue;
    lines << formatText("%s,%s 总数:%d 剩余:%d 过期时间:%s", row->membername.c_str(),
                        row->producttypeName.c_str(), row->totalquantity, row->instorage,
                        DESK_UTF8(dateTimeText(row->expiredtime)));
  }
  // A fresh table object: the list's own is open, and an open table refuses
  // to delete.
  kel::db::Ref<tdepositTable_interface> deposits(create_com_deposittable_obj());
  // A table object that could not be created counts as -1, so it is reported the same way as a
  // deletion of no records.
  const int deleted = deposits ? deposits->deleteByIIDs(iids.data(), int(iids.size())) : -1;
  if (deleted < 1) {
    // The message gives the number of records asked for. Example: three selected IIDs give
    // "删除3条会员活动产品记录失败".
    app_status_refused(formatText("删除%d条会员活动产品记录失败", int(iids.size())),
                       LibraryOperation::DeleteRecords, 1);
    return;
  }
  for (const QString &line : lines)
    app_status_log(formatText("删除会员活动产品记录:%s", DESK_UTF8(line)), false, 0);
  updatedb();
}

void TfrmdepositViewf::editFocused() {
  const auto *row = m_list->model()->recordAs<tdeposit_record>(m_list->list()->focusedRow());
  // A null record, as when no usable row has focus, returns without opening the editor.
  if (!row) return;
  tfrmEditDeposit editor(m_context, this);
  editor.setSave(saveDepositRecord);
  editor.setrecord(*row);
  // The list reloads only when the editor ends Accepted; Cancel leaves the list as it is.
  if (editor.runChain() == QDialog::Accepted) updatedb();
}

} // namespace desk
