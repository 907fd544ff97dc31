/*
 * Runs the return-confirmation window. updatectrls loads the member's summary and the member's
 * books into a check-box list. The buttons tick or clear every row, renew the ticked books, or
 * store the ticked IIDs and the remark and then accept. OK and renew are enabled only while
 * something is ticked, and the model's dataChanged signal keeps them in step. setmemberrecord must
 * come before updatectrls, which reads the member back from the summary frame.
 */
#include "return_confirm_form.h"

#include "borrow_confirm_form.h"
#include "desk_list_view.h"
#include "frame_books.h"
#include "member_statics_frame.h"
#include "renewals.h"
#include "table_list_model.h"

#include <orlix_db/books_record.h>
#include <orlix_db/members.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TfrmBookReturnConfrim::TfrmBookReturnConfrim(DeskContext &context, QWidget *parent)
    : ChainDialog(context, true, parent), m_statics(new TframeMemberStatics(context, this)),
      m_books(new TframeBooks(context, this)), m_memo(new QLineEdit(this)),
      m_message(new QLabel(this)), m_all(chainButton(QStringLiteral("全选"), "checkAll")),
      m_none(chainButton(QStringLiteral("全清"), "clearAll")),
      m_renew(chainButton(QStringLiteral("续借"), "renew")),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("归还确认"));
  setObjectName(QStringLiteral("frmBookReturnConfrim"));
  compactCatalogue(m_books);
  m_books->doinit(true);
  m_message->setStyleSheet(QStringLiteral("color: red"));
  // Hidden until there is a warning to show.
  m_message->hide();
  auto *memoRow = new QHBoxLayout;
  memoRow->addWidget(new QLabel(QStringLiteral("备注"), this));
  memoRow->addWidget(m_memo, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_all);
  buttons->addWidget(m_none);
  buttons->addWidget(m_message, 1);
  buttons->addWidget(m_renew);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(chainBar(QStringLiteral("借阅者信息："), this));
  layout->addWidget(m_statics);
  layout->addWidget(chainBar(QStringLiteral("归还书籍选定："), this));
  layout->addWidget(m_books, 1);
  layout->addWidget(chainBar(QStringLiteral("记录："), this));
  layout->addLayout(memoRow);
  layout->addLayout(buttons);
  resize(900, 600);

  connect(m_all, &QPushButton::clicked, this, [this] { checkAll(true); });
  connect(m_none, &QPushButton::clicked, this, [this] { checkAll(false); });
  connect(m_renew, &QPushButton::clicked, this, &TfrmBookReturnConfrim::renewChecked);
  connect(m_ok, &QPushButton::clicked, this, &TfrmBookReturnConfrim::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_books->model(), &QAbstractItemModel::dataChanged, this,
          &TfrmBookReturnConfrim::updateOk);
  // Pressing any row hides a warning that is shown.
  connect(m_books->list(), &QAbstractItemView::pressed, m_message, &QWidget::hide);
}

void TfrmBookReturnConfrim::setmemberrecord(const tmember_record *member) {
  m_statics->setmemberrecord(member);
}

void TfrmBookReturnConfrim::updatectrls() {
  m_statics->updatectrls();
  // Ticks of an earlier use must not carry over.
  m_books->setBorrower(GUID{});
  checkAll(false);
  if (const tmember_record *member = m_statics->memberrecord())
    m_books->setBorrower(member->personid);
  m_books->activedb();
  m_books->updatedb(false);
  // The remark field is refilled from m_description, which holds the remark saved by the last OK.
  m_memo->setText(m_description);
  // A member without books on loan sees why the list is empty.
  const bool nothingLent = m_books->rowCount() == 0;
  m_message->setText(nothingLent ? QStringLiteral("这位会员没有未归还的书，无需还书。")
                                 : QString());
  m_message->setVisible(nothingLent);
  // With nothing lent the tick buttons are disabled, and updateOk then disables OK and renew
  // because no row is ticked.
  m_all->setEnabled(!nothingLent);
  m_none->setEnabled(!nothingLent);
  updateOk();
}

void TfrmBookReturnConfrim::checkAll(bool checked) {
  TableListModel *model = m_books->model();
  // Rows are set by IID. updateOk is then called explicitly, so the buttons are correct even
  // without a dataChanged signal.
  for (int row = 0; row < model->rowCount(); ++row)
    model->setChecked(model->iidAt(row), checked);
  updateOk();
}

void TfrmBookReturnConfrim::updateOk() {
  const bool checked = !m_books->getcheckedIIDs().empty();
  m_ok->setEnabled(checked);
  m_renew->setEnabled(checked);
}

int TfrmBookReturnConfrim::renewChecked() {
  const tmember_record *member = m_statics->memberrecord();
  // Without a member nothing is renewed, and the result is 0.
  if (member == nullptr) return 0;
  std::vector<LendingToRenew> lendings;
  TableListModel *model = m_books->model();
  for (std::int64_t iid : m_books->getcheckedIIDs()) {
    // Each ticked IID is passed as the book to renew. A row that cannot be found is still renewed,
    // with an empty title.
    const auto *book = model->recordAs<tbook_record>(model->rowOfIID(iid));
    lendings.push_back({iid, member->personid, QString::fromStdString(member->cardid),
                        QString::fromStdString(member->membername),
                        book ? QString::fromStdString(book->bookname) : QString()});
  }
  const int renewed = renewLendings(m_context, lendings);
  // The ticks are cleared whatever the count, so the window stays on the member's books with
  // nothing ticked.
  checkAll(false);
  return renewed;
}

void TfrmBookReturnConfrim::confirm() {
  m_bookiids = m_books->getcheckedIIDs();
  // With nothing ticked the window stays open and shows the red warning.
  if (m_bookiids.empty()) {
    m_message->setText(QStringLiteral("尚未选定书本！请选定要归还的书！"));
    m_message->show();
    return;
  }
  // The remark is kept only when OK accepts; it refills the field at the next updatectrls.
  m_description = m_memo->text();
  accept();
}

} // namespace desk
