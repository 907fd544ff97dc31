// The main window's frame: pages and actions, the status bar, the progress
// window and the backup manager's change notification.
#include "desk_test_main.h"

#include "app_settings.h"
#include "change_listener.h"
#include "database_move.h"
#include "desk_icons.h"
#include "edit_book_form.h"
#include "exe_application.h"
#include "frame_books.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"
#include "ui_language.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocalSocket>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>

using namespace desk;
using desk_test::NoDatabase;

namespace {

// Connects to the window's local socket the way another program would, writes one line and
// disconnects. It returns false when the connection or the write doesn't finish within five
// seconds, so a test fails at its QVERIFY instead of hanging.
bool sendNotification(const QString &socketPath, const QByteArray &line) {
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(5000)) return false;
  socket.write(line);
  const bool written = socket.waitForBytesWritten(5000);
  socket.disconnectFromServer();
  return written;
}

} // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Settings are read from the stored values before the window is built from them, and each test
  // gets a new window.
  void init() {
    m_settings = std::make_unique<TAppSettings>();
    m_settings->ReadFromRegistry();
    m_window = std::make_unique<Tfrmmainorx>(*m_settings, m_database);
  }
  void cleanup() {
    // The window is destroyed first; the box responder that some tests install is then removed so
    // it can't answer boxes in the next test.
    m_window.reset();
    setMessageBoxResponder({});
  }

  void opensOnTodayPageWithProductCaption() {
    // 今日 comes first in the tool bar and is the page shown at start.
    QCOMPARE(m_window->currentPage(), viewpage_today);
    QVERIFY(m_window->action("actToday")->isChecked());
    QCOMPARE(m_window->findChild<QToolBar *>()->actions().first(), m_window->action("actToday"));
    QVERIFY(m_window->windowTitle().startsWith(QStringLiteral("Orlix图书管理-(")));
    QVERIFY(m_window->windowTitle().endsWith(QLatin1Char(')')));
    // With 今日 current, 操作 is not pressed; actUpdate starts disabled and actOperators hidden.
    QVERIFY(!m_window->action("actOperation")->isChecked());
    QVERIFY(!m_window->action("actUpdate")->isEnabled());
    QVERIFY(!m_window->action("actOperators")->isVisible());
  }

  void operationGridHasSevenButtonsAndExpiredMembersIsDisabled() {
    const QStringList captions = {QStringLiteral("借书"),     QStringLiteral("还书"),
                                  QStringLiteral("添加书籍"), QStringLiteral("新会员"),
                                  QStringLiteral("会员充值"), QStringLiteral("到期会员"),
                                  QStringLiteral("消费登记")};
    // A caption counts as found when any push button in the whole window carries exactly that
    // text; order and placement are not checked.
    for (const QString &caption : captions) {
      bool found = false;
      for (const QPushButton *button : m_window->findChildren<QPushButton *>())
        found = found || button->text() == caption;
      QVERIFY2(found, qPrintable(caption));
    }
    QVERIFY(!m_window->findChild<QPushButton *>(QStringLiteral("btnExpiredMembers"))->isEnabled());
  }

  // One row per page: the caption the delete action takes there, the navigation action that must
  // be the only one pressed (none for books and log), and whether deleting is enabled.
  void showPage_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("deleteCaption");
    QTest::addColumn<QString>("checkedAction");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::newRow("operation") << int(viewpage_operation) << QStringLiteral("删除")
                               << QStringLiteral("actOperation") << false;
    QTest::newRow("books") << int(viewpage_books) << QStringLiteral("删除书本") << QString()
                           << true;
    QTest::newRow("members") << int(viewpage_members) << QStringLiteral("删除会员")
                             << QStringLiteral("actMembers") << true;
    QTest::newRow("borrow history") << int(viewpage_borrowhis) << QStringLiteral("删除")
                                    << QStringLiteral("actBorrowHis") << false;
    QTest::newRow("consumption") << int(viewpage_consume) << QStringLiteral("删除记录")
                                 << QStringLiteral("actConsume") << true;
    QTest::newRow("log") << int(viewpage_log) << QStringLiteral("删除") << QString() << false;
    QTest::newRow("today") << int(viewpage_today) << QStringLiteral("删除")
                           << QStringLiteral("actToday") << false;
  }
  void showPage() {
    QFETCH(int, page);
    QFETCH(QString, deleteCaption);
    QFETCH(QString, checkedAction);
    QFETCH(bool, deleteEnabled);
    m_window->showPage(tviewpagetype(page));
    QCOMPARE(int(m_window->currentPage()), page);
    QCOMPARE(m_window->action("actDelete")->text(), deleteCaption);
    // Deleting is never offered on the operation, borrow history and log
    // pages; on the others it comes with their lists.
    QCOMPARE(m_window->action("actDelete")->isEnabled(), deleteEnabled);
    // "书籍" never shows as pressed.
    QVERIFY(!m_window->action("actBooks")->isChecked());
    // Among these five actions only the one named in the row is checked; with an empty name none
    // of them is.
    for (const char *name :
         {"actToday", "actOperation", "actMembers", "actBorrowHis", "actConsume"})
      QCOMPARE(m_window->action(name)->isChecked(), QString::fromLatin1(name) == checkedAction);
  }

  // Triggering 书籍 changes the page, yet the action stays unpressed, as the books row of showPage
  // also expects.
  void bookToolButtonTriggerShowsBooksPageUnpressed() {
    m_window->action("actBooks")->trigger();
    QCOMPARE(m_window->currentPage(), viewpage_books);
    QVERIFY(!m_window->action("actBooks")->isChecked());
  }

  void toolBarAndGridShowIcons() {
    for (const char *name :
         {"actToday", "actOperation", "actBooks", "actMembers", "actBorrowHis", "actConsume",
          "actLog", "actDelete", "actRefresh", "actAddBook", "actExit"})
      QVERIFY2(!m_window->action(name)->icon().pixmap(24, 24).isNull(), name);
    // Every push button whose object name starts with btn must draw a non-null 48 by 48 pixmap;
    // other buttons are skipped.
    for (const QPushButton *button : m_window->findChildren<QPushButton *>())
      if (button->objectName().startsWith(QStringLiteral("btn")))
        QVERIFY2(!button->icon().pixmap(48, 48).isNull(), qPrintable(button->text()));
    // The bundled set draws without any icon theme.
    QIcon::setThemeName(QString());
    // With the theme name cleared, the icon still comes from the bundled set.
    QVERIFY(!desk::deskIcon("edit-delete").pixmap(24, 24).isNull());
  }

  void staticsTextFillsTheFourCounts() {
    // The counts go in the order books, members, consumption records, loan records, written with
    // no digit grouping: 100000 stays 100000.
    QCOMPARE(Tfrmmainorx::staticsText(100000, 10000, 3, 42),
             QStringLiteral("视图范围：书籍100000本 会员：10000名 消费记录3条 借还记录:42条"));
  }

  void statusReportBlinksAndReturnsToRed() {
    // Each pass of the event loop is one blink step.
    m_window->context().statusBlinkIntervalMs = 0;
    m_window->showStatusReport(QStringLiteral("会员 小明(0001) 添加成功！"));
    QCOMPARE(m_window->statusPanel(2)->text(), QStringLiteral("会员 小明(0001) 添加成功！"));
    QVERIFY(m_window->blinking());
    // QTRY_VERIFY keeps running the event loop until the blinking stops; the bar colour then has
    // to be back at the fixed value.
    QTRY_VERIFY(!m_window->blinking());
    QCOMPARE(m_window->statusbarColor(), 0x0000FFu);
  }

  void statusLogReachesPanelUnlessQuiet() {
    setMessageBoxResponder([](const MessageBoxRequest &) { return QMessageBox::Ok; });
    {
      // While the QuietStatus object lives, a status line reaches neither the panel nor the
      // blinking; once it goes out of scope the next line shows and blinks.
      const QuietStatus quiet(m_window->context());
      app_status_log(QStringLiteral("成功删除 \"一本书\"."), false, 0);
      QCOMPARE(m_window->statusPanel(2)->text(), QString());
      QVERIFY(!m_window->blinking());
    }
    app_status_log(QStringLiteral("成功删除1本书，具体请参考后面的日志."), false, 0);
    QCOMPARE(m_window->statusPanel(2)->text(),
             QStringLiteral("成功删除1本书，具体请参考后面的日志."));
    QVERIFY(m_window->blinking());
  }

  void statusLogWithBoxShowsTheText() {
    QStringList shown;
    setMessageBoxResponder([&](const MessageBoxRequest &request) {
      shown.append(request.text);
      return QMessageBox::Ok;
    });
    // With the box flag set, the text reaches the message box as written, the carriage return
    // included.
    app_status_log(QStringLiteral("错误:没有这个会员\r请重试"), true, 0);
    QCOMPARE(shown, QStringList{QStringLiteral("错误:没有这个会员\r请重试")});
  }

  void missingProgramIsReportedWithItsCommandLine() {
    QStringList shown;
    setMessageBoxResponder([&](const MessageBoxRequest &request) {
      shown.append(request.text);
      return QMessageBox::Ok;
    });
    // No such program exists, so exeapplication returns false and reports one box. Its text ends
    // with the path and arguments, the argument containing a space put in quotes.
    QVERIFY(!exeapplication(QStringLiteral("no-such-savrix"),
                            {QStringLiteral("import"), QStringLiteral("/a b/c.dat")}));
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.constFirst().startsWith(QStringLiteral("文件不存在：")));
    QVERIFY(shown.constFirst().endsWith(QStringLiteral("/no-such-savrix import \"/a b/c.dat\"")));
  }

  void statusAfterClosingLeavesPanelsAlone() {
    m_window->show();
    m_window->close();
    QVERIFY(m_window->closing());
    const QString before = m_window->statusPanel(0)->text();
    // Once the window is closing, update_statics leaves the statistics panel exactly as it was.
    m_window->update_statics();
    QCOMPARE(m_window->statusPanel(0)->text(), before);
  }

  void changeNotificationReloadsViews() {
    QVERIFY(m_window->changeListener());
    QSignalSpy reloaded(m_window.get(), &Tfrmmainorx::viewsReloaded);
    // The marker text shows whether the statistics line was computed again after the notification.
    m_window->statusPanel(0)->setText(QStringLiteral("stale"));
    // A notification is the message number in decimal followed by a newline.
    const QByteArray line = QByteArray::number(changeNotificationMessage()) + "\n";
    QVERIFY(sendNotification(changeNotificationSocketPath(deskWindowId()), line));
    // The socket is read by the event loop, so the reload is awaited for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 10000);
    // The statistics line was computed again.
    QVERIFY(m_window->statusPanel(0)->text() != QStringLiteral("stale"));
  }

  void otherNumbersAreIgnored() {
    QSignalSpy reloaded(m_window.get(), &Tfrmmainorx::viewsReloaded);
    const QString path = changeNotificationSocketPath(deskWindowId());
    // A wrong number and a line that isn't a number are sent before the valid one; only the valid
    // one may cause a reload.
    QVERIFY(sendNotification(path, QByteArray::number(changeNotificationMessage() + 1) + "\n"));
    QVERIFY(sendNotification(path, "reload everything\n"));
    // A valid notification afterwards proves the others were read and dropped.
    QVERIFY(sendNotification(path, QByteArray::number(changeNotificationMessage()) + "\n"));
    QTRY_COMPARE_WITH_TIMEOUT(reloaded.count(), 1, 10000);
    // Checked again right after the wait, so a second reload already delivered would show up here.
    QCOMPARE(reloaded.count(), 1);
  }

  void socketFolderIsPrivate() {
    const QFileInfo folder(QFileInfo(m_window->changeListener()->socketPath()).path());
    // Group and others may neither read nor enter the folder that holds the socket; write bits are
    // not checked.
    QCOMPARE(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                     QFileDevice::ExeGroup | QFileDevice::ExeOther),
             QFileDevice::Permissions());
  }

  void progressWindowIsSingleAndDisablesOtherWindows() {
    m_window->show();
    const QString caption = QStringLiteral("请稍后");
    const QString title = QStringLiteral("导入中");
    const QString item = QStringLiteral("第一本");
    // The caption, title and item are set, at position 1 of 10; while the form shows, the main
    // window is disabled.
    m_window->showProgress(&caption, &title, &item, 1, 10, nullptr);
    TprogressForm *first = m_window->progress().form();
    QVERIFY(first && first->isVisible());
    QVERIFY(!m_window->isEnabled());
    QCOMPARE(first->bar()->maximum(), 10);
    QVERIFY(first->bar()->isVisibleTo(first));

    const QString second = QStringLiteral("第二本");
    // Null caption and title keep what the form shows; only the item changes. A maximum of 0 hides
    // the bar, and the same form is used again rather than a second one.
    m_window->showProgress(nullptr, nullptr, &second, 0, 0, nullptr);
    QCOMPARE(m_window->progress().form(), first);
    QCOMPARE(first->titleLabel()->text(), title);
    QCOMPARE(first->progressLabel()->text(), second);
    QVERIFY(!first->bar()->isVisibleTo(first));

    // Closing removes the form and enables the main window again.
    m_window->closeProgress();
    QVERIFY(!m_window->progress().exists());
    QVERIFY(m_window->isEnabled());
  }

  void progressUpdatesAtMostOncePerIntervalAndAlwaysAtTheEnd() {
    ProgressWindow progress;
    std::int64_t nowMs = 1000;
    // A clock the test moves by hand; a change is shown only when 50 ms have passed since the last
    // one shown.
    progress.setUpdateInterval(50, [&nowMs] { return nowMs; });
    // The show at 1000 counts as the last change.
    const QString title = QStringLiteral("导入中");
    const QString first = QStringLiteral("第1行");
    progress.show(nullptr, &title, &first, 0, 100, nullptr);
    TprogressForm *form = progress.form();
    // Traced from 1000: 1049 is 49 ms later, not shown; 1050 is 50 ms later, shown, and becomes
    // the last; 1060 and 1099 are under 50 ms after 1050, not shown; 1100 shown; 1101 is only 1 ms
    // later but position 100 equals the maximum, so it is shown anyway.
    const struct {
      std::int64_t atMs;
      int position;
      bool shown;
    } steps[] = {{1049, 2, false}, {1050, 3, true}, {1060, 4, false},
                 {1099, 5, false}, {1100, 6, true}, {1101, 100, true}};
    for (const auto &step : steps) {
      nowMs = step.atMs;
      const QString item = QStringLiteral("第%1行").arg(step.position);
      QCOMPARE(progress.update(nullptr, &item, nullptr, step.position, 100), step.shown);
      if (step.shown) {
        QCOMPARE(form->progressLabel()->text(), item);
        QCOMPARE(form->bar()->value(), step.position);
      } else {
        // A change held back leaves the label showing an earlier item.
        QVERIFY(form->progressLabel()->text() != item);
      }
    }
    progress.close();
  }

  void progressCancelRequestsStop() {
    const QString title = QStringLiteral("导入中");
    m_window->showProgress(nullptr, &title, nullptr, 0, 5, nullptr);
    QVERIFY(!m_window->progress().stopRequested());
    // Cancel sets the stop request and hides the form, but the form still exists; closeProgress is
    // what enables the window again.
    m_window->progress().form()->cancelButton()->click();
    QVERIFY(m_window->progress().stopRequested());
    QVERIFY(!m_window->progress().form()->isVisible());
    m_window->closeProgress();
    QVERIFY(m_window->isEnabled());
  }

  void standardButtonsSpeakChinese() {
    // Sets the locale and the standard button texts for the whole application, so the tests that
    // run after this one also see zh_CN.
    QVERIFY(setUpChineseInterface(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    QCOMPARE(QLocale().name(), QStringLiteral("zh_CN"));
  }

  // Last: making the editor adds its buttons to the window's children.
  void bookEditorChoosesOwnersThroughTheMemberSelection() {
    QVERIFY(m_window->booksFrame()->bookEditor()->ownerSelectButton()->isEnabled());
  }

private:
  // Declared before the window, so it is destroyed after it, as members are destroyed in reverse
  // order.
  NoDatabase m_database;
  std::unique_ptr<TAppSettings> m_settings;
  std::unique_ptr<Tfrmmainorx> m_window;
};

DESK_TEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
