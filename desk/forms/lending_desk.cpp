/*
 * Runs the desk's lending, return, new-member, member-edit and owner-change chains on windows that
 * are created on first use and reused afterwards. Each public chain holds a BusyScope for its
 * whole run, so the desk's change notification waits until the outermost chain ends and chainEnded
 * fires. Member and book selection share one scan window: a scanned number is looked up directly,
 * and an empty entry, or several matching books, falls back to a chooser list. Writes go through
 * runLibraryWrite. A refusal is logged and shown, while a success logs what was done and announces
 * the data groups it touched.
 */
#include "lending_desk.h"

#include "app_settings.h"
#include "borrow_confirm_form.h"
#include "data_changes.h"
#include "desk_context.h"
#include "desk_receipts.h"
#include "frame_books.h"
#include "library_access.h"
#include "library_write.h"
#include "member_editor.h"
#include "member_rows.h"
#include "message_boxes.h"
#include "record_editor.h"
#include "return_confirm_form.h"
#include "scan_input_form.h"
#include "select_book_form.h"
#include "select_member_form.h"
#include "status_log.h"
#include "text_format.h"

#include <kel_common/log.h>

#include <cstring>
#include <kel_datetime/datetime.h>
#include <orlix_db/books_exports.h>
#include <orlix_db/books_table.h>
#include <orlix_db/card_caches.h>
#include <orlix_db/circulation.h>
#include <orlix_db/members.h>

namespace desk {
namespace {

// What a lending or return refusal names: the member's card and the books.
FailureSubject lendingSubject(const tmember_record &member,
                              const std::vector<std::int64_t> &books) {
  // The refusal text carries the card number, the book IIDs and the card type, so the librarian
  // can see which card and books were refused.
  return {.cardNumber = QString::fromStdString(member.cardid),
          .bookIIDs = books,
          .cardType = member.cardtype};
}
// Compared byte by byte in select_books_by_scan to decide whether the scan window runs, and passed
// as the borrower to the chooser in booksForNumber.
constexpr GUID kNoGuid{};

// Opens the table on the books of that ISBN or library number; the rows found.
int openBooksByNumber(tbookstable_interface &books, const QString &number, bool byIsbn) {
  // The same table object is reused across lookups in the scan loops, so it is closed and reset
  // before the new number is set.
  books.close();
  books.reset();
  const QByteArray bytes = number.toUtf8();
  if (byIsbn)
    books.setISBN(bytes.constData());
  else
    books.setlibiid(bytes.constData());
  // open() gives the count of matching rows. Callers treat 1 as a single copy, under 1 as not
  // found, and more than 1 as several copies.
  return books.open();
}

} // namespace

// A record held elsewhere sends only the short text to the status line. Otherwise the log also
// gets the library's own error text and the log view is told of the change. The window's text is
// returned in both cases.
QString refusalShown(const QString &action, const WriteOutcome &outcome,
                     LibraryOperation operation, const FailureSubject &subject) {
  const QString text = nothingSavedText(action, outcome, operation, subject);
  if (outcome.heldElsewhere) {
    app_status_show(text, false);
  } else {
    // The library's own text stays in the log; the window shows the reason.
    app_status_refusal(text + QStringLiteral(" (") + outcome.errorText + QLatin1Char(')'), text,
                       false, 2);
    announceDataChange(dataLog);
  }
  return text;
}

// The desk is a Qt child of the main window, which deletes it.
LendingDesk::LendingDesk(DeskContext &context, QWidget *window)
    : QObject(window), m_context(context), m_window(window) {}

LendingDesk::~LendingDesk() = default;

// Each getter makes its window once, parented to the main window, and then returns that same
// instance. Settings left on a window therefore carry over, so each chain resets the filters,
// member and description it uses.
TfrmScanInput *LendingDesk::scanInput() {
  if (!m_scan) m_scan = new TfrmScanInput(m_context, m_window);
  return m_scan;
}
TfrmSelectMember *LendingDesk::selectMember() {
  if (!m_selectMember) m_selectMember = new TfrmSelectMember(m_context, m_window);
  return m_selectMember;
}
TfrmSelectBook *LendingDesk::selectBook() {
  if (!m_selectBook) m_selectBook = new TfrmSelectBook(m_context, m_window);
  return m_selectBook;
}
TfrmBookBorrowConfrimEdit *LendingDesk::borrowConfirm() {
  if (!m_borrowConfirm) m_borrowConfirm = new TfrmBookBorrowConfrimEdit(m_context, m_window);
  return m_borrowConfirm;
}
TfrmBookReturnConfrim *LendingDesk::returnConfirm() {
  if (!m_returnConfirm) m_returnConfirm = new TfrmBookReturnConfrim(m_context, m_window);
  return m_returnConfirm;
}
Tfrmeditmember *LendingDesk::memberEditor() {
  if (!m_editor) m_editor = new Tfrmeditmember(m_context, m_window);
  return m_editor;
}

// Loops until a card number matches a member or a window is cancelled. With scan true the scan
// window runs first. An empty entry, or scan false, opens the member chooser filtered by
// borrowFilterMode. An empty or unknown card shows a message and starts the loop over.
kel::db::Ref<tmemberstable_interface> LendingDesk::select_member_by_card(int borrowFilterMode,
                                                                         bool scan) {
  BusyScope busy(*this);
  TfrmScanInput *input = scanInput();
  input->setPrompt(QStringLiteral("输入会员卡号"));
  kel::db::Ref<tmemberstable_interface> members;
  for (;;) {
    QString text;
    if (scan) {
      input->clearInput();
      // Cancelling any window in the chain returns an empty Ref, which callers treat as the chain
      // ending.
      if (input->runChain() != QDialog::Accepted) return {};
      text = input->inputText();
    }
    if (text.isEmpty()) {
      TfrmSelectMember *chooser = selectMember();
      chooser->resetfilter();
      chooser->setbookborrowedmode(borrowFilterMode);
      chooser->updatedb();
      if (chooser->runChain() != QDialog::Accepted) return {};
      text = QString::fromStdString(chooser->resultRecord().cardid);
    }
    if (text.isEmpty()) {
      showMessage(m_window, QStringLiteral("会员卡号为空！请补充会员卡号后再重试！"));
      continue;
    }
    // The table is created once per call and reused on each retry. A failed creation ends the
    // chain with an empty result.
    if (!members) members.take(create_com_memberstable_obj());
    if (!members) return {};
    members->close();
    members->reset();
    members->setCardID(text.toUtf8().constData());
    // Any match ends the loop; when several rows match, row 0 is the one returned.
    if (members->open() >= 1) break;
    showMessage(m_window, QStringLiteral("输入的卡号不存在！"));
  }
  members->setCurrentByIndex(0);
  return members;
}

// When borrower equals kNoGuid the scan window runs first. A number with exactly one match returns
// at once, and no match shows a message and asks again. Several matches or an empty entry open the
// book chooser, prefiltered by the number entered and the borrower.
kel::db::Ref<tbookstable_interface> LendingDesk::select_books_by_scan(const GUID &borrower) {
  BusyScope busy(*this);
  const bool byIsbn = m_context.settings.m_scan_isbn;
  TfrmScanInput *input = scanInput();
  input->setPrompt(byIsbn ? QStringLiteral("输入ISBN号") : QStringLiteral("输入馆内编号"));
  kel::db::Ref<tbookstable_interface> books;
  std::vector<std::int64_t> chosen;
  for (;;) {
    input->clearInput();
    QString text;
    // For any other borrower the scan window is skipped and text stays empty, so the chooser opens
    // directly.
    if (std::memcmp(&borrower, &kNoGuid, sizeof borrower) == 0) {
      if (input->runChain() != QDialog::Accepted) return {};
      text = input->inputText();
    }
    if (!text.isEmpty()) {
      if (!books) books.take(create_com_bookstable_obj());
      if (!books) return {};
      const int found = openBooksByNumber(*books, text, byIsbn);
      // A single match returns the lookup table itself, positioned on that row.
      if (found == 1) {
        books->setCurrentByIndex(0);
        return books;
      }
      if (found < 1) {
        showMessage(m_window, QStringLiteral("输入的编号不存在！"));
        continue;
      }
    }
    // The number entered stays as the chooser's filter. For example, an ISBN shared by three
    // copies lists just those three.
    TfrmSelectBook *chooser = selectBook();
    chooser->resetfilter();
    if (byIsbn)
      chooser->setisbn(text);
    else
      chooser->setlibiid(text);
    chooser->setborrower(borrower);
    chooser->updatedb();
    if (chooser->runChain() != QDialog::Accepted) return {};
    // The chooser's selection replaces the scan result and ends the loop.
    chosen = chooser->resultIIDs();
    break;
  }
  // The caller's own table on the chosen books.
  if (!books) books.take(create_com_bookstable_obj());
  if (!books) return {};
  books->close();
  books->reset();
  books->setIIDs(chosen.data(), std::int64_t(chosen.size()));
  // Fewer than one row opened gives an empty result, which the callers handle like a cancel.
  if (books->open() < 1) return {};
  books->setCurrentByIndex(0);
  return books;
}

// Serves the confirmation window's scan field. It returns the IIDs with an empty message, or no
// IIDs with the message to show. It uses a fresh table, so the chain's own table is not touched.
// One match gives that IID directly; several matches open the book chooser filtered by the number,
// with kNoGuid as the borrower.
TfrmBookBorrowConfrimEdit::ScannedBooks LendingDesk::booksForNumber(const QString &number) {
  const bool byIsbn = m_context.settings.m_scan_isbn;
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  if (!books) return {{}, QStringLiteral("无法读取书库，请重试")};
  const int found = openBooksByNumber(*books, number, byIsbn);
  if (found < 1) return {{}, formatText("编号 %s 不存在，请检查后再扫描", DESK_UTF8(number))};
  if (found == 1) return {{books->getIIDsPtr()[0]}, {}};
  // Several copies share the ISBN: the librarian picks them.
  TfrmSelectBook *chooser = selectBook();
  chooser->resetfilter();
  if (byIsbn)
    chooser->setisbn(number);
  else
    chooser->setlibiid(number);
  chooser->setborrower(kNoGuid);
  chooser->updatedb();
  if (chooser->runChain() != QDialog::Accepted) return {{}, QStringLiteral("没有选定书本")};
  return {chooser->resultIIDs(), {}};
}

// Returns one (bookname, libiid) pair per IID, in input order, read by IID from one table opened
// on all of them. A book that cannot be read leaves its pair empty, and the callers log that as an
// enumeration failure. If the table cannot be created or the list is empty, every pair is empty.
std::vector<std::pair<std::string, std::string>>
LendingDesk::bookNames(const std::vector<std::int64_t> &iids) {
  std::vector<std::pair<std::string, std::string>> names(iids.size());
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  if (!books || iids.empty()) return names;
  books->close();
  books->reset();
  books->setIIDs(iids.data(), std::int64_t(iids.size()));
  books->open();
  for (std::size_t index = 0; index < iids.size(); ++index)
    if (const auto *book = static_cast<const tbook_record *>(books->readRecord(iids[index])))
      names[index] = {book->bookname, book->libiid};
  books->close();
  return names;
}

// Chain: the member by card (filter mode -2), the books by scan, then the confirmation window,
// which can add or scan more books, then book_borrow. The member record is copied out of the
// table, so the window and the write both work on that local copy.
void LendingDesk::borrowBooks() {
  BusyScope busy(*this);
  kel::db::Ref<tmemberstable_interface> members = select_member_by_card(-2, true);
  if (!members) return;
  const auto *current = static_cast<const tmember_record *>(members->getCurrentRecord());
  if (!current) return;
  const tmember_record member = *current;
  kel::db::Ref<tbookstable_interface> chosen = select_books_by_scan(GUID{});
  if (!chosen) return;
  const std::int64_t count = chosen->getRecordCount();
  const std::int64_t *first = chosen->getIIDsPtr();
  const std::vector<std::int64_t> iids(first, first + count);

  TfrmBookBorrowConfrimEdit *confirm = borrowConfirm();
  confirm->setBookIDs(iids);
  confirm->setmemberrecord(&member);
  // The due date is now plus returnbookdays whole days in seconds; for example, 30 days adds
  // 2,592,000 seconds. book_borrow later reads m_returndate back from the window, so whatever the
  // window leaves there is used.
  TDateTime due(m_context.now());
  due.incSecond(std::int64_t(m_context.settings.returnbookdays) * 24 * 3600);
  confirm->m_returndate = due.asUInt64();
  confirm->m_description.clear();
  // Adding books from the window reruns the scan chain; a cancel there adds nothing.
  confirm->setAddBooks([this] {
    kel::db::Ref<tbookstable_interface> more = select_books_by_scan(GUID{});
    std::vector<std::int64_t> added;
    if (more) added.assign(more->getIIDsPtr(), more->getIIDsPtr() + more->getRecordCount());
    return added;
  });
  confirm->setScanBooks([this](const QString &number) { return booksForNumber(number); });
  confirm->updatectrls();
  // A refusal at commit keeps the chain: the window shows why, with the card
  // and the books, so the librarian can remove the book at fault and confirm
  // again, or cancel.
  std::vector<std::int64_t> lent;
  for (;;) {
    if (confirm->runChain() != QDialog::Accepted) {
      // The window holds a pointer to the local member copy, so it is cleared on every exit path
      // before that copy goes out of scope.
      confirm->setmemberrecord(nullptr);
      return;
    }
    lent = confirm->getbookiids();
    // A list that disagrees with the window's row count, or an empty list, is logged as a data
    // mismatch, and the chain stops without writing.
    if (std::int64_t(lent.size()) != confirm->books()->rowCount() || lent.empty()) {
      confirm->setmemberrecord(nullptr);
      app_status_log(QStringLiteral("程序异常。数据不匹配，请重新操作借书动作！"), true, 2);
      return;
    }
    // remark keeps the UTF-8 bytes alive for the whole call, because book_borrow receives a raw
    // pointer to them.
    const QByteArray remark = confirm->m_description.toUtf8();
    const QString action = QStringLiteral("借书");
    const WriteOutcome outcome = runLibraryWrite(m_window, action, [&] {
      return book_borrow(lent.data(), int(lent.size()), confirm->m_returndate, &member.personid,
                         member.cardid.c_str(), remark.constData(), m_context.now());
    });
    // A result of 1 or more is success. Anything else shows the reason in the window, and the loop
    // reopens it with the same books.
    if (outcome.result >= 1) break;
    confirm->showRefusal(
        refusalShown(action, outcome, LibraryOperation::Lending, lendingSubject(member, lent)));
  }
  confirm->setmemberrecord(nullptr);
  std::vector<std::string> titles;
  // Titles for the receipt follow lending order. An unreadable book adds an empty title and an
  // error entry to the log.
  for (const auto &[name, number] : bookNames(lent)) {
    titles.push_back(name);
    if (name.empty())
      app_status_log(
          formatText("%s(%s) 借书枚举失败！", member.membername.c_str(), member.cardid.c_str()),
          true, 2);
    else
      app_status_log(formatText("%s(%s) 借 \"%s\",编号 \"%s\"", member.membername.c_str(),
                                member.cardid.c_str(), name.c_str(), number.c_str()),
                     false, 0);
  }
  const TDateTime dueAt(confirm->m_returndate);
  app_status_log(formatText("%s(%s) 借%d本书操作成功！归还日期：%04u-%02u-%02u",
                            member.membername.c_str(), member.cardid.c_str(), int(lent.size()),
                            dueAt.year(), dueAt.month(), dueAt.day()),
                 false, 0);
  announceDataChange(dataLoans | dataBooks | dataMembers);
  // The receipt uses the same due date as the summary line above.
  Q_EMIT receiptReady(lendingReceipt(member, titles, confirm->m_returndate, m_context.now()),
                      false);
}

// Chain: the member by card (filter mode -1), the return window for that member, then book_return
// on the IIDs the window reports. Unlike lending, a refusal ends the chain: the reason is reported
// and the window is not reopened.
void LendingDesk::returnBooks() {
  BusyScope busy(*this);
  kel::db::Ref<tmemberstable_interface> members = select_member_by_card(-1, true);
  if (!members) return;
  const auto *current = static_cast<const tmember_record *>(members->getCurrentRecord());
  if (!current) return;
  const tmember_record member = *current;
  TfrmBookReturnConfrim *confirm = returnConfirm();
  confirm->setmemberrecord(&member);
  confirm->m_description.clear();
  confirm->updatectrls();
  const int answer = confirm->runChain();
  // The pointer is cleared before the answer is checked, so a cancel also leaves no pointer to the
  // local copy.
  confirm->setmemberrecord(nullptr);
  if (answer != QDialog::Accepted) return;
  const std::vector<std::int64_t> iids = confirm->getbookiids();
  const QByteArray remark = confirm->m_description.toUtf8();
  const QString action = QStringLiteral("还书");
  const WriteOutcome outcome = runLibraryWrite(m_window, action, [&] {
    return book_return(iids.data(), int(iids.size()), &member.personid, member.cardid.c_str(),
                       remark.constData());
  });
  if (outcome.result < 1) {
    reportNothingSaved(action, outcome, LibraryOperation::Return, lendingSubject(member, iids));
    // As in refusalShown, the log view is told only when the record was not held elsewhere.
    if (!outcome.heldElsewhere) announceDataChange(dataLog);
    return;
  }
  for (const auto &[name, number] : bookNames(iids)) {
    if (name.empty())
      app_status_log(
          formatText("%s(%s) 还书枚举失败！", member.membername.c_str(), member.cardid.c_str()),
          true, 2);
    else
      app_status_log(formatText("%s(%s) 归还 \"%s\",编号 \"%s\"", member.membername.c_str(),
                                member.cardid.c_str(), name.c_str(), number.c_str()),
                     false, 0);
  }
  app_status_log(
      formatText("%s(%s) 还书操作成功！", member.membername.c_str(), member.cardid.c_str()), false,
      0);
  announceDataChange(dataLoans | dataBooks | dataMembers);
}

// Starts a blank member of card type 1, registered at the current minute, with the card end one
// day before registration. The save callback recomputes that end from the registration time
// actually entered: a registration at time t ends at t minus 86,400 seconds.
void LendingDesk::newMember() {
  BusyScope busy(*this);
  tmember_record member;
  member.cardtype = 1;
  member.regdatetime = nowToMinute(m_context.now());
  TDateTime end(member.regdatetime);
  end.incSecond(-24 * 3600);
  member.cardendtime = end.asUInt64();
  Tfrmeditmember *editor = memberEditor();
  editor->isnewrecordEditType = true;
  editor->setrecord(member);
  editor->setSave([this, editor](const tmember_record &entered) {
    tmember_record result = entered;
    TDateTime resultEnd(result.regdatetime);
    resultEnd.incSecond(-24 * 3600);
    result.cardendtime = resultEnd.asUInt64();
    const GUID folder = editor->fresult_folderguid;
    const QString action = QStringLiteral("添加会员");
    const WriteOutcome added = runLibraryWrite(m_window, action, [&] {
      const std::int64_t iid =
          members_add_record(&folder, &result, 1, 0, &editor->m_contactssettings, nullptr, 0);
      // members_add_record returns the new IID. Any positive IID counts as one saved record, and
      // zero or a negative code passes through as the result.
      return iid > 0 ? 1 : int(iid);
    });
    // A record held elsewhere is only reported and answered with an empty SaveAnswer. A refusal
    // goes through refusedSave with the library's code, its text and the card number.
    if (added.heldElsewhere) {
      reportNothingSaved(action, added);
      return SaveAnswer{};
    }
    if (added.result < 1)
      return refusedSave(QStringLiteral("新增记录失败"),
                         {added.result, added.errorCode, added.errorText},
                         {.cardNumber = QString::fromStdString(result.cardid)});
    app_status_log(
        formatText("会员 %s(%s) 添加成功！", result.membername.c_str(), result.cardid.c_str()),
        false, 0);
    announceDataChange(dataMembers);
    return SaveAnswer::done();
  });
  editor->runChain();
  // The save callback captures this and the editor, so it is removed after the chain and the
  // reused editor carries no callback into the next one.
  editor->setSave({});
}

// Reads the member by IID into a local copy, opens the editor on it, and returns whether the
// editor was accepted. The write itself happens in saveEditedMember through the save callback.
bool LendingDesk::showeditrecord(std::int64_t memberIID) {
  BusyScope busy(*this);
  KEL_Log_Info("showeditrecord():iid:%lld", static_cast<long long>(memberIID));
  kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
  const auto *read =
      members ? static_cast<const tmember_record *>(members->readRecord(memberIID)) : nullptr;
  if (!read) {
    KEL_Log_Error("showeditrecord(),get record from iid failed.");
    showMessage(m_window, QStringLiteral("读取记录失败！"));
    return false;
  }
  const tmember_record original = *read;
  Tfrmeditmember *editor = memberEditor();
  editor->isnewrecordEditType = false;
  editor->setrecord(original);
  // original is captured by reference. This works because the editor runs, and the callback is
  // removed, before this call returns.
  editor->setSave([this, editor, memberIID, &original](const tmember_record &edited) {
    return saveEditedMember(*editor, memberIID, original, edited);
  });
  const bool saved = editor->runChain() == QDialog::Accepted;
  editor->setSave({});
  return saved;
}

// Builds the update flags before members_update_record. If the member's contact can no longer be
// found, the librarian must agree to rebuild it, which adds MEMBER_UPDATE_ADD_CONTACT; otherwise
// nothing is saved.
SaveAnswer LendingDesk::saveEditedMember(Tfrmeditmember &editor, std::int64_t memberIID,
                                         const tmember_record &original,
                                         const tmember_record &edited) {
  unsigned flags = 0;
  if (tcontacts_interface *contacts = library::contactsObject()) {
    // The contact is looked up by the raw bytes of personid. A contact that is found is released
    // at once, because only its existence matters here.
    const auto *person = reinterpret_cast<const unsigned char *>(&edited.personid);
    tcontacts_record *contact = contacts->getContact(person, 0);
    if (contact) {
      contacts->releaseContact(contact);
    } else {
      if (askQuestion(
              m_window, QStringLiteral("提示"),
              QStringLiteral("编辑的会员关联的联系人已经失效，需要重建对应的联系人，确认吗?"),
              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return SaveAnswer{};
      flags |= MEMBER_UPDATE_ADD_CONTACT;
    }
  }
  // The contact's picture and birthday settings stay unless they were edited.
  if (!editor.iconchanged()) flags |= MEMBER_UPDATE_CONTACT_MODE1;
  if (!editor.memodayschanged) flags |= MEMBER_UPDATE_CONTACT_MODE2;
  // The card number from before the edit is passed along with the edited record.
  const WriteOutcome outcome = runLibraryWrite(m_window, QStringLiteral("修改会员资料"), [&] {
    return members_update_record(&editor.fresult_folderguid, memberIID, &edited,
                                 &editor.m_contactssettings, flags, nullptr, 0,
                                 original.cardid.c_str());
  });
  if (outcome.heldElsewhere) {
    reportNothingSaved(QStringLiteral("修改会员资料"), outcome);
    return SaveAnswer{};
  }
  // A refusal keeps the editor open and names both the card and the member's IID.
  if (outcome.result < 1)
    return refusedSave(
        formatText("修改 %s(%s) 记录失败", edited.membername.c_str(), edited.cardid.c_str()),
        {outcome.result, outcome.errorCode, outcome.errorText},
        {.cardNumber = QString::fromStdString(edited.cardid), .recordIID = memberIID});
  app_status_log(
      formatText("修改 %s(%s) 记录成功", edited.membername.c_str(), edited.cardid.c_str()), false,
      0);
  announceDataChange(dataMembers);
  return SaveAnswer::done();
}

// Picks a member from the list only (scan false, filter -2) and sets them as the owner of every
// given book in one updateRecords call. values carries only the new owner and is applied with
// BOOKS_UPDATE_OWNER.
void LendingDesk::changeOwner(const std::vector<std::int64_t> &bookIIDs) {
  BusyScope busy(*this);
  if (bookIIDs.empty()) {
    showMessage(m_window, QStringLiteral("没选定记录"));
    return;
  }
  kel::db::Ref<tmemberstable_interface> members = select_member_by_card(-2, false);
  if (!members) return;
  const auto *current = static_cast<const tmember_record *>(members->getCurrentRecord());
  if (!current) return;
  const tmember_record member = *current;
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  tbook_record values;
  values.owner = member.personid;
  const QString action = QStringLiteral("批量修改书籍所属");
  const WriteOutcome outcome = runLibraryWrite(m_window, action, [&] {
    // A books table that could not be created yields -1, which the check below reports as nothing
    // saved.
    return books ? books->updateRecords(bookIIDs.data(), int(bookIIDs.size()), &values,
                                        BOOKS_UPDATE_OWNER)
                 : -1;
  });
  if (outcome.result < 1) {
    reportNothingSaved(action, outcome);
    return;
  }
  app_status_log(formatText("批量修改书籍所属成功，新拥有者：%s(%s)", member.membername.c_str(),
                            member.cardid.c_str()),
                 false, 0);
  announceDataChange(dataBooks);
}

} // namespace desk
