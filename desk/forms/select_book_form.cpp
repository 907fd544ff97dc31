/*
 * Hosts a book list for choosing books. The caller narrows it with resetfilter, setisbn or
 * setlibiid, and setborrower, then calls updatedb; after accept it reads the chosen IIDs from
 * m_resultiids. OK is enabled only while the list has rows, and this is rechecked after each
 * reload and each focus change.
 */
#include "select_book_form.h"

#include "desk_list_view.h"
#include "folder_frame.h"
#include "frame_books.h"
#include "message_boxes.h"

#include <kel_common/log.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace desk {

TfrmSelectBook::TfrmSelectBook(DeskContext &context, QWidget *parent)
    : ChainDialog(context, false, parent), m_books(new TframeBooks(context, this)),
      m_selectAll(chainButton(QStringLiteral("全选"), "selectAll")),
      m_invert(chainButton(QStringLiteral("反选"), "invert")),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  KEL_Log_FormatPush(1);
  // The whole construction, including the book frame's first load, is timed and logged as one
  // block.
  KEL_Log_BeginTickCount();
  setWindowTitle(QStringLiteral("书本选择"));
  setObjectName(QStringLiteral("frmSelectBook"));
  m_books->newTagButton()->hide();
  connect(m_books, &TframeBooks::OnDBUpdateed, this, &TfrmSelectBook::updateOk);
  connect(m_books, &TframeBooks::bookFocusChanged, this, &TfrmSelectBook::updateOk);
  connect(m_books->list(), &QAbstractItemView::doubleClicked, this, &TfrmSelectBook::choose);
  connect(m_selectAll, &QPushButton::clicked, m_books, &TframeBooks::selectAllBooks);
  connect(m_invert, &QPushButton::clicked, m_books, &TframeBooks::invertSelection);
  connect(m_ok, &QPushButton::clicked, this, &TfrmSelectBook::choose);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // This runs after the connections, so any OnDBUpdateed from the first load already updates OK.
  m_books->doinit(true);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_selectAll);
  buttons->addWidget(m_invert);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("双击书本行或点击确定按钮："), this));
  layout->addWidget(m_books, 1);
  layout->addLayout(buttons);
  resize(1000, 600);
  KEL_Log_EndTickCount("TfrmSelectBook.Create", true);
  KEL_Log_FormatPop(1);
}

void TfrmSelectBook::resetfilter() {
  m_books->resetfilter();
}

void TfrmSelectBook::updatedb() {
  m_books->updatedb(true);
}

void TfrmSelectBook::setisbn(const QString &isbn) {
  m_books->setsearchtext(isbn);
}

// The ISBN and the library number both become the search text, so a later call replaces the
// earlier one.
void TfrmSelectBook::setlibiid(const QString &libiid) {
  m_books->setsearchtext(libiid);
}

void TfrmSelectBook::setborrower(const GUID &borrower) {
  m_books->setBorrower(borrower);
}

void TfrmSelectBook::updateOk() {
  // OK depends on the row count, not the selection; choose checks the selection.
  m_ok->setEnabled(m_books->rowCount() > 0);
}

void TfrmSelectBook::choose() {
  const std::vector<std::int64_t> iids = m_books->getselectedIIDs();
  // A double-click and OK both come here. An empty selection shows a message and keeps the dialog
  // open.
  if (iids.empty()) {
    showMessage(this, QStringLiteral("请选定书籍"));
    return;
  }
  m_resultiids = iids;
  accept();
}

} // namespace desk
