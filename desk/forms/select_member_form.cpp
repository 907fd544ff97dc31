/*
 * Builds the dialog for choosing a member around a member list frame with OK and Cancel. The
 * list's database-update signal and its focus changes decide whether OK is enabled. OK, or a
 * double click on a row, copies the selected record and accepts the dialog, so callers read
 * resultRecord once it returns accepted.
 */
#include "select_member_form.h"

#include "desk_list_view.h"
#include "member_list_frame.h"
#include "record_views.h"

#include <kel_common/log.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TfrmSelectMember::TfrmSelectMember(DeskContext &context, QWidget *parent)
    : ChainDialog(context, false, parent), m_list(new TFrameMemberList(context, this)),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  // This push and tick count pair with the end and pop at the constructor's close, so the log
  // times the whole construction.
  KEL_Log_FormatPush(1);
  KEL_Log_BeginTickCount();
  setWindowTitle(QStringLiteral("会员选定"));
  setObjectName(QStringLiteral("frmSelectMember"));
  m_list->titleLabel()->setText(QStringLiteral("会员选定"));
  m_list->editButton()->hide();
  // The member's lendings show when each is due.
  m_list->borrowFrame()->list()->setColumnHidden(6, false);
  connect(m_list, &RecordViewFrame::OnDBUpdateed, this, &TfrmSelectMember::updateOk);
  connect(m_list->list(), &DeskListView::focusedRowChanged, this, &TfrmSelectMember::updateOk);
  connect(m_list->list(), &QAbstractItemView::doubleClicked, this, &TfrmSelectMember::choose);
  connect(m_ok, &QPushButton::clicked, this, &TfrmSelectMember::choose);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // doinit runs after the connections, so any update signal it emits already reaches updateOk.
  m_list->doinit();
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  resize(1000, 600);
  KEL_Log_EndTickCount("TfrmSelectMember.Create", true);
  KEL_Log_FormatPop(1);
}

void TfrmSelectMember::setbookborrowedmode(int mode) {
  m_list->setBorrowBookMode(mode);
}

void TfrmSelectMember::resetfilter() {
  m_list->resetfilter();
  m_list->setBorrowBookMode(-2);
}

void TfrmSelectMember::updatedb() {
  m_list->updatedb();
}

void TfrmSelectMember::updateOk() {
  // OK needs a non-empty list and a selected record; choose repeats the null check because a
  // double click reaches it without OK.
  m_ok->setEnabled(m_list->rowCount() > 0 && m_list->getselectedRecord() != nullptr);
}

void TfrmSelectMember::choose() {
  const tmember_record *member = m_list->getselectedRecord();
  if (!member) return;
  // The record is stored by value, so the result stays readable after the list reloads or the
  // window is reused.
  m_resultrecod = *member;
  accept();
}

} // namespace desk
