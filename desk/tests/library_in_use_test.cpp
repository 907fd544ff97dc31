// The desk while another program holds the library file: a lending refused
// because of a held lock says in Chinese that nothing was saved, never shows
// or logs its success line, and offers 重试 / 取消 after the desk's short wait
// (here shortened to nothing, so no test waits); a reading program never
// stops a lending; the backup manager's import makes the writing chains
// unavailable until it ends.
#include "desk_test_main.h"

#include "borrow_confirm_form.h"
#include "chain_script.h"
#include "database_move.h"
#include "dialog_runner.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "library_write.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"
#include "process_watch.h"

#include <kel_db/connection.h>
#include <kel_db/ref.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <deque>
#include <unistd.h>

using namespace desk;
using namespace desk_test;

namespace {

const QString kInUseQuestion =
    QStringLiteral("借书未完成：图书馆的数据库文件正被另一个程序使用，没有保存任何记录。");
const QString kNothingSaved = QStringLiteral("借书未完成，没有保存任何记录：图书馆的数据库文件正被"
                                             "另一个程序使用。\n请等对方用完数据库后再做一次。");
const QString kSuccessLine = QStringLiteral("小红(C9) 借1本书操作成功！");

Answer confirmBorrow() {
  return inWindow("frmBookBorrowConfrimEdit", [](QDialog &dialog) { click(dialog, "ok"); });
}

bool lineStartsWith(const QStringList &lines, const QString &start) {
  for (const QString &line : lines)
    if (line.startsWith(start)) return true;
  return false;
}

} // namespace

class LibraryInUseTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_library->context().scannerEnterGuardMs = 0;
    // The desk's wait, shortened: a refusal comes at once.
    library::setLockWait(0);
    QCOMPARE(orlix_current_db()->busyTimeout(), 0);
    m_window = std::make_unique<QWidget>();
    m_desk = std::make_unique<LendingDesk>(m_library->context(), m_window.get());
    m_member = LibraryFixture::addMember(9, "小红");
    m_book = LibraryFixture::addBook("小熊", 0);
    m_messages.clear();
    m_boxAnswers.clear();
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_messages << request.text;
      if (m_boxAnswers.empty()) return QMessageBox::Ok;
      auto answer = std::move(m_boxAnswers.front());
      m_boxAnswers.pop_front();
      return answer(request);
    });
    m_answers.clear();
    m_answers.install();
    // Another program's connection on the same file.
    m_other = kel::db::Ref<CppSQLite3DB>::adopt(new CppSQLite3DB);
    QCOMPARE(m_other->open(orlix_current_db()->path().c_str(), "fixture"), 1);
  }
  void cleanup() {
    if (m_other->transactionDepth() > 0) m_other->rollbackTransaction();
    m_other.reset();
    setLibraryHolder(QString());
    stopAnswering();
    m_desk.reset();
    m_window.reset();
    library::setLockWait(2000);
    m_library.reset();
    const QString problems = m_answers.finish();
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
  }

  // The other program holds a write lock; the librarian answers the question.
  void refusedLendingUnderHeldLock_data() {
    QTest::addColumn<bool>("retryAfterRelease");
    QTest::newRow("取消: nothing saved") << false;
    QTest::newRow("重试 once the lock is gone: lent") << true;
  }
  void refusedLendingUnderHeldLock() {
    QFETCH(bool, retryAfterRelease);
    QVERIFY(m_other->beginTransaction() > 0); // takes the write lock
    QVERIFY(!m_other->transactionFailed());
    m_answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")), confirmBorrow()};
    // 取消 keeps the chain: the window comes back saying nothing was saved.
    if (!retryAfterRelease)
      m_answers.push_back(inWindow("frmBookBorrowConfrimEdit", [](QDialog &dialog) {
        auto &confirm = static_cast<TfrmBookBorrowConfrimEdit &>(dialog);
        QCOMPARE(confirm.messageLabel()->text(), kNothingSaved);
        QCOMPARE(confirm.books()->rowCount(), 1);
        click(dialog, "cancel");
      }));
    m_boxAnswers.push_back([this, retryAfterRelease](const MessageBoxRequest &request) {
      // The question of the dialog runner, with 重试 / 取消 and nothing saved yet.
      const bool offered = request.buttons == (QMessageBox::Retry | QMessageBox::Cancel);
      [&] {
        QVERIFY(offered);
        QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM his"), std::int64_t(0));
      }();
      if (!retryAfterRelease) return QMessageBox::Cancel;
      m_other->rollbackTransaction();
      return QMessageBox::Retry;
    });

    m_desk->borrowBooks();

    QVERIFY2(!m_messages.isEmpty() && m_messages.first().startsWith(kInUseQuestion),
             qPrintable(m_messages.join(QLatin1Char('|'))));
    const QStringList log = LibraryFixture::logLines();
    const std::int64_t loans =
        LibraryFixture::scalar("SELECT COUNT(*) FROM his WHERE action = 0 AND (status & 1) = 0");
    const std::int64_t holds = LibraryFixture::scalar(
        ("SELECT borrowbooks FROM members WHERE IID = " + std::to_string(m_member.IID)).c_str());
    if (retryAfterRelease) {
      QCOMPARE(m_messages.size(), 1);
      QCOMPARE(loans, std::int64_t(1));
      QCOMPARE(holds, std::int64_t(1));
      QVERIFY(lineStartsWith(log, kSuccessLine));
    } else {
      QCOMPARE(m_messages.size(), 1);
      QCOMPARE(loans, std::int64_t(0));
      QCOMPARE(holds, std::int64_t(0));
      QVERIFY(!lineStartsWith(log, kSuccessLine));
      QVERIFY(!lineStartsWith(log, QStringLiteral("借书未完成"))); // the table is held too
    }
  }

  // A program that only reads (the backup manager's export) never stops a
  // lending: the library file keeps a write-ahead log.
  void lendingDuringAReadingTransactionIsSaved() {
    m_other->beginReadTransaction();
    std::int64_t books = 0;
    QCOMPARE(m_other->execScalar64("SELECT COUNT(*) FROM books", &books), 1);
    m_answers = {scan(QStringLiteral("C9")), scan(QStringLiteral("L-小熊")), confirmBorrow()};
    m_desk->borrowBooks();
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM his"), std::int64_t(1));
    QVERIFY(lineStartsWith(LibraryFixture::logLines(), kSuccessLine));
    m_other->endTransaction();
  }

  // While the desk knows the backup manager imports, it does not even try:
  // the question names the program.
  void writeWhileTheImportRunsNamesTheBackupManager() {
    setLibraryHolder(QStringLiteral("备份恢复程序"));
    const std::uint64_t refusedBefore = library::busyRefusals();
    m_boxAnswers.push_back([](const MessageBoxRequest &) { return QMessageBox::Cancel; });
    const WriteOutcome outcome = runLibraryWrite(m_window.get(), QStringLiteral("还书"), [] {
      QTest::qFail("tried while the import runs", __FILE__, __LINE__);
      return 1;
    });
    QVERIFY(outcome.heldElsewhere);
    QCOMPARE(library::busyRefusals(), refusedBefore);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().startsWith(
        QStringLiteral("还书未完成：图书馆的数据库文件正被备份恢复程序使用，没有保存任何记录。")));
    QCOMPARE(nothingSavedText(QStringLiteral("还书"), outcome),
             QStringLiteral("还书未完成，没有保存任何记录：图书馆的数据库文件正被备份恢复程序使用"
                            "。\n请等对方用完数据库后再做一次。"));
  }

  // The main window while the backup manager it started imports: the
  // writing chains are unavailable with the reason shown, and come back
  // when the program ends.
  void importMakesWritingChainsUnavailableUntilItEnds() {
    TAppSettings settings;
    OpenDatabase database;
    Tfrmmainorx window(settings, database);
    int pipeEnds[2];
    QCOMPARE(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeEnds[1]);
      char byte;
      while (::read(pipeEnds[0], &byte, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(pipeEnds[0]);
    QVERIFY(child > 0);

    auto *borrow = window.findChild<QPushButton *>(QStringLiteral("btnBorrow"));
    auto *banner = window.findChild<QLabel *>(QStringLiteral("lblImportRunning"));
    QVERIFY(borrow->isEnabled());
    window.watchImport(child);
    QVERIFY(window.importRunning());
    QVERIFY(!borrow->isEnabled());
    QVERIFY(borrow->toolTip().startsWith(QStringLiteral("正在导入数据")));
    QVERIFY(!banner->isHidden());
    QVERIFY(banner->text().contains(QStringLiteral("查看数据不受影响")));
    QVERIFY(!window.action("actImport")->isEnabled());
    window.showPage(viewpage_books); // reading stays; deleting does not
    QVERIFY(!window.action("actDelete")->isEnabled());
    QVERIFY(window.booksFrame()->rowCount() > 0);

    ::close(pipeEnds[1]); // the backup manager ends
    QTRY_VERIFY(!window.importRunning());
    QVERIFY(borrow->isEnabled());
    QVERIFY(borrow->toolTip().isEmpty());
    QVERIFY(banner->isHidden());
    QVERIFY(window.action("actImport")->isEnabled());
    QVERIFY(window.action("actDelete")->isEnabled());
    QVERIFY(libraryHolder().isEmpty());
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<QWidget> m_window;
  std::unique_ptr<LendingDesk> m_desk;
  kel::db::Ref<CppSQLite3DB> m_other;
  tmember_record m_member;
  std::int64_t m_book = 0;
  QStringList m_messages;
  ScriptedWindows m_answers;
  std::deque<std::function<QMessageBox::StandardButton(const MessageBoxRequest &)>> m_boxAnswers;
};

DESK_TEST_MAIN(LibraryInUseTest)
#include "library_in_use_test.moc"
