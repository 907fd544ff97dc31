/*
 * Builds and drives the members page. A search box and an expiry choice sit above the member list,
 * and a splitter places it beside a side panel with the focused member's summary and two filtered
 * tabs of that member's lendings and consumptions. Every filter change ends in updatedb, which
 * calls applyQuery to pass the search text, order, expiry time and books-at-home mode to the
 * members table. applyQuery sets m_reloading so that focus moves during the reload are ignored.
 * The OnDBUpdateed handler then clears the flag, drops the side panel's copy and refreshes the
 * panel once for the focused row. The expiry index and the panel width are written back to the
 * settings as they change.
 */
#include "member_list_frame.h"

#include "app_settings.h"
#include "desk_context.h"
#include "desk_list_view.h"
#include "member_deletion.h"
#include "member_rows.h"
#include "member_statics_frame.h"
#include "message_boxes.h"
#include "progress_form.h"
#include "record_views.h"
#include "search_frame.h"
#include "status_log.h"
#include "text_format.h"

#include <kel_common/log.h>
#include <orlix_db/members.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace desk {
namespace {

// Three radio buttons over a frame; a click hands its value to apply.
QWidget *filteredTab(const QStringList &captions, const std::array<int, 3> &values,
                     RecordViewFrame *frame, const std::function<void(int)> &apply,
                     QWidget *parent) {
  auto *tab = new QWidget(parent);
  auto *row = new QHBoxLayout;
  auto *group = new QButtonGroup(tab);
  // Only captions[0..2] and values[0..2] are read, and the first radio starts checked.
  for (int index = 0; index < 3; ++index) {
    auto *radio = new QRadioButton(captions[index], tab);
    radio->setChecked(index == 0);
    group->addButton(radio, values[std::size_t(index)]);
    row->addWidget(radio);
  }
  row->addStretch(1);
  // The button ids carry the values, so idClicked passes the filter value itself. The filter is
  // applied before updatedb, so the reload already uses it.
  QObject::connect(group, &QButtonGroup::idClicked, frame, [frame, apply](int value) {
    apply(value);
    frame->updatedb();
  });
  auto *layout = new QVBoxLayout(tab);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(row);
  // Adding the frame to the layout reparents it into the tab, and stretch 1 gives it all the
  // height under the radio row.
  layout->addWidget(frame, 1);
  return tab;
}

} // namespace

TFrameMemberList::TFrameMemberList(DeskContext &context, QWidget *parent)
    : RecordViewFrame(context, memberColumns(), makeMemberPresenter(context),
                      {"TFrameMemberList.updatedb", "Tmainf.membervtHeaderClick():click column:%d",
                       "membervtHeaderClick"},
                      parent),
      m_search(new TsearchFrame(context.searchIntervalMs, this)), m_expiry(new QComboBox(this)),
      m_title(new QLabel(QStringLiteral("会员管理"), this)), m_splitter(new QSplitter(this)),
      m_side(new QWidget(this)), m_statics(new TframeMemberStatics(context, m_side)),
      m_edit(new QPushButton(QStringLiteral("编辑"), m_side)), m_tabs(new QTabWidget(m_side)),
      m_borrows(new TborrowHisFrame(context, m_side)),
      m_consumes(new TconsumeViewFrame(context, m_side)) {
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  setObjectName(QStringLiteral("frameMemberList"));
  list()->setObjectName(QStringLiteral("membervt"));
  setSortState(6, 4, 2);

  QFont bold = m_title->font();
  bold.setBold(true);
  bold.setPixelSize(21);
  m_title->setFont(bold);
  m_expiry->addItems({QStringLiteral("全部"), QStringLiteral("未过期")});
  const int filterIndex = context.settings.m_memberlist_filter_cardendtime_Index;
  // Any stored index other than 1 falls back to "全部", so a stale value cannot select an item that
  // does not exist.
  m_expiry->setCurrentIndex(filterIndex == 1 ? 1 : 0);
  auto *top = new QHBoxLayout;
  top->addWidget(m_search, 1);
  top->addWidget(new QLabel(QStringLiteral("状态"), this));
  top->addWidget(m_expiry);
  top->addStretch(1);
  top->addWidget(m_title);

  // The embedded lists: only the lending's state, time, title and ISBN, and
  // the consumption without number, name and card.
  for (int column : {0, 1, 2, 6, 7})
    m_borrows->list()->setColumnHidden(column, true);
  for (int column : {0, 1, 2})
    m_consumes->list()->setColumnHidden(column, true);
  m_tabs->addTab(filteredTab(
                     {QStringLiteral("全部"), QStringLiteral("未还"), QStringLiteral("已还")},
                     {-1, 0, 1}, m_borrows,
                     [this](int value) { m_borrows->setfilterInstorage(value); }, m_tabs),
                 QStringLiteral("书籍"));
  // The consumption tab orders its values -1, 1, 0, so "实付金额有效" sends 1 and "实付金额为零" sends 0. The
  // books tab's order is -1, 0, 1 instead.
  m_tabs->addTab(
      filteredTab(
          {QStringLiteral("全部"), QStringLiteral("实付金额有效"), QStringLiteral("实付金额为零")},
          {-1, 1, 0}, m_consumes, [this](int value) { m_consumes->setfilterPayment(value); },
          m_tabs),
      QStringLiteral("消费"));
  auto *sideLayout = new QVBoxLayout(m_side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(m_statics);
  sideLayout->addWidget(m_edit, 0, Qt::AlignRight);
  sideLayout->addWidget(m_tabs, 1);
  m_side->setObjectName(QStringLiteral("panelMemberstactics"));

  // The list leaves the frame's own layout before it is put into the splitter. Stretch factor 1 on
  // index 0 gives any extra width to the list, and the stored panel width is used as at least 100
  // px.
  frameLayout()->removeWidget(list());
  m_splitter->addWidget(list());
  m_splitter->addWidget(m_side);
  m_splitter->setStretchFactor(0, 1);
  m_splitter->setSizes({600, std::max(100, context.settings.m_member_statics_panel_width)});
  frameLayout()->addLayout(top);
  frameLayout()->addWidget(m_splitter, 1);

  connect(m_search, &TsearchFrame::OnSearchTextChanged, this, [this] { updatedb(); });
  connect(m_expiry, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The index is saved before the reload, so the next start opens with the same filter.
    m_context.settings.m_memberlist_filter_cardendtime_Index = index;
    m_context.settings.WriteToRegistry();
    updatedb();
  });
  connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
    // Stores the side panel's width after each drag; the constructor reads it back as the
    // splitter's second size.
    m_context.settings.m_member_statics_panel_width = m_side->width();
    m_context.settings.WriteToRegistry();
  });
  connect(list(), &DeskListView::focusedRowChanged, this, &TFrameMemberList::onFocusChanged);
  connect(list(), &QAbstractItemView::doubleClicked, this, &TFrameMemberList::requestEdit);
  connect(m_edit, &QPushButton::clicked, this, &TFrameMemberList::requestEdit);
  // A reload forgets the side panel's member (rows and their records are new).
  connect(this, &RecordViewFrame::OnDBUpdateed, this, [this] {
    m_reloading = false;
    // Resetting m_lastfocus before calling onFocusChanged makes the panel reload even when the
    // same member is still focused.
    m_lastfocus.reset();
    onFocusChanged(list()->focusedRow());
  });
  KEL_Log_EndTickCount("TFrameMemberList.Create", true);
  KEL_Log_FormatPop(1);
}

TFrameMemberList::~TFrameMemberList() = default;

ttable_interface *TFrameMemberList::createTable() {
  return create_com_memberstable_obj();
}

void TFrameMemberList::applyQuery(ttable_interface *table) {
  // Focus moves while the rows are replaced; the side panel follows once, after.
  m_reloading = true;
  // The table comes from createTable, which makes a members table, so the static cast holds.
  auto *members = static_cast<tmemberstable_interface *>(table);
  members->setOrderBy(m_orderIndex);
  members->setSortType(m_sortDesc);
  members->setFolderID(-1);
  const QByteArray text = m_search->filterText().toUtf8();
  // An empty search is passed as null rather than as an empty string.
  members->setSearchText(text.isEmpty() ? nullptr : text.constData());
  // The card end time is only set for "未过期", using the current time to the minute; with "全部" no
  // expiry limit is given.
  if (m_expiry->currentIndex() == 1) members->setCardEndTime(nowToMinute(m_context.now()));
  members->setBorrowBookFilter(m_filter_borrowbookMode);
}

void TFrameMemberList::resetfilter() {
  m_search->setTextQuietly(QString());
  updatedb();
}

const tmember_record *TFrameMemberList::getselectedRecord() const {
  const int row = list()->focusedRow();
  return row >= 0 ? model()->recordAs<tmember_record>(row) : nullptr;
}

void TFrameMemberList::onFocusChanged(int row) {
  // Calls made while the panel is being filled are ignored, and so are focus moves during a
  // reload; the end of the reload calls back here once.
  if (m_movietreefocus_changing || m_reloading) return;
  const tmember_record *focused = row >= 0 ? model()->recordAs<tmember_record>(row) : nullptr;
  // Focus on a row with the same IID as the panel's member keeps the panel as it is, so neither
  // tab reloads.
  if (focused && m_lastfocus && focused->IID == m_lastfocus->IID) return;
  // The record is copied because the model's row can go away. A null row clears the copy.
  m_lastfocus = focused ? std::make_unique<tmember_record>(*focused) : nullptr;
  const tmember_record *member = m_lastfocus.get();
  m_movietreefocus_changing = true;
  m_statics->setmemberrecord(member);
  m_statics->setVisible(member != nullptr);
  if (member) {
    m_statics->updatectrls();
    m_borrows->prepare();
    // Lendings are filtered by the member's personid with action 0, while consumptions are
    // filtered by the member's IID.
    m_borrows->setfilterBorrower(member->personid);
    m_borrows->setfilterAction(0);
    m_borrows->updatedb();
    m_consumes->prepare();
    m_consumes->setfilterMemberid(member->IID);
    m_consumes->updatedb();
  } else {
    // With no member, both tabs are emptied directly without a query, and the summary was hidden
    // above.
    m_borrows->model()->clearRows();
    m_consumes->model()->clearRows();
  }
  m_movietreefocus_changing = false;
}

void TFrameMemberList::deleteSelected() {
  const std::vector<std::int64_t> iids = getselectedIIDs();
  if (iids.empty()) return;
  const int count = int(iids.size());
  QString question;
  if (count == 1) {
    // A single member is named in the question, so this needs the focused record. If there is
    // none, the user is asked to reselect and nothing is deleted.
    const tmember_record *member = getselectedRecord();
    if (!member) {
      showMessage(this, QStringLiteral("请重新选定会员后重试!"));
      return;
    }
    question = formatText("确认删除 \"%s\" 吗？", member->membername.c_str());
  } else {
    // For example, three selected members give "确认删除选定的3个会员吗？".
    question = formatText("确认删除选定的%d%s吗？", count, "个会员");
  }
  question += QStringLiteral("(同时删除关联的消费记录和借阅记录)");
  if (askQuestion(this, QStringLiteral("提示"), question, QMessageBox::Yes | QMessageBox::No) !=
      QMessageBox::Yes)
    return;

  ProgressWindow *progress = m_context.progress;
  // The progress window is shown and closed here only when one is available and not already open,
  // so a window opened by a caller stays under that caller's control.
  const bool ownProgress = progress && !progress->exists();
  if (ownProgress) {
    const QString caption = QStringLiteral("请稍后");
    progress->show(&caption, nullptr, nullptr, 0, 0, nullptr);
  }
  const MemberDeletion deletion = deleteMembers(iids);
  if (ownProgress) progress->close();
  // Any member still holding books cancels the whole deletion. The log gives their count and then
  // one holder entry per line.
  if (!deletion.holders.isEmpty()) {
    app_status_log(formatText("%d个会员还有书未归还，不能删除，什么也没有删除：",
                              int(deletion.holders.size())) +
                       QStringLiteral("\n") + deletion.holders.join(QLatin1Char('\n')),
                   true, 2);
    return;
  }
  // A result below 1 counts as failure and is reported with the deletion's failure value.
  if (deletion.result < 1) {
    app_status_refused(formatText("删除%d个%s失败！", count, "会员"),
                       LibraryOperation::DeleteRecords, deletion.failure, 2);
    return;
  }
  // The list reloads first, then the signal goes out, then each deleted line is logged. The final
  // count is the number selected, not deletion.result.
  updatedb();
  Q_EMIT membersDeleted();
  for (const QString &line : deletion.lines)
    app_status_log(formatText("成功删除 \"%s\".", DESK_UTF8(line)), false, 0);
  app_status_log(formatText("成功删除%d个%s，具体请参考后面的日志.", count, "会员"), false, 0);
}

void TFrameMemberList::requestEdit() {
  // Emits only when a row is focused, and sends the IID rather than the row's record.
  if (const tmember_record *member = getselectedRecord()) Q_EMIT editRequested(member->IID);
}

void TFrameMemberList::fitLastColumn() {
  QHeaderView *header = list()->horizontalHeader();
  // Column 8 fills the viewport to the right of column 7, less 5 px, with a minimum of 200. A
  // viewport of 1000 with column 7 ending at 700 gives 295; if column 7 ends at 900, the result is
  // 200.
  const int telRight = header->sectionPosition(7) + header->sectionSize(7);
  header->resizeSection(8, std::max(200, list()->viewport()->width() - telRight - 5));
}

void TFrameMemberList::resizeEvent(QResizeEvent *event) {
  // The last column is refitted on every resize, after the base class has handled the event.
  RecordViewFrame::resizeEvent(event);
  fitLastColumn();
}

} // namespace desk
