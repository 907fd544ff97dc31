/*
 * Builds the lending confirmation window and keeps it in step with its book list. setmemberrecord
 * opens the member's lending history, and updatectrls fills the fields and loads the list. After
 * that, each change to the list (the add callback, a scan, a removal) sets new IIDs on the books
 * frame, reloads it and runs listChanged. listChanged rebuilds the read-before note, the button
 * states and the library's refusals. confirm checks the date, the list and the refusals in turn,
 * and the caller reads the results from m_returndate, m_description and getbookiids.
 */
#include "borrow_confirm_form.h"

#include "desk_context.h"
#include "desk_list_view.h"
#include "folder_frame.h"
#include "frame_books.h"
#include "lending_checks.h"
#include "member_rows.h"
#include "member_statics_frame.h"
#include "message_boxes.h"
#include "record_texts.h"
#include "search_frame.h"
#include "table_list_model.h"
#include "text_format.h"
#include "text_helpers.h"

#include <kel_datetime/datetime.h>
#include <orlix_db/books_record.h>
#include <orlix_db/history.h>
#include <orlix_db/members.h>

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace desk {
namespace {

// "yyyymmdd" at 23:59:59; 0 when the text is no calendar date.
std::uint64_t returnDateOf(const QString &digits) {
  // The caller passes exactly eight ASCII digits. For "20130912" this becomes 2013-09-12 and
  // "20130231" gives an invalid QDate; the end of the day is used so that a due date of today
  // still passes confirm's check against now.
  const QDate date(digits.left(4).toInt(), digits.mid(4, 2).toInt(), digits.mid(6, 2).toInt());
  if (!date.isValid()) return 0;
  return TDateTime(date.year(), date.month(), date.day(), 23, 59, 59).asUInt64();
}

} // namespace

QLabel *chainBar(const QString &text, QWidget *parent) {
  auto *bar = new QLabel(text, parent);
  bar->setStyleSheet(QStringLiteral("background: #808080; color: #FFFF00; padding: 3px"));
  return bar;
}

// The parents of the folder tree and the title label are hidden, not just the widgets, so their
// whole panels leave the layout.
void compactCatalogue(TframeBooks *books) {
  books->folders()->parentWidget()->hide();
  books->titleLabel()->parentWidget()->hide();
  books->search()->hide();
  books->stateFilter()->hide();
}

TfrmBookBorrowConfrimEdit::TfrmBookBorrowConfrimEdit(DeskContext &context, QWidget *parent)
    : ChainDialog(context, true, parent), m_table(create_com_histable_obj()),
      m_statics(new TframeMemberStatics(context, this)), m_books(new TframeBooks(context, this)),
      m_readBefore(new QLabel(this)), m_returnDate(new QLineEdit(this)),
      m_memo(new QLineEdit(this)), m_message(new QLabel(this)), m_problems(new QLabel(this)),
      m_scan(new QLineEdit(this)),
      m_removeFaulty(chainButton(QStringLiteral("移除有问题的书"), "removeFaulty")),
      m_add(chainButton(QStringLiteral("添加"), "add")),
      m_remove(chainButton(QStringLiteral("删除"), "remove")),
      m_ok(chainButton(QStringLiteral("确定"), "ok")),
      m_cancel(chainButton(QStringLiteral("取消"), "cancel")) {
  setWindowTitle(QStringLiteral("借阅确认"));
  setObjectName(QStringLiteral("frmBookBorrowConfrimEdit"));
  compactCatalogue(m_books);
  // An explicit (still empty) list: creating the window reads no books.
  m_books->setBookIDs({});
  m_books->doinit(true);
  m_readBefore->setStyleSheet(QStringLiteral("color: #C00000"));
  m_readBefore->setWordWrap(true);
  m_readBefore->hide();
  m_message->setStyleSheet(QStringLiteral("color: red"));
  m_problems->setObjectName(QStringLiteral("lendingProblems"));
  m_problems->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  m_problems->setWordWrap(true);
  m_problems->hide();
  m_removeFaulty->hide();
  m_returnDate->setObjectName(QStringLiteral("returnDate"));
  m_returnDate->setMaxLength(10);
  m_scan->setObjectName(QStringLiteral("scanBook"));
  m_scan->setPlaceholderText(QStringLiteral("扫描或输入编号后回车，添加一本书"));
  // A Chinese input method would swallow a scanner's digits.
  m_scan->setAttribute(Qt::WA_InputMethodEnabled, false);
  auto *scanRow = new QHBoxLayout;
  scanRow->addWidget(new QLabel(QStringLiteral("扫描添加"), this));
  scanRow->addWidget(m_scan, 1);

  auto *dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("归还日期"), this));
  dateRow->addWidget(m_returnDate);
  dateRow->addWidget(new QLabel(QStringLiteral("(例子：20130912)"), this));
  dateRow->addWidget(new QLabel(QStringLiteral("备注"), this));
  dateRow->addWidget(m_memo, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_add);
  buttons->addWidget(m_remove);
  buttons->addWidget(m_message, 1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(chainBar(QStringLiteral("借阅者信息："), this));
  layout->addWidget(m_statics);
  layout->addWidget(chainBar(QStringLiteral("借阅选项："), this));
  layout->addWidget(m_readBefore);
  layout->addWidget(m_books, 1);
  layout->addLayout(scanRow);
  layout->addWidget(m_problems);
  auto *faultyRow = new QHBoxLayout;
  faultyRow->addStretch(1);
  faultyRow->addWidget(m_removeFaulty);
  layout->addLayout(faultyRow);
  layout->addWidget(chainBar(QStringLiteral("本次借阅书籍："), this));
  layout->addLayout(dateRow);
  layout->addLayout(buttons);
  resize(900, 620);

  connect(m_add, &QPushButton::clicked, this, &TfrmBookBorrowConfrimEdit::addBooks);
  connect(m_remove, &QPushButton::clicked, this, &TfrmBookBorrowConfrimEdit::removeBooks);
  connect(m_ok, &QPushButton::clicked, this, &TfrmBookBorrowConfrimEdit::confirm);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Any edit of the date clears a message about an earlier bad date.
  connect(m_returnDate, &QLineEdit::textChanged, m_message, &QLabel::clear);
  connect(m_scan, &QLineEdit::returnPressed, this, &TfrmBookBorrowConfrimEdit::scanned);
  connect(m_removeFaulty, &QPushButton::clicked, this,
          &TfrmBookBorrowConfrimEdit::removeFaultyBooks);
  // Keys typed while the list has the focus go to the scan box.
  m_books->list()->installEventFilter(this);
  // The remove button follows the selection, so it is updated whenever the focused book changes.
  connect(m_books, &TframeBooks::bookFocusChanged, this, &TfrmBookBorrowConfrimEdit::updateButtons);
}

TfrmBookBorrowConfrimEdit::~TfrmBookBorrowConfrimEdit() = default;

void TfrmBookBorrowConfrimEdit::setBookIDs(const std::vector<std::int64_t> &iids) {
  m_books->setBookIDs(iids);
}

std::vector<std::int64_t> TfrmBookBorrowConfrimEdit::getbookiids() const {
  return m_books->getbookiids();
}

void TfrmBookBorrowConfrimEdit::setmemberrecord(const tmember_record *member) {
  m_member = member;
  m_statics->setmemberrecord(member);
  m_hasReadedBook = false;
  // Without a member or a history table, only the summary changes and the history from before
  // stays open.
  if (!m_table || !member) return;
  m_table->close();
  m_table->reset();
  // Only this member's lendings are read, at most 1000 of them. findReadBefore relies on sort type
  // 1 giving the newest first.
  m_table->setJoinMode(1);
  m_table->setSortType(1);
  m_table->setborrower(&member->personid);
  m_table->setAction(0);
  m_table->setBufferSize(1000);
  m_table->open();
}

void TfrmBookBorrowConfrimEdit::updatectrls() {
  // This is the inverse of confirm's parsing: a stored date of 2013-09-12 shows as "20130912" with
  // zero padding, and 0 shows an empty box.
  m_returnDate->setText(m_returndate == 0
                            ? QString()
                            : QStringLiteral("%1%2%3")
                                  .arg(TDateTime(m_returndate).year(), 4, 10, QLatin1Char('0'))
                                  .arg(TDateTime(m_returndate).month(), 2, 10, QLatin1Char('0'))
                                  .arg(TDateTime(m_returndate).day(), 2, 10, QLatin1Char('0')));
  m_memo->setText(m_description);
  m_message->clear();
  m_statics->updatectrls();
  m_books->activedb();
  // The folder panel is hidden: its tree needs no reload.
  m_books->updatedb(false);
  m_scan->clear();
  listChanged();
}

// The most recent lending of a book with the same title, for each listed
// book: worked out once per load, so every book is checked whether its row
// is ever painted or not.
void TfrmBookBorrowConfrimEdit::findReadBefore() {
  m_hasReadedBook = false;
  QStringList notes;
  const TableListModel *model = m_books->model();
  // Matching is by title, not IID, so another copy of a book already read is also noted.
  std::map<std::string, std::uint64_t> lastLending;
  const std::int64_t lendings = m_table ? m_table->getRecordCount() : 0;
  for (std::int64_t index = 0; index < lendings; ++index) {
    const auto *lending = static_cast<const t_his_record *>(m_table->getRecordByIndex(index));
    // Because the first record per title is kept, each title keeps its latest lending.
    if (lending && !lastLending.count(lending->bookname))
      lastLending.emplace(lending->bookname, lending->eventtime); // newest first
  }
  for (int row = 0; row < model->rowCount(); ++row) {
    const tbook_record *book = model->recordAs<tbook_record>(row);
    if (!book) continue;
    const auto found = lastLending.find(book->bookname);
    if (found == lastLending.end()) continue;
    m_hasReadedBook = true;
    // This is the span from that lending to now, which durationText turns into words for the note.
    const std::int64_t seconds = secondsToMinute(nowToMinute(m_context.now()), found->second);
    notes << formatText("(注：%s前借阅过) ", DESK_UTF8(durationText(seconds))) +
                 QString::fromStdString(book->bookname);
  }
  m_readBefore->setText(notes.join(QLatin1Char('\n')));
  m_readBefore->setVisible(!notes.isEmpty());
}

void TfrmBookBorrowConfrimEdit::updateButtons() {
  // For example, with remain 3 and 2 books listed, add stays enabled and the summary shows 1 left;
  // at 3 books listed add turns off and 0 is shown.
  const int listed = int(m_books->rowCount());
  const int remain = m_statics->bookborrowremain();
  m_remove->setEnabled(!m_books->getselectedIIDs().empty());
  m_add->setEnabled(listed < remain);
  m_statics->updateBooksRemain(remain - listed);
}

void TfrmBookBorrowConfrimEdit::listChanged() {
  findReadBefore();
  // Every list change recomputes all three, so the note, the buttons and the refusals never
  // describe an older list.
  updateButtons();
  checkLending();
}

bool TfrmBookBorrowConfrimEdit::checkLending() {
  m_faultyBooks.clear();
  QStringList texts;
  // Without a member nothing is asked, so the list shows no problems and OK stays enabled.
  if (m_member)
    for (const ChainProblem &problem :
         lendingProblems(*m_member, m_books->getbookiids(), m_context.now())) {
      texts << problem.text;
      // Only problems tied to a book (bookIID > 0) can be removed with the faulty-books button;
      // the others, such as an expired card, show only as text.
      if (problem.bookIID > 0) m_faultyBooks.push_back(problem.bookIID);
    }
  m_problems->setText(texts.join(QLatin1Char('\n')));
  m_problems->setVisible(!texts.isEmpty());
  m_removeFaulty->setVisible(!m_faultyBooks.empty());
  m_ok->setEnabled(texts.isEmpty());
  return texts.isEmpty();
}

void TfrmBookBorrowConfrimEdit::showRefusal(const QString &reason) {
  // The refusal reason goes into m_message, which checkLending leaves untouched, so the reason and
  // the fresh problem list show together.
  checkLending();
  m_message->setText(reason);
}

void TfrmBookBorrowConfrimEdit::addBooks() {
  // With no callback set, the button does nothing.
  if (!m_addBooks) return;
  std::vector<std::int64_t> iids = m_books->getbookiids();
  for (std::int64_t iid : m_addBooks())
    if (std::find(iids.begin(), iids.end(), iid) == iids.end()) iids.push_back(iid);
  m_books->setBookIDs(iids);
  m_books->updatedb(false);
  listChanged();
}

// A scanner types the number and Enter into the window: the book joins the
// list (or the reason it cannot is shown), and the scan box is ready again.
void TfrmBookBorrowConfrimEdit::scanned() {
  const QString number = m_scan->text().trimmed();
  // The box is cleared before any checks, so the next scan starts empty even after a refusal.
  m_scan->clear();
  if (number.isEmpty()) return;
  if (!m_scanBooks) return;
  const ScannedBooks found = m_scanBooks(number);
  if (found.iids.empty()) {
    m_message->setText(found.refusal);
    return;
  }
  std::vector<std::int64_t> iids = m_books->getbookiids();
  const std::size_t before = iids.size();
  for (std::int64_t iid : found.iids)
    if (std::find(iids.begin(), iids.end(), iid) == iids.end()) iids.push_back(iid);
  // When every found book was already listed, the window says so; otherwise the message is
  // cleared, which also removes an earlier refusal.
  m_message->setText(iids.size() == before
                         ? formatText("编号 %s 的书已经在列表中", DESK_UTF8(number))
                         : QString());
  m_books->setBookIDs(iids);
  m_books->updatedb(false);
  listChanged();
  m_scan->setFocus();
}

void TfrmBookBorrowConfrimEdit::removeBooks() {
  m_hasReadedBook = false;
  // A list of one book is left as it is, so this button never empties the list.
  if (m_books->getbookiids().size() > 1) {
    m_books->removeselectiids();
    m_books->updatedb(false);
  }
  listChanged();
}

void TfrmBookBorrowConfrimEdit::removeFaultyBooks() {
  std::vector<std::int64_t> iids = m_books->getbookiids();
  // This drops the books named by the last checkLending. It may empty the list, and confirm then
  // refuses with its no-books message.
  std::erase_if(iids, [this](std::int64_t iid) {
    return std::find(m_faultyBooks.begin(), m_faultyBooks.end(), iid) != m_faultyBooks.end();
  });
  m_books->setBookIDs(iids);
  m_books->updatedb(false);
  m_message->clear();
  listChanged();
}

void TfrmBookBorrowConfrimEdit::showEvent(QShowEvent *event) {
  ChainDialog::showEvent(event);
  // A scanner's input lands in the scan box from the moment the window opens.
  m_scan->setFocus();
}

bool TfrmBookBorrowConfrimEdit::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_books->list() && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    // Only a single letter or digit is moved to the scan box and consumed. Arrows, Enter and other
    // keys still reach the list.
    if (text.size() == 1 && text.at(0).isLetterOrNumber()) {
      m_scan->setFocus();
      m_scan->insert(text);
      return true;
    }
  }
  return ChainDialog::eventFilter(watched, event);
}

void TfrmBookBorrowConfrimEdit::confirm() {
  const QString text = m_returnDate->text();
  const QString digits = text.trimmed();
  bool allDigits = !digits.isEmpty();
  for (QChar character : digits)
    allDigits = allDigits && character.isDigit() && character.unicode() < 128;
  // A date that is no calendar date ("20130231") is refused like a bad text.
  const std::uint64_t date = allDigits && text.size() == 8 ? returnDateOf(digits) : 0;
  if (date == 0) {
    m_message->setText(QStringLiteral("归还日期输入无效"));
    return;
  }
  // This is set before the later checks, so m_returndate holds the parsed date even if confirm
  // then refuses.
  m_returndate = date;
  // The library lends only until a due time after the lending.
  if (TDateTime(date) < TDateTime(m_context.now())) {
    m_message->setText(QStringLiteral("归还日期不能早于今天"));
    return;
  }
  if (m_books->rowCount() == 0) {
    m_message->setText(QStringLiteral("尚未选定书本！请选定要借阅的书！"));
    return;
  }
  if (!checkLending()) return;
  if (m_hasReadedBook && askQuestion(this, QStringLiteral("提示"),
                                     QStringLiteral("有些书以前已经借过了，确认还要借阅吗？"),
                                     QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // The remark is taken only on acceptance, so a cancel keeps the earlier m_description.
  m_description = m_memo->text();
  accept();
}

} // namespace desk
