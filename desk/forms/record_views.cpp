/*
 * Binds each record list to its table. Every frame creates its own table object, and its
 * applyQuery passes the stored order value, sort type, filters and search text before the base
 * frame opens the table. The text and expiry setters compare with the stored value and reload only
 * on a change; the borrow history's status, action and borrower setters only store their value, so
 * the caller must reload. The borrow history also renews selected open lendings from its context
 * menu, and the consumption list deletes selected records through a second table object, logging
 * each one.
 */
#include "record_views.h"

#include "bold_label.h"
#include "data_changes.h"
#include "desk_context.h"
#include "desk_list_view.h"
#include "library_access.h"
#include "message_boxes.h"
#include "record_rows.h"
#include "renewals.h"
#include "search_frame.h"
#include "status_log.h"
#include "text_format.h"
#include "text_helpers.h"

#include <orlix_db/consumes.h>
#include <orlix_db/history.h>
#include <orlix_db/operators.h>
#include <orlix_db/oplog.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace desk {
namespace {

// The search text for a table's setSearchText: null when empty.
class SearchText {
public:
  explicit SearchText(const QString &text) : m_bytes(text.toUtf8()) {}
  // The returned pointer lives only as long as this object. In applyQuery the object is a
  // temporary, so the pointer is valid until the end of that full expression, which covers the
  // setSearchText call.
  const char *get() const { return m_bytes.isEmpty() ? nullptr : m_bytes.constData(); }

private:
  QByteArray m_bytes;
};

} // namespace

TborrowHisFrame::TborrowHisFrame(DeskContext &context, QWidget *parent)
    : RecordViewFrame(context, historyColumns(), makeHistoryPresenter(context),
                      {"TborrowHisFrame.updatedb", "Tmainf.membervtHeaderClick():click column:%d",
                       "membervtHeaderClick"},
                      parent) {
  // Header column 4 is marked descending; 5 and 1 are the order value and sort type the table
  // receives.
  setSortState(4, 5, 1);
  list()->stretchLastColumn(true);
  auto *renew = new QAction(QStringLiteral("续借"), this);
  renew->setObjectName(QStringLiteral("actRenew"));
  list()->addAction(renew);
  list()->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(renew, &QAction::triggered, this, &TborrowHisFrame::renewSelected);
}

int TborrowHisFrame::renewSelected() {
  std::vector<LendingToRenew> lendings;
  for (std::int64_t iid : getselectedIIDs()) {
    // rowOfIID followed by recordAs can give null for a row that is no longer in the model; the
    // check below skips it.
    const auto *row = model()->recordAs<t_his_record>(model()->rowOfIID(iid));
    // Only lendings still out can be renewed; returns and returned lendings are skipped.
    if (row == nullptr || row->action != 0 || (row->status & 1) != 0) continue;
    lendings.push_back({row->bookid, row->borrower, QString::fromStdString(row->cardid),
                        QString::fromStdString(row->membername),
                        QString::fromStdString(row->bookname)});
  }
  if (lendings.empty()) {
    showMessage(this, QStringLiteral("请选定尚未归还的借阅记录后再续借。"));
    return 0;
  }
  // The list reloads and the change is announced only when at least one lending was renewed.
  const int renewed = renewLendings(m_context, lendings);
  if (renewed > 0) {
    updatedb();
    announceDataChange(dataLoans, this);
  }
  return renewed;
}

void TborrowHisFrame::setfiltertext(const QString &text) {
  // Unchanged text causes no reload.
  if (text == m_filtertext) return;
  m_filtertext = text;
  updatedb();
}

ttable_interface *TborrowHisFrame::createTable() {
  return create_com_histable_obj();
}

void TborrowHisFrame::resetFilters() {
  // These match the members' initial values; doinit and doinitDeferred restore them before each
  // first load.
  m_filter_Instorage = -1;
  m_filter_action = -1;
  m_filter_borrower = GUID{};
}

void TborrowHisFrame::applyQuery(ttable_interface *table) {
  auto *history = static_cast<thistable_interface *>(table);
  // Every query value is set again on each reload because the base frame has just reset the table.
  history->setJoinMode(1);
  history->setOrderBy(m_orderIndex);
  history->setSortType(m_sortDesc);
  history->setStatus(m_filter_Instorage);
  history->setborrower(&m_filter_borrower);
  history->setAction(m_filter_action);
  history->setSearchText(SearchText(m_filtertext).get());
}

TconsumeViewFrame::TconsumeViewFrame(DeskContext &context, QWidget *parent)
    : RecordViewFrame(context, consumeColumns(), makeConsumePresenter(context),
                      {"TconsumeViewFrame.updatedb",
                       "Tmainf.consumevtHeaderClick():click column:%d", "consumevtHeaderClick"},
                      parent) {
  // Header column 7 is marked descending; the table receives order value 8 and sort type 1.
  setSortState(7, 8, 1);
  list()->stretchLastColumn(true);
}

void TconsumeViewFrame::setfilterexpired(int expired) {
  // An unchanged expiry filter causes no reload.
  if (expired == m_filter_expired) return;
  m_filter_expired = expired;
  updatedb();
}

void TconsumeViewFrame::setfiltertext(const QString &text) {
  if (text == m_filtertext) return;
  m_filtertext = text;
  updatedb();
}

ttable_interface *TconsumeViewFrame::createTable() {
  return create_com_consumestable_obj();
}

void TconsumeViewFrame::resetFilters() {
  m_filter_expired = -1;
  // The payment and member filters have no reloading setter; after setfilterPayment or
  // setfilterMemberid the caller must run updatedb.
  m_payment = -1;
  m_memberid = 0;
}

void TconsumeViewFrame::applyQuery(ttable_interface *table) {
  auto *consumes = static_cast<tconsumestable_interface *>(table);
  consumes->setOrderBy(m_orderIndex);
  consumes->setSortType(m_sortDesc);
  consumes->setExpiredFilter(m_filter_expired);
  consumes->setAccount(m_payment);
  consumes->setMemberID(m_memberid);
  consumes->setSearchText(SearchText(m_filtertext).get());
}

void TconsumeViewFrame::deleteSelected() {
  const std::vector<std::int64_t> iids = getselectedIIDs();
  if (iids.empty()) return;
  const int count = int(iids.size());
  const QString question =
      formatText("确认删除选定的%d%s吗？", count, "条消费记录") +
      QStringLiteral("\n(需人工后期修改影响的数据，例如到期时间、剩余产品数量等)");
  if (askQuestion(this, QStringLiteral("提示"), question, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;
  // A fresh table object: the list's own is open, and an open table refuses
  // to delete.
  kel::db::Ref<tconsumestable_interface> consumes(create_com_consumestable_obj());
  QStringList lines;
  // deleted stays -1 when the table object cannot be created, and the check below treats that as a
  // failure.
  int deleted = -1;
  if (consumes) {
    consumes->close();
    consumes->reset();
    // The table is opened on the selected IIDs only to read each record's description for the log
    // before the records are deleted.
    consumes->setIIDs(iids.data(), count);
    consumes->open();
    for (std::int64_t index = 0; index < consumes->getRecordCount(); ++index) {
      const auto *row = static_cast<const tconsume_record *>(consumes->getRecordByIndex(index));
      if (!row) continue;
      // The low 16 bits of consumetype select the product name; a product without a name gives an
      // empty string.
      const QString product =
          library::product_getname(row->consumetype & 0xFFFF).value_or(QString());
      lines << QString::fromStdString(row->membername) + QStringLiteral(" - ") +
                   QString::fromStdString(row->cardid) + QStringLiteral("-") + product +
                   QStringLiteral(" - 消费金额:") + moneyText(row->account) + QStringLiteral("元");
    }
    // The table is closed before deleting, because an open table refuses to delete.
    consumes->close();
    deleted = consumes->deleteByIIDs(iids.data(), count);
  }
  // Zero or negative deletions report a refusal and leave the list unreloaded.
  if (deleted < 1) {
    app_status_refused(formatText("删除%d条消费记录失败！", count), LibraryOperation::DeleteRecords,
                       2);
    return;
  }
  // The per-record lines are logged only after a successful delete, followed by the summary, and
  // then the money data change is announced.
  updatedb();
  for (const QString &line : lines)
    app_status_log(formatText("成功删除 \"%s\".", DESK_UTF8(line)), false, 0);
  app_status_log(formatText("删除%d条消费记录成功，具体请参考后面的日志！", count), true, 0);
  announceDataChange(dataMoney, this);
}

TlogViewFrame::TlogViewFrame(DeskContext &context, QWidget *parent)
    : RecordViewFrame(context, logColumns(), makeLogPresenter(context),
                      {"TlogViewFrame.updatedb", "Tmainf.logvtHeaderClick():click column:%d",
                       "logvtHeaderClick"},
                      parent),
      m_search(new TsearchFrame(context.searchIntervalMs, this)) {
  // The log starts with order value 0 and sort type 1.
  setSortState(-1, 0, 1);
  list()->stretchLastColumn(true);
  auto *top = new QHBoxLayout;
  top->addWidget(boldLabel(QStringLiteral("操作日志"), 16, this));
  top->addWidget(m_search, 1);
  // The title and the search box go in a row at index 0, above the list.
  frameLayout()->insertLayout(0, top);
  // The search box has already stored the new text as filterText when it emits, so applyQuery
  // reads the text that triggered this reload.
  connect(m_search, &TsearchFrame::OnSearchTextChanged, this, [this] { updatedb(); });
}

ttable_interface *TlogViewFrame::createTable() {
  return create_com_logtable_obj();
}

void TlogViewFrame::applyQuery(ttable_interface *table) {
  auto *log = static_cast<tlogtable_interface *>(table);
  log->setOrderBy(m_orderIndex);
  log->setSortType(m_sortDesc);
  log->setSearchText(SearchText(m_search->filterText()).get());
}

TuserViewFrame::TuserViewFrame(DeskContext &context, QWidget *parent)
    : RecordViewFrame(context, userColumns(), makeUserPresenter(context),
                      {"TuserViewFrame.updatedb", "", ""}, parent),
      m_search(new TsearchFrame(context.searchIntervalMs, this)) {
  setSortState(-1, 0, 1);
  list()->stretchLastColumn(true);
  // The title goes at index 0 and the search box at index 1, both above the list.
  frameLayout()->insertWidget(0, boldLabel(QStringLiteral("用户管理"), 21, this));
  frameLayout()->insertWidget(1, m_search);
  connect(m_search, &TsearchFrame::OnSearchTextChanged, this, [this] { updatedb(); });
}

ttable_interface *TuserViewFrame::createTable() {
  return create_com_usersTable_obj();
}

void TuserViewFrame::applyQuery(ttable_interface *table) {
  auto *users = static_cast<tusersTable_interface *>(table);
  users->setOrderBy(m_orderIndex);
  // The sort type is always 1 here, whatever a header click stored in m_sortDesc; only the order
  // value follows the header.
  users->setSortType(1);
  users->setSearchText(SearchText(m_search->filterText()).get());
}

} // namespace desk
