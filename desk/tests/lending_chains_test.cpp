// The lending desk's chains (借书, 还书, 新会员, owner change) over a real
// library, every window and message box answered by a script; the books,
// members and his tables are checked afterwards.
#include "desk_test_main.h"

#include "borrow_confirm_form.h"
#include "chain_script.h"
#include "data_changes.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "member_editor.h"
#include "member_list_frame.h"
#include "member_statics_frame.h"
#include "message_boxes.h"
#include "return_confirm_form.h"
#include "scan_input_form.h"
#include "select_book_form.h"
#include "select_member_form.h"
#include "table_list_model.h"

#include <orlix_db/cardtypes.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <deque>
#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

// Answer for the book selection window. It requires the given IID to be listed and exactly two
// rows to be shown, so it fits only cases where both fixture books match the scanned number. It
// focuses that row and clicks ok.
Answer pickBook(std::int64_t iid) {
  return {QStringLiteral("frmSelectBook"), [iid](QDialog &dialog) {
            auto &chooser = static_cast<TfrmSelectBook &>(dialog);
            const int row = chooser.books()->model()->rowOfIID(iid);
            QVERIFY(row >= 0);
            QCOMPARE(chooser.books()->rowCount(), 2); // both copies listed
            chooser.books()->list()->focusRow(row);
            click(dialog, "ok");
          }};
}
// Accepts the borrow confirmation window as it is shown, with no change to the listed books or the
// return date.
Answer confirmBorrow() {
  return inWindow("frmBookBorrowConfrimEdit", [](QDialog &dialog) { click(dialog, "ok"); });
}

// A book's state read back from the table; bit 0 of status is set while the book is not lent, as
// the checks below rely on.
struct BookState {
  int status;
  GUID borrower;
};

// The two books every borrowing case starts with.
struct LendBooks {
  // IIDs of the two books; they stay 0 until borrowChains adds the books for the current case.
  std::int64_t bear = 0;
  std::int64_t cat = 0;
};

// What the librarian does in the windows of one case.
using ChainScript = std::function<void(ScriptedWindows &, const LendBooks &)>;

// Identity wrapper: it turns a lambda into a ChainScript, so the value streamed into a data row
// has exactly the column's type, which QFETCH checks.
ChainScript script(ChainScript steps) {
  return steps;
}

// Reads the record through the books table. A missing record gives status -1 and an empty
// borrower, instead of a null dereference.
BookState bookState(std::int64_t iid) {
  kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
  const auto *book = static_cast<const tbook_record *>(books->readRecord(iid));
  return book ? BookState{book->bookstatus, book->borrower} : BookState{-1, {}};
}

} // namespace

// Registers ChainScript with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(ChainScript)

class LendingChainsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each case gets a fresh library, desk and member 9 (card "C9"). The scanner Enter guard is set
  // to 0 so Enter is taken at once unless a case raises it. Every change kind that dataChanges
  // reports is ORed into m_views. Box texts are recorded in m_messages and answered from
  // m_boxAnswers in order, and the scripted window answers are installed before any chain runs.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_library->context().scannerEnterGuardMs = 0;
    m_window = std::make_unique<QWidget>();
    m_desk = std::make_unique<LendingDesk>(m_library->context(), m_window.get());
    m_member = LibraryFixture::addMember(9, "小红");
    m_messages.clear();
    m_answers.clear();
    m_boxAnswers.clear();
    m_views = 0;
    connect(&dataChanges(), &DataChanges::changed, this,
            [this](unsigned kinds) { m_views |= kinds; });
    answerBoxes(m_messages, m_boxAnswers);
    m_answers.install();
  }
  // Answering stops before anything is destroyed. The desk, built on the fixture's context, is
  // reset before its window and the fixture. Whatever m_answers.finish() reports about the
  // scripted windows fails the case.
  void cleanup() {
    disconnect(&dataChanges(), nullptr, this, nullptr);
    stopAnswering();
    m_desk.reset();
    m_window.reset();
    m_library.reset();
    const QString problems = m_answers.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
  }

  // Each case: how the library is set up before the chain, the windows and
  // what the librarian does in each, the answers to the boxes, then the boxes
  // seen and the books lent afterwards (by title).
  void borrowChains_data() {
    QTest::addColumn<bool>("scanIsbn");
    QTest::addColumn<int>("enterGuardMs");
    QTest::addColumn<bool>("readBefore");
    QTest::addColumn<bool>("expiredCard");
    QTest::addColumn<ChainScript>("script");
    QTest::addColumn<QList<int>>("boxAnswers");
    QTest::addColumn<QStringList>("expectBoxes");
    QTest::addColumn<QStringList>("expectLent");
    const QStringList none;
    const QStringList bear{QStringLiteral("小熊")}, cat{QStringLiteral("小猫")};

    // The padded unknown number raises one box, and the chain then asks for a card again. The
    // second scan finds member C9 and the book scan lists 小熊.
    QTest::newRow("unknown card, then a good one")
        << false << 0 << false << false << script([](ScriptedWindows &answers, const LendBooks &) {
             answers = {scan(QStringLiteral(" C404 ")), scan(QStringLiteral("C9")),
                        scan(QStringLiteral("L-小熊")), confirmBorrow()};
           })
        << QList<int>{} << QStringList{QStringLiteral("输入的卡号不存在！")} << bear;
    // Ignoring the scan window gives an empty text, and the desk then opens the member list.
    // Picking C9 there continues the chain with no box.
    QTest::newRow("ignore input, then a pick from the member list")
        << false << 0 << false << false << script([](ScriptedWindows &answers, const LendBooks &) {
             answers = {ignoreInput(), pickMember(QStringLiteral("C9")),
                        scan(QStringLiteral("L-小猫")), confirmBorrow()};
           })
        << QList<int>{} << none << cat;
    // Both fixture books carry the same ISBN: the selection window lists both.
    QTest::newRow("two copies with one number: the selection window")
        << true << 0 << false << false
        << script([](ScriptedWindows &answers, const LendBooks &books) {
             // With scanIsbn set, the book is scanned by its number. Both copies match, so the
             // selection window opens and pickBook chooses 小猫.
             answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("978-7-6")),
                        pickBook(books.cat), confirmBorrow()};
           })
        << QList<int>{} << none << cat;
    // 添加 scans 小猫 into the open window. The book is then deleted behind the window's back and the
    // list is refreshed. 确定 must re-check the library, keep the window open, name the problem and
    // disable itself; cancelling lends neither book.
    QTest::newRow("a listed book vanished: shown in the window, nothing lent")
        << false << 0 << false << false
        << script([](ScriptedWindows &answers, const LendBooks &books) {
             answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")),
                        inWindow("frmBookBorrowConfrimEdit", [&answers, books](QDialog &dialog) {
                          auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
                          // 添加 scans a second book, which is then deleted elsewhere.
                          answers.push_front(scan(QStringLiteral("L-小猫")));
                          click(dialog, "add");
                          QCOMPARE(confirm.getbookiids().size(), std::size_t(2));
                          QCOMPARE(books_delete_fullrecord(books.cat), BOOK_DELETE_DONE);
                          confirm.books()->updatedb(false);
                          // 确定 asks the library again: the book is gone.
                          click(dialog, "ok");
                          QVERIFY(dialog.isVisible());
                          QVERIFY(confirm.problemsLabel()->text().contains(
                              QStringLiteral("已不在书库中")));
                          QVERIFY(!confirm.okButton()->isEnabled());
                          click(dialog, "cancel");
                        })};
           })
        << QList<int>{} << none << none;
    // readBefore gives the member an earlier, returned loan of another 小熊 copy. The window shows
    // the note naming the title, and 确定 raises the question. Answering Cancel leaves the window
    // open, so the case then cancels it.
    QTest::newRow("read before: the note and the question (cancelled)")
        << false << 0 << true << false << script([](ScriptedWindows &answers, const LendBooks &) {
             answers = {
                 scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")),
                 inWindow("frmBookBorrowConfrimEdit", [](QDialog &dialog) {
                   auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
                   QVERIFY(confirm.hasReadedBook());
                   QVERIFY(confirm.readBeforeLabel()->text().startsWith(QStringLiteral("(注：")));
                   QVERIFY(confirm.readBeforeLabel()->text().endsWith(QStringLiteral("小熊")));
                   click(dialog, "ok"); // the question is answered Cancel
                   QVERIFY(dialog.isVisible());
                   click(dialog, "cancel");
                 })};
           })
        << QList<int>{QMessageBox::Cancel}
        << QStringList{QStringLiteral("有些书以前已经借过了，确认还要借阅吗？")} << none;
    // 小猫 is added, then 小熊 is removed, leaving one row. Removing that last row is refused and the
    // count stays 1. 确定 then lends only 小猫.
    QTest::newRow("removing a listed book lends the rest")
        << false << 0 << false << false
        << script([](ScriptedWindows &answers, const LendBooks &books) {
             answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")),
                        inWindow("frmBookBorrowConfrimEdit", [&answers, books](QDialog &dialog) {
                          auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
                          answers.push_front(scan(QStringLiteral("L-小猫")));
                          click(dialog, "add");
                          confirm.books()->list()->focusRow(
                              confirm.books()->model()->rowOfIID(books.bear));
                          click(dialog, "remove");
                          QCOMPARE(confirm.books()->rowCount(), 1);
                          // The last book cannot be removed.
                          confirm.books()->list()->focusRow(0);
                          click(dialog, "remove");
                          QCOMPARE(confirm.books()->rowCount(), 1);
                          click(dialog, "ok");
                        })};
           })
        << QList<int>{} << none << cat;
    // Card C12 gets a card end time before the chain starts, so the window states the expiry and
    // keeps 确定 disabled.
    QTest::newRow("an expired card: shown, 确定 disabled, nothing lent")
        << false << 0 << false << true << script([](ScriptedWindows &answers, const LendBooks &) {
             // The window says so before 确定, which stays disabled.
             answers = {scan(QStringLiteral("C12")), scan(QStringLiteral("L-小熊")),
                        inWindow("frmBookBorrowConfrimEdit", [](QDialog &dialog) {
                          auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
                          QVERIFY(!confirm.okButton()->isEnabled());
                          QVERIFY(confirm.problemsLabel()->text().contains(
                              QStringLiteral("会员卡已经过期")));
                          click(dialog, "cancel");
                        })};
           })
        << QList<int>{} << none << none;
    // A 300 ms guard: Return in the date edit and Enter on the dialog arrive inside it. Neither
    // may accept, and ok is not autoDefault, so the dialog stays visible and Rejected.
    QTest::newRow("scanner Enter right after the window shows: nothing lent")
        << false << 300 << false << false
        << script([](ScriptedWindows &answers, const LendBooks &) {
             answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")),
                        inWindow("frmBookBorrowConfrimEdit", [](QDialog &dialog) {
                          auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
                          QVERIFY(confirm.enterGuarded());
                          QVERIFY(!confirm.okButton()->autoDefault());
                          QTest::keyClick(confirm.returnDateEdit(), Qt::Key_Return);
                          QTest::keyClick(&dialog, Qt::Key_Enter);
                          QVERIFY(dialog.isVisible());
                          QCOMPARE(dialog.result(), int(QDialog::Rejected));
                          click(dialog, "cancel");
                        })};
           })
        << QList<int>{} << none << none;
  }
  // Each row sets up the library, queues the box answers, loads the scripted windows and runs
  // borrowBooks once. It then checks the boxes seen, the open loans in his, each book's status and
  // borrower, the member's borrowbooks count and whether any data change was announced.
  void borrowChains() {
    QFETCH(bool, scanIsbn);
    QFETCH(int, enterGuardMs);
    QFETCH(bool, readBefore);
    QFETCH(bool, expiredCard);
    QFETCH(ChainScript, script);
    QFETCH(QList<int>, boxAnswers);
    QFETCH(QStringList, expectBoxes);
    QFETCH(QStringList, expectLent);
    // Both books are added per case, so IIDs and states never carry over from an earlier row.
    const LendBooks books{LibraryFixture::addBook("小熊", 0), LibraryFixture::addBook("小猫", 0)};
    m_library->context().settings.m_scan_isbn = scanIsbn;
    m_library->context().scannerEnterGuardMs = enterGuardMs;
    // Builds the read-before history: a separate 小熊 record is lent to the member and returned with
    // card "C9". The member has then read that title, but the loan is no longer open.
    if (readBefore) {
      tbook_record older;
      older.bookname = "小熊";
      older.libiid = "L-旧";
      older.bookstatus = BOOK_STATUS_IN_LIBRARY;
      older.bookguid = guidOf(0x77);
      const std::int64_t earlier = books_add_record(0, &older, 1, nullptr, 0);
      QCOMPARE(LibraryFixture::lend(earlier, m_member, at(2026, 3, 5)), 1);
      QCOMPARE(book_return(&earlier, 1, &m_member.personid, "C9", ""), RETURN_DONE);
    }
    // Most cases borrow as member C9; the expired-card case switches to member 12, whose end time
    // is rewritten in the table.
    tmember_record member = m_member;
    if (expiredCard) {
      member = LibraryFixture::addMember(12, "过期");
      kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
      member.cardendtime = at(2026, 3, 1);
      QCOMPARE(members->updateRecord(member.IID, &member, member.cardid.c_str()), 1);
    }
    // The column holds ints, so each is cast back to a button before it is queued for the message
    // box responder.
    for (int answer : boxAnswers)
      m_boxAnswers.push_back(QMessageBox::StandardButton(answer));
    // The script must fill m_answers before borrowBooks, since the desk's windows are answered in
    // queue order as they open.
    script(m_answers, books);
    m_desk->borrowBooks();

    // The count is checked first, with every seen text joined by '|' so a failure shows what
    // appeared.
    QVERIFY2(m_messages.size() == expectBoxes.size(),
             qPrintable(m_messages.join(QLatin1Char('|'))));
    for (int index = 0; index < expectBoxes.size(); ++index) {
      const QString &expected = expectBoxes.at(index);
      // An expected text starting with '*' is matched as a substring. mid(1, size-2) drops the
      // first and last character, so "*卡号*" matches any box containing 卡号.
      if (expected.startsWith(QLatin1Char('*')))
        QVERIFY2(m_messages.at(index).contains(expected.mid(1, expected.size() - 2)),
                 qPrintable(m_messages.at(index)));
      else
        QCOMPARE(m_messages.at(index), expected);
    }
    // Open loans are his rows with action 0 whose status bit 0 is clear. The read-before loan was
    // returned, so it must not count here.
    const std::int64_t open =
        LibraryFixture::scalar("SELECT COUNT(*) FROM his WHERE action = 0 AND (status & 1) = 0");
    QCOMPARE(open, std::int64_t(expectLent.size()));
    // Each lent title must have status bit 0 clear and the borrowing member's personid as
    // borrower.
    for (const QString &title : expectLent) {
      const BookState state = bookState(title == QStringLiteral("小熊") ? books.bear : books.cat);
      QCOMPARE(state.status & 1, 0);
      QCOMPARE(std::memcmp(&state.borrower, &member.personid, sizeof(GUID)), 0);
    }
    // 小熊 is the first book each non-lending case scans, so when it is not expected as lent it must
    // still have bit 0 set.
    if (!expectLent.contains(QStringLiteral("小熊"))) QCOMPARE(bookState(books.bear).status & 1, 1);
    const std::int64_t holds = LibraryFixture::scalar(
        ("SELECT borrowbooks FROM members WHERE IID = " + std::to_string(member.IID)).c_str());
    QCOMPARE(holds, std::int64_t(expectLent.size()));
    // A data change must be announced exactly when something was lent; a cancelled or refused
    // chain announces nothing.
    QCOMPARE(m_views != 0, !expectLent.empty());
  }

  // The scan box disables input methods, and none of its buttons is default, so Enter reaches only
  // the edit. Leading spaces and the space key are dropped as typed. The result is reset to
  // Rejected before each action, so Accepted proves that Return or ignore accepted. "97875" plus
  // the burst "12345678" gives "9787512345678".
  void scanBoxTrimsAtOnceAndIgnoreGivesAnEmptyText() {
    TfrmScanInput *input = m_desk->scanInput();
    QVERIFY(!input->edit()->testAttribute(Qt::WA_InputMethodEnabled));
    for (QPushButton *button : input->findChildren<QPushButton *>())
      QVERIFY(!button->autoDefault() && !button->isDefault());
    input->clearInput();
    QTest::keyClicks(input->edit(), QStringLiteral("  97875"));
    QCOMPARE(input->edit()->text(), QStringLiteral("97875"));
    QTest::keyClick(input->edit(), Qt::Key_Space);
    QCOMPARE(input->edit()->text(), QStringLiteral("97875"));
    // A scanner's burst: every character arrives, then Enter accepts.
    QTest::keyClicks(input->edit(), QStringLiteral("12345678"));
    input->setResult(QDialog::Rejected);
    QTest::keyClick(input->edit(), Qt::Key_Return);
    QCOMPARE(input->result(), int(QDialog::Accepted));
    QCOMPARE(input->inputText(), QStringLiteral("9787512345678"));
    input->setResult(QDialog::Rejected);
    // Ignore also accepts, but with an empty text, which is how the ignoreInput case above reaches
    // the member list.
    input->ignoreButton()->click();
    QCOMPARE(input->result(), int(QDialog::Accepted));
    QCOMPARE(input->inputText(), QString());
  }

  // A card that allows one book: after one listed book "添加" is disabled
  // and the remaining line shows 0; lending past the limit is refused.
  void memberAtTheBookLimit() {
    // A card type allowing one kept book is appended, and member 13 is switched to it before any
    // scan.
    kel::db::Ref<tcardtypestable_interface> types(create_com_cardtypestable_obj());
    tcardtype_record single;
    single.typeName = "单本卡";
    single.maxbookskeep = 1;
    const std::int64_t type = types->append(&single, 1);
    QVERIFY(type > 0);
    tmember_record member = LibraryFixture::addMember(13, "单本");
    member.cardtype = type;
    kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
    QCOMPARE(members->updateRecord(member.IID, &member, member.cardid.c_str()), 1);
    const std::int64_t bear = LibraryFixture::addBook("小熊", 0);
    const std::int64_t cat = LibraryFixture::addBook("小猫", 0);
    // After 小熊 is listed, the limit is reached, so 添加 is disabled and the remaining count reads 0.
    // 确定 still lends 小熊.
    m_answers = {scan(QStringLiteral("C13")), scan(QStringLiteral("L-小熊")),
                 inWindow("frmBookBorrowConfrimEdit", [](QDialog &dialog) {
                   auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
                   QVERIFY(!confirm.addButton()->isEnabled());
                   QCOMPARE(confirm.statics()->booksRemainLine()->text(),
                            QStringLiteral("还可借阅书籍：0 本 "));
                   click(dialog, "ok");
                 })};
    m_desk->borrowBooks();
    QCOMPARE(bookState(bear).status & 1, 0);
    // Lending 小猫 directly through the fixture must return less than 1, and the book must stay on
    // the shelf.
    QCOMPARE(LibraryFixture::lend(cat, member, at(2026, 4, 1)) < 1, true);
    QCOMPARE(bookState(cat).status & 1, 1);
  }

  // Both books are lent to C9, so the return window lists two unticked rows with 确定 disabled.
  // Forcing 确定 on and clicking shows the "nothing chosen" message instead of returning anything.
  // Ticking 小猫 then returns only it: one his row with action 1, borrowbooks drops from 2 to 1, and
  // dataLoans is announced.
  void returnWithNothingTickedThenOne() {
    const std::int64_t bear = LibraryFixture::addBook("小熊", 0);
    const std::int64_t cat = LibraryFixture::addBook("小猫", 0);
    QCOMPARE(LibraryFixture::lend(bear, m_member, at(2026, 4, 1)), 1);
    QCOMPARE(LibraryFixture::lend(cat, m_member, at(2026, 4, 1)), 1);
    m_answers = {scan(QStringLiteral("C9")),
                 inWindow("frmBookReturnConfrim", [cat](QDialog &dialog) {
                   auto &confirm = static_cast<TfrmBookReturnConfrim &>(dialog);
                   QCOMPARE(confirm.books()->rowCount(), 2);
                   QVERIFY(!confirm.okButton()->isEnabled());
                   confirm.okButton()->setEnabled(true); // as if the check were missed
                   confirm.okButton()->click();
                   QVERIFY(confirm.messageLabel()->isVisibleTo(&dialog));
                   QCOMPARE(confirm.messageLabel()->text(),
                            QStringLiteral("尚未选定书本！请选定要归还的书！"));
                   confirm.books()->model()->setChecked(cat, true);
                   click(dialog, "ok");
                 })};
    m_desk->returnBooks();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(bookState(cat).status & 1, 1);
    QCOMPARE(bookState(bear).status & 1, 0);
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM his WHERE action = 1"), 1);
    QCOMPARE(LibraryFixture::scalar("SELECT borrowbooks FROM members WHERE cardid = 'C9'"), 1);
    QVERIFY(m_views & dataLoans);
  }

  // Member C9 holds nothing and 小明 holds 小熊, so the member list opened after ignoring the scan
  // shows one row. Cancelling returns nothing.
  void returnListsOnlyMembersHoldingBooks() {
    const tmember_record other = LibraryFixture::addMember(10, "小明");
    const std::int64_t bear = LibraryFixture::addBook("小熊", 0);
    QCOMPARE(LibraryFixture::lend(bear, other, at(2026, 4, 1)), 1);
    m_answers = {ignoreInput(), inWindow("frmSelectMember", [](QDialog &dialog) {
                   auto &chooser = static_cast<TfrmSelectMember &>(dialog);
                   QCOMPARE(chooser.memberList()->rowCount(), 1);
                   click(dialog, "cancel");
                 })};
    m_desk->returnBooks();
    QCOMPARE(bookState(bear).status & 1, 0);
  }

  // The editor opens with 确定 disabled. After name, card 7001 and deposit 20.5 are filled in, the
  // member is stored with deposit 205, one decimal kept as an integer, and card type 1 with no
  // box.
  void newMemberIsAddedAndListed() {
    m_answers = {inWindow("frmeditmember", [](QDialog &dialog) {
      auto &editor = static_cast<Tfrmeditmember &>(dialog);
      QVERIFY(!editor.okButton()->isEnabled());
      editor.nameEdit()->setText(QStringLiteral("新朋友"));
      editor.idedit()->setText(QStringLiteral("7001"));
      editor.depositedit()->setText(QStringLiteral("20.5"));
      click(dialog, "ok");
    })};
    m_desk->newMember();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(LibraryFixture::scalar("SELECT deposit FROM members WHERE cardid = '7001'"), 205);
    QCOMPARE(LibraryFixture::scalar("SELECT cardtype FROM members WHERE cardid = '7001'"), 1);
    QVERIFY(m_views & dataMembers);
  }

  // An empty selection raises "没选定记录" and opens no window. With both books selected, the member
  // list is shown and picking C9 makes that member the owner of each book.
  void batchOwnerChangePicksFromTheMemberList() {
    const std::int64_t bear = LibraryFixture::addBook("小熊", 0);
    const std::int64_t cat = LibraryFixture::addBook("小猫", 0);
    m_desk->changeOwner({});
    QCOMPARE(m_messages, QStringList{QStringLiteral("没选定记录")});
    m_answers = {pickMember(QStringLiteral("C9"))};
    m_desk->changeOwner({bear, cat});
    kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
    for (std::int64_t iid : {bear, cat}) {
      const auto *book = static_cast<const tbook_record *>(books->readRecord(iid));
      QVERIFY(book);
      QCOMPARE(std::memcmp(&book->owner, &m_member.personid, sizeof(GUID)), 0);
    }
  }

private:
  // Fixture with the test database; it must outlive the desk and the window.
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<QWidget> m_window;
  std::unique_ptr<LendingDesk> m_desk;
  tmember_record m_member;
  // Texts of the message boxes shown during a case, in order.
  QStringList m_messages;
  // Scripted answers to the desk's windows, consumed in the order the windows open.
  ScriptedWindows m_answers;
  // Buttons returned to message boxes in order; each is pushed by a data row.
  std::deque<QMessageBox::StandardButton> m_boxAnswers;
  // OR of the change kinds announced by dataChanges since init.
  unsigned m_views = 0;
};

DESK_TEST_MAIN(LendingChainsTest)
#include "lending_chains_test.moc"
