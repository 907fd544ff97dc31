// What the library would refuse is shown before 确定: the borrow confirmation
// over a real library, every window answered by a script. Each refusal shows
// in red, keeps 确定 disabled and writes nothing; removing the book at fault
// brings 确定 back. A number typed into the window as a scanner does (digits
// and Enter, no 添加) is added or refused in red. A refusal at commit keeps
// the chain. The consumption window shows an expired card the same way.
#include "desk_test_main.h"

#include "borrow_confirm_form.h"
#include "chain_script.h"
#include "dialog_runner.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "message_boxes.h"
#include "product_list_frame.h"
#include "select_product_form.h"
#include "table_list_model.h"

#include <orlix_db/card_caches.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace desk;
using namespace desk_test;

namespace {

TfrmBookBorrowConfrimEdit &confirmOf(QDialog &dialog) {
  return static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
}

std::int64_t openLendings() {
  return LibraryFixture::scalar("SELECT COUNT(*) FROM his WHERE action = 0 AND (status & 1) = 0");
}

} // namespace

class ChainChecksTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_library->context().scannerEnterGuardMs = 0;
    m_window = std::make_unique<QWidget>();
    m_desk = std::make_unique<LendingDesk>(m_library->context(), m_window.get());
    // A card type that lets a member keep two books.
    m_twoBooks = LibraryFixture::addCardType("两本卡", 0, 0, 1, 1, 100, 2);
    library::cardcaches_dropall();
    m_member = LibraryFixture::addMember(9, "小红");
    QVERIFY(LibraryFixture::setCard(m_member, m_twoBooks, at(2027, 1, 1)));
    m_other = LibraryFixture::addMember(10, "小明");
    m_bear = LibraryFixture::addBook("小熊", 0);
    m_cat = LibraryFixture::addBook("小猫", 0);
    answerBoxes(m_messages, QMessageBox::Ok);
    m_answers.install();
  }
  void cleanup() {
    stopAnswering();
    m_desk.reset();
    m_window.reset();
    m_library.reset();
    const QString problems = m_answers.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
  }

  // Each refusal the library would make: the red reason, 确定 disabled, and
  // (where a book is at fault) its removal bringing 确定 back.
  void borrowRefusals_data() {
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("reason");
    // How the librarian takes the book off: not at all (cancel), with
    // "移除有问题的书", or by selecting it and "删除".
    QTest::addColumn<int>("removal");
    QTest::newRow("member at the limit") << 0 << QStringLiteral("会员已借满2本") << 0;
    QTest::newRow("more books than the card allows")
        << 1 << QStringLiteral("最多还可借1本：本次列出2本，请删除1本") << 2;
    QTest::newRow("expired card") << 2 << QStringLiteral("会员卡已经过期（有效期至2026-03-01）")
                                  << 0;
    QTest::newRow("book lent to someone else")
        << 3 << QStringLiteral("《小猫》(编号 L-小猫)已借给会员 小明") << 1;
    QTest::newRow("book not in storage") << 4 << QStringLiteral("《小猫》(编号 L-小猫)不在馆") << 1;
  }
  void borrowRefusals() {
    QFETCH(int, scenario);
    QFETCH(QString, reason);
    QFETCH(int, removal);
    const bool removable = removal != 0;
    const std::int64_t extra = LibraryFixture::addBook("小鸭", 0);
    switch (scenario) {
    case 0:
      QCOMPARE(LibraryFixture::lend(extra, m_member, at(2026, 4, 1)), 1);
      QCOMPARE(LibraryFixture::lend(LibraryFixture::addBook("小鹅", 0), m_member, at(2026, 4, 1)),
               1);
      break;
    case 1:
      QCOMPARE(LibraryFixture::lend(extra, m_member, at(2026, 4, 1)), 1);
      break;
    case 2:
      QVERIFY(LibraryFixture::setCard(m_member, m_twoBooks, at(2026, 3, 1)));
      break;
    case 3:
      QCOMPARE(LibraryFixture::lend(m_cat, m_other, at(2026, 4, 1)), 1);
      break;
    case 4: {
      kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
      tbook_record away = *static_cast<const tbook_record *>(books->readRecord(m_cat));
      away.bookstatus = 0;
      QCOMPARE(books->updateRecord(m_cat, &away), 1);
      break;
    }
    }
    const std::int64_t lentBefore = openLendings();
    const std::int64_t logBefore = LibraryFixture::logLines().size();
    // The member and the first book through the scan window, the second book
    // scanned straight into the confirmation window.
    m_answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")),
                 inWindow("frmBookBorrowConfrimEdit", [&](QDialog &dialog) {
                   TfrmBookBorrowConfrimEdit &confirm = confirmOf(dialog);
                   // Key events carry Latin-1 only: the number arrives as committed text.
                   confirm.scanEdit()->insert(QStringLiteral("L-小猫"));
                   QTest::keyClick(confirm.scanEdit(), Qt::Key_Return);
                   QCOMPARE(confirm.books()->rowCount(), 2);
                   QVERIFY2(confirm.problemsLabel()->text().contains(reason),
                            qPrintable(confirm.problemsLabel()->text()));
                   QVERIFY(confirm.problemsLabel()->isVisible());
                   QVERIFY(confirm.problemsLabel()->styleSheet().contains(QStringLiteral("red")));
                   QVERIFY(!confirm.okButton()->isEnabled());
                   QCOMPARE(confirm.removeFaultyButton()->isVisible(), removal == 1);
                   if (!removable) {
                     click(dialog, "cancel");
                     return;
                   }
                   if (removal == 1) {
                     click(dialog, "removeFaulty");
                   } else {
                     confirm.books()->list()->focusRow(confirm.books()->model()->rowOfIID(m_cat));
                     click(dialog, "remove");
                   }
                   QCOMPARE(confirm.books()->rowCount(), 1);
                   QVERIFY(confirm.problemsLabel()->isHidden());
                   QVERIFY(confirm.okButton()->isEnabled());
                   click(dialog, "ok");
                 })};
    m_desk->borrowBooks();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    if (removable) {
      // Only the book that was not at fault was lent.
      QCOMPARE(openLendings(), lentBefore + 1);
      QCOMPARE(LibraryFixture::scalar(
                   ("SELECT borrowbooks FROM members WHERE IID = " + std::to_string(m_member.IID))
                       .c_str()),
               scenario == 1 ? 2 : 1);
    } else {
      // Nothing written: no lending, no log line.
      QCOMPARE(openLendings(), lentBefore);
      QCOMPARE(std::int64_t(LibraryFixture::logLines().size()), logBefore);
    }
  }

  // Digits typed while the list has the focus go to the scan box; an unknown
  // number is refused in red, a known one joins the list.
  void typedScanIsAddedOrRefused() {
    m_answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")),
                 inWindow("frmBookBorrowConfrimEdit", [&](QDialog &dialog) {
                   TfrmBookBorrowConfrimEdit &confirm = confirmOf(dialog);
                   confirm.books()->list()->setFocus();
                   QTest::keyClicks(confirm.books()->list(), "404");
                   QCOMPARE(confirm.scanEdit()->text(), QStringLiteral("404"));
                   QTest::keyClick(confirm.scanEdit(), Qt::Key_Return);
                   QCOMPARE(confirm.messageLabel()->text(),
                            QStringLiteral("编号 404 不存在，请检查后再扫描"));
                   QCOMPARE(confirm.books()->rowCount(), 1);
                   QVERIFY(confirm.scanEdit()->text().isEmpty());
                   confirm.scanEdit()->insert(QStringLiteral("L-小猫"));
                   QTest::keyClick(confirm.scanEdit(), Qt::Key_Return);
                   QCOMPARE(confirm.books()->rowCount(), 2);
                   QVERIFY(confirm.messageLabel()->text().isEmpty());
                   QVERIFY(confirm.okButton()->isEnabled());
                   // The scanner's Enter confirmed nothing.
                   QVERIFY(dialog.isVisible());
                   click(dialog, "ok");
                 })};
    m_desk->borrowBooks();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(openLendings(), 2);
  }

  // A book lent elsewhere while the librarian answers the read-before
  // question, after the window asked: the commit is refused, the window
  // comes back with the reason and both books, the librarian removes the
  // book at fault and confirms again.
  void refusalAtCommitKeepsTheChain() {
    QCOMPARE(LibraryFixture::lend(m_bear, m_member, at(2026, 3, 5)), 1);
    QCOMPARE(book_return(&m_bear, 1, &m_member.personid, m_member.cardid.c_str(), ""), RETURN_DONE);
    bool lentElsewhere = false;
    setMessageBoxResponder([&](const MessageBoxRequest &request) {
      m_messages << request.text;
      if (!lentElsewhere) {
        lentElsewhere = true;
        LibraryFixture::lend(m_cat, m_other, at(2026, 4, 1));
      }
      return QMessageBox::Ok;
    });
    m_answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")),
                 inWindow("frmBookBorrowConfrimEdit",
                          [&](QDialog &dialog) {
                            TfrmBookBorrowConfrimEdit &confirm = confirmOf(dialog);
                            confirm.scanEdit()->insert(QStringLiteral("L-小猫"));
                            QTest::keyClick(confirm.scanEdit(), Qt::Key_Return);
                            QVERIFY(confirm.okButton()->isEnabled());
                            click(dialog, "ok");
                          }),
                 inWindow("frmBookBorrowConfrimEdit", [&](QDialog &dialog) {
                   TfrmBookBorrowConfrimEdit &confirm = confirmOf(dialog);
                   QCOMPARE(confirm.books()->rowCount(), 2);
                   QVERIFY2(confirm.messageLabel()->text().startsWith(
                                QStringLiteral("借书未完成，没有保存任何记录")),
                            qPrintable(confirm.messageLabel()->text()));
                   QVERIFY(
                       confirm.problemsLabel()->text().contains(QStringLiteral("已借给会员 小明")));
                   QVERIFY(!confirm.okButton()->isEnabled());
                   click(dialog, "removeFaulty");
                   click(dialog, "ok");
                 })};
    m_desk->borrowBooks();
    QVERIFY(lentElsewhere);
    const QString question = QStringLiteral("有些书以前已经借过了，确认还要借阅吗？");
    QCOMPARE(m_messages, QStringList({question, question}));
    // 小猫 went to 小明 (elsewhere), 小熊 to 小红.
    QCOMPARE(openLendings(), 2);
    // The operation log keeps the library's own words for the refusal.
    const QStringList log = LibraryFixture::logLines();
    QVERIFY(std::any_of(log.begin(), log.end(), [](const QString &line) {
      return line.startsWith(QStringLiteral("借书未完成")) &&
             line.contains(QLatin1String("book is not in storage"));
    }));
    QCOMPARE(LibraryFixture::scalar(
                 ("SELECT borrowbooks FROM members WHERE IID = " + std::to_string(m_member.IID))
                     .c_str()),
             1);
  }

  // The consumption window of an expired card says so and keeps 确定 off.
  void consumptionOfAnExpiredCardIsShown() {
    QVERIFY(LibraryFixture::setCard(m_member, m_twoBooks, at(2026, 3, 1)));
    TfrmSelectProduct window(m_library->context());
    window.setmemberrecord(&m_member);
    window.updatedb();
    QVERIFY(window.problemLabel()->text().contains(QStringLiteral("会员卡已经过期")));
    QVERIFY(!window.okButton()->isEnabled());
    QVERIFY(LibraryFixture::setCard(m_member, m_twoBooks, at(2027, 3, 1)));
    window.updatedb();
    QVERIFY(window.problemLabel()->text().isEmpty());
    // The member has no activity: that alone still keeps 确定 off, and says so.
    QCOMPARE(window.products()->rowCount(), 0);
    QVERIFY(window.emptyNote()->isVisibleTo(&window));
    QVERIFY(!window.okButton()->isEnabled());
    window.setmemberrecord(nullptr);
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<QWidget> m_window;
  std::unique_ptr<LendingDesk> m_desk;
  std::int64_t m_twoBooks = 0;
  tmember_record m_member;
  tmember_record m_other;
  std::int64_t m_bear = 0;
  std::int64_t m_cat = 0;
  ScriptedWindows m_answers;
  QStringList m_messages;
};

DESK_TEST_MAIN(ChainChecksTest)
#include "chain_checks_test.moc"
