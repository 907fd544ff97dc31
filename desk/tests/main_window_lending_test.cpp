// The desk as a new user meets it: "新会员" makes a member, "借书" lends two
// books by scanned numbers, the books show "借出", the loans and the summary
// follow, "还书" takes one back, and deleting the member is refused while a
// book is out. Every window is answered by a script.
#include "desk_test_main.h"

#include "borrow_confirm_form.h"
#include "change_listener.h"
#include "data_changes.h"
#include "database_move.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "member_editor.h"
#include "member_list_frame.h"
#include "member_statics_frame.h"
#include "message_boxes.h"
#include "open_database.h"
#include "record_views.h"
#include "return_confirm_form.h"
#include "scan_input_form.h"
#include "scripted_windows.h"
#include "table_list_model.h"
#include "today_page.h"
#include "today_rows.h"
#include <kel_db/ref.h>

#include <kel_db/connection.h>
#include <orlix_db/librarian_day.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

void clickButton(QDialog &dialog, const char *name) {
  auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(name));
  QVERIFY2(button && button->isEnabled(), name);
  button->click();
}

Step typeAndEnter(const QString &text) {
  return [text](QDialog &dialog) {
    auto &input = static_cast<TfrmScanInput &>(dialog);
    QTest::keyClicks(input.edit(), text);
    QTest::keyClick(input.edit(), Qt::Key_Return);
  };
}

std::int64_t addNumberedBook(const char *title, const char *number) {
  tbook_record book;
  book.bookname = title;
  book.libiid = number;
  book.bookstatus = BOOK_STATUS_IN_LIBRARY;
  static unsigned char seed = 0x50;
  book.bookguid = guidOf(seed++);
  return books_add_record(0, &book, 1, nullptr, 0);
}

} // namespace

class MainWindowLendingTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_moon = addNumberedBook("月亮", "1001");
    m_star = addNumberedBook("星星", "1002");
    answerBoxes(m_messages, QMessageBox::Yes);
    m_steps.install();
    m_settings = std::make_unique<TAppSettings>();
    m_window = std::make_unique<Tfrmmainorx>(*m_settings, m_database);
    m_window->context().scannerEnterGuardMs = 0;
  }
  void cleanup() {
    m_window.reset();
    stopAnswering();
    m_library.reset();
    const QString problems = m_steps.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
  }

  // A lending made while another page shows is on the 今日 page when it is
  // shown again, without 刷新.
  void todayPageFollowsLendingsMadeElsewhere() {
    m_window->context().now = [] { return kNow; };
    m_window->showPage(viewpage_books);
    const tmember_record member = LibraryFixture::addMember(0x71, "小月");
    const std::int64_t book = m_moon;
    QCOMPARE(book_borrow(&book, 1, at(2026, 3, 12, 10), &member.personid, member.cardid.c_str(), "",
                         kNow),
             1);
    announceDataChange(dataLoans | dataBooks | dataMembers);
    m_window->showPage(viewpage_today);
    const TableListModel *dueSoon = m_window->todayPage()->model(TodayList::dueSoon);
    QCOMPARE(dueSoon->rowCount(), 1);
    QCOMPARE(dueSoon->recordAs<tday_loan_row>(0)->bookid, m_moon);
  }

  void newMemberLendReturnAndRefusedDelete() {
    auto button = [this](const char *name) {
      return m_window->findChild<QPushButton *>(QString::fromLatin1(name));
    };
    // 新会员
    m_steps = {[](QDialog &dialog) {
      auto &editor = static_cast<Tfrmeditmember &>(dialog);
      editor.nameEdit()->setText(QStringLiteral("小雨"));
      editor.idedit()->setText(QStringLiteral("8001"));
      clickButton(dialog, "ok");
    }};
    // A member made now is expired at once (end = registration - 24 h); the
    // desk extends the card by charging it. Here the card is extended by hand.
    button("btnNewMember")->click();
    m_window->showPage(viewpage_members);
    QCOMPARE(m_window->memberList()->rowCount(), 1);
    m_window->showPage(viewpage_operation);
    {
      kel::db::Ref<tmemberstable_interface> members(create_com_memberstable_obj());
      tmember_record made = *members->readRecordByCardID("8001");
      TDateTime end(made.regdatetime);
      end.incDay(365);
      made.cardendtime = end.asUInt64();
      QCOMPARE(members->updateRecord(made.IID, &made, "8001"), 1);
    }

    // 借书: card, first book, then "添加" scans the second.
    int memberReloads = 0;
    connect(m_window->memberList(), &RecordViewFrame::OnDBUpdateed, this,
            [&memberReloads] { ++memberReloads; });
    ChangeListener *listener = m_window->changeListener();
    int reloadsDuringChain = 0;
    connect(m_window.get(), &Tfrmmainorx::viewsReloaded, this,
            [&reloadsDuringChain, this] { reloadsDuringChain += m_window->lending()->busy(); });
    m_steps = {typeAndEnter(QStringLiteral("8001")), typeAndEnter(QStringLiteral("1001")),
               [this, listener](QDialog &dialog) {
                 auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
                 // Another program changed the data: handled after the chain.
                 if (listener) Q_EMIT listener->databaseChanged();
                 m_steps.push_front(typeAndEnter(QStringLiteral("1002")));
                 clickButton(dialog, "add");
                 QCOMPARE(confirm.books()->rowCount(), 2);
                 clickButton(dialog, "ok");
               }};
    button("btnBorrow")->click();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(reloadsDuringChain, 0);
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM books WHERE (bookstatus & 1) = 0"), 2);
    QCOMPARE(LibraryFixture::scalar("SELECT borrowbooks FROM members WHERE cardid = '8001'"), 2);
    // The member list reloads once for the lending, once more for the change
    // notification that waited (when the listener runs); showing it reads
    // nothing again.
    QCOMPARE(memberReloads, listener ? 2 : 1);
    m_window->showPage(viewpage_borrowhis);
    QCOMPARE(m_window->borrowHisFrame()->rowCount(), 2);
    m_window->showPage(viewpage_members);
    QCOMPARE(memberReloads, listener ? 2 : 1);
    m_window->memberList()->list()->focusRow(0);
    QCOMPARE(m_window->memberList()->borrowFrame()->rowCount(), 2);
    QVERIFY(m_window->statusPanel(2)->text().contains(QStringLiteral("借2本书操作成功")));

    // 还书: the first of the two.
    m_steps = {typeAndEnter(QStringLiteral("8001")), [this](QDialog &dialog) {
                 auto &confirm = static_cast<TfrmBookReturnConfrim &>(dialog);
                 QCOMPARE(confirm.books()->rowCount(), 2);
                 confirm.books()->model()->setChecked(m_moon, true);
                 clickButton(dialog, "ok");
               }};
    button("btnReturn")->click();
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM books WHERE (bookstatus & 1) = 0"), 1);
    QCOMPARE(LibraryFixture::scalar("SELECT borrowbooks FROM members WHERE cardid = '8001'"), 1);
    m_window->showPage(viewpage_borrowhis);
    QCOMPARE(m_window->borrowHisFrame()->rowCount(), 3);

    // 删除 on the members page: refused while 星星 is out.
    m_window->showPage(viewpage_members);
    m_window->memberList()->list()->focusRow(0);
    m_window->action("actDelete")->trigger();
    QCOMPARE(m_messages.size(), 2);
    QVERIFY(m_messages.at(1).contains(QStringLiteral("小雨 - 8001")));
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM members"), 1);
  }

  // Another program renames a card type: its notification makes the members
  // page show the new name (the card type cache is read again).
  void cardTypeRenamedByAnotherProgramShowsAfterTheNotification() {
    ChangeListener *listener = m_window->changeListener();
    QVERIFY(listener);
    LibraryFixture::addMember(7, "小云");
    m_window->showPage(viewpage_members);
    m_window->memberList()->updatedb();
    QAbstractItemModel *model = m_window->memberList()->list()->model();
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(model->data(model->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("年卡"));

    CppSQLite3DB other;
    QCOMPARE(other.open(m_library->filePath(QStringLiteral("library.dat")).toUtf8().constData(),
                        "fixture"),
             1);
    QCOMPARE(other.execUpdate("UPDATE cardtypes SET typename='季卡' WHERE IID=1"), 1);
    other.close();

    Q_EMIT listener->databaseChanged();
    model = m_window->memberList()->list()->model();
    QCOMPARE(model->data(model->index(0, 4), Qt::DisplayRole).toString(), QStringLiteral("季卡"));
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  OpenDatabase m_database;
  std::unique_ptr<TAppSettings> m_settings;
  std::unique_ptr<Tfrmmainorx> m_window;
  ScriptedWindows m_steps;
  QStringList m_messages;
  std::int64_t m_moon = 0;
  std::int64_t m_star = 0;
};

DESK_TEST_MAIN(MainWindowLendingTest)
#include "main_window_lending_test.moc"
