// What the librarian is told where a window used to stay silent: where an
// exported file went and a folder that cannot be opened, a return or an
// activity window with nothing in it, a long report in the status bar, a
// narrow main window, a window stored off the screen, and the folder the
// import starts in.
#include "desk_test_main.h"

#include "backup_folder.h"
#include "desk_list_view.h"
#include "folder_opener.h"
#include "frame_books.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"
#include "product_list_frame.h"
#include "return_confirm_form.h"
#include "scripted_windows.h"
#include "select_product_form.h"
#include "status_log.h"
#include "status_report_label.h"
#include "window_placement.h"

#include <kel_common/platform/settings_store.h>

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QUrl>

using namespace desk;
using namespace desk_test;

namespace {

// Writes the last package name into the settings key that backupPackagesFolder reads. A failed key
// creation fails the test and returns before writing.
void setLastPackage(const QString &fileName) {
  const auto key = kel::platform::SettingsKey::create("Software\\talvane\\savrix");
  QVERIFY(key);
  key->writeString("lastfilename", fileName.toStdString());
}

} // namespace

class LibrarianNoticesTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each case gets a fresh fixture. Every message box is recorded in m_boxes and answered with
  // m_boxAnswer, read when the box appears, so a case may change the answer later.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_boxes.clear();
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_boxes << request;
      return m_boxAnswer;
    });
    m_boxAnswer = QMessageBox::Ok;
  }
  void cleanup() {
    stopAnswering();
    m_library.reset();
  }

  void folderOpenerSaysWhenNothingCanOpenTheFolder_data() {
    QTest::addColumn<bool>("opens");
    QTest::newRow("a file manager opens it") << true;
    QTest::newRow("no file manager") << false;
  }
  // The opener is injected, so no real file manager runs. The URL asked for must be the file's
  // folder, and the result must be what the opener returned. Only a failed open raises one box,
  // starting with 无法打开文件夹 and ending with that folder.
  void folderOpenerSaysWhenNothingCanOpenTheFolder() {
    QFETCH(bool, opens);
    const QString file = m_library->filePath(QStringLiteral("books.CSV"));
    QUrl asked;
    const bool opened = openContainingFolder(nullptr, file, [&](const QUrl &url) {
      asked = url;
      return opens;
    });
    QCOMPARE(opened, opens);
    QCOMPARE(asked.toLocalFile(), QFileInfo(file).absolutePath());
    if (opens) {
      QVERIFY(m_boxes.isEmpty());
      return;
    }
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(m_boxes.front().text.startsWith(QStringLiteral("无法打开文件夹")));
    QVERIFY(m_boxes.front().text.endsWith(QFileInfo(file).absolutePath()));
  }

  // The box names the file; "打开文件夹" shows it, "确定" does not.
  void csvExportSaysWhereTheFileWent_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("shown");
    QTest::newRow("打开文件夹") << int(QMessageBox::Open) << true;
    QTest::newRow("确定") << int(QMessageBox::Ok) << false;
  }
  // Exporting shows one box naming the file in native separators, with the Open button labelled
  // 打开文件夹. Status panel 2 gets the same text without the newline. m_shown is cleared after the
  // hook is set, so it records only this export; the file is shown only when the box is answered
  // Open.
  void csvExportSaysWhereTheFileWent() {
    QFETCH(int, answer);
    QFETCH(bool, shown);
    LibraryFixture::addBook("月亮", 0);
    TAppSettings settings;
    OpenDatabase database;
    Tfrmmainorx window(settings, database);
    window.context().showInFileManager = [this](const QString &path) { m_shown << path; };
    m_shown.clear();
    m_boxAnswer = QMessageBox::StandardButton(answer);
    const QString file = m_library->filePath(QStringLiteral("books.CSV"));
    QVERIFY(window.exportBooksCsv(file));
    QCOMPARE(m_boxes.size(), 1);
    const MessageBoxRequest &box = m_boxes.front();
    QCOMPARE(box.text, QStringLiteral("图书列表已导出到：\n") + QDir::toNativeSeparators(file));
    QCOMPARE(box.buttonTexts.value(QMessageBox::Open), QStringLiteral("打开文件夹"));
    QCOMPARE(window.statusPanel(2)->text(),
             QStringLiteral("图书列表已导出到：") + QDir::toNativeSeparators(file));
    QCOMPARE(m_shown, shown ? QStringList{file} : QStringList{});
  }

  // With no loans, the note is shown and both 确定 and renew are disabled. After a loan is added,
  // updatectrls must hide the note again, and ticking every row enables 确定.
  void returnWindowForAMemberWithoutBooksSaysSo() {
    const tmember_record member = LibraryFixture::addMember(9, "小红");
    QWidget owner;
    TfrmBookReturnConfrim confirm(m_library->context(), &owner);
    confirm.setmemberrecord(&member);
    confirm.updatectrls();
    QVERIFY(!confirm.messageLabel()->isHidden());
    QCOMPARE(confirm.messageLabel()->text(), QStringLiteral("这位会员没有未归还的书，无需还书。"));
    QVERIFY(!confirm.okButton()->isEnabled());
    QVERIFY(!confirm.renewButton()->isEnabled());
    // With a book on loan the note goes and the book can be ticked.
    const std::int64_t book = LibraryFixture::addBook("小熊", 0);
    QCOMPARE(LibraryFixture::lend(book, member, at(2026, 4, 1)), 1);
    confirm.updatectrls();
    QVERIFY(confirm.messageLabel()->isHidden());
    confirm.checkAll(true);
    QVERIFY(confirm.okButton()->isEnabled());
    confirm.setmemberrecord(nullptr);
  }

  // (With activities on the card the note stays hidden and 确定 takes the
  // chosen one: the consumption chains' cases.)
  void activityWindowForAMemberWithoutActivitiesSaysSo() {
    // The member's card type has no activity available to the member, so the chooser lists no
    // rows, shows the note and keeps 确定 disabled.
    const std::int64_t card = LibraryFixture::addCardType("次卡", 1, 0, 10, 1, 1000);
    LibraryFixture::addProduct("故事会", 300);
    tmember_record member = LibraryFixture::addMember(9, "小红");
    QVERIFY(LibraryFixture::setCard(member, card, at(2027, 1, 1), 10));
    QWidget owner;
    TfrmSelectProduct chooser(m_library->context(), &owner);
    chooser.setmemberrecord(&member);
    chooser.updatedb();
    QCOMPARE(chooser.products()->rowCount(), 0);
    QVERIFY(!chooser.emptyNote()->isHidden());
    QCOMPARE(chooser.emptyNote()->text(),
             QStringLiteral("这位会员没有可以参加的活动（会员卡类型没有配置活动，"
                            "或次数已经用完），无法登记消费。"));
    QVERIFY(!chooser.okButton()->isEnabled());
    chooser.setmemberrecord(nullptr);
  }

  // A long report of two lines stays on one line of the status bar, whole
  // in the tool tip and the log, and does not widen the window.
  void longTwoLineReportKeepsTheStatusBarOneLine() {
    // The report is doubled twice, giving four copies with a newline in each. The panel keeps the
    // whole text in text(), the tool tip and the log. The window width and bar height must not
    // change, and the panel's size hint must be no taller than its minimum.
    TAppSettings settings;
    OpenDatabase database;
    Tfrmmainorx window(settings, database);
    window.resize(960, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *panel = qobject_cast<StatusReportLabel *>(window.statusPanel(2));
    QVERIFY(panel);
    const int barHeight = window.statusBar()->height();
    QString report =
        QStringLiteral("借书未完成，没有保存任何记录：会员卡已经过期。\n请按原因处理后再做一次。");
    report += report;
    report += report;
    app_status_log(report, false, 0);
    QApplication::processEvents();
    QCOMPARE(panel->text(), report);
    QCOMPARE(panel->toolTip(), report);
    QVERIFY(LibraryFixture::logLines().contains(report));
    QCOMPARE(window.width(), 960);
    QCOMPARE(window.statusBar()->height(), barHeight);
    QCOMPARE(panel->sizeHint().height(), panel->minimumSizeHint().height());
    const QString shown = panel->shownText();
    QVERIFY(!shown.contains(QLatin1Char('\n')));
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
    // chopped(1) drops the ellipsis, and section 0 on the two-space separator is the first
    // original line, which the report must begin with.
    QVERIFY(report.startsWith(shown.chopped(1).section(QStringLiteral("  "), 0, 0)));
  }

  // Line breaks of any kind (LF, CR LF, CR) become two spaces, and spaces around a break and a
  // trailing break are dropped. "失败。 \r\n 请重试\n" thus gives "失败。  请重试".
  void oneLineReportJoinsTheLines_data() {
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("line");
    QTest::newRow("one line") << QStringLiteral("还书操作成功！")
                              << QStringLiteral("还书操作成功！");
    QTest::newRow("LF") << QStringLiteral("失败。\n请重试") << QStringLiteral("失败。  请重试");
    QTest::newRow("CR LF and spaces")
        << QStringLiteral("失败。 \r\n 请重试\n") << QStringLiteral("失败。  请重试");
    QTest::newRow("CR") << QStringLiteral("a\rb") << QStringLiteral("a  b");
  }
  void oneLineReportJoinsTheLines() {
    QFETCH(QString, report);
    QFETCH(QString, line);
    QCOMPARE(oneLineReport(report), line);
  }

  // However wide the folder panel was left, a small window keeps the
  // numbers and the title of the book list in view.
  void smallWindowKeepsTheTitleColumn_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("folderPanel");
    QTest::newRow("960x640, default panel") << QSize(960, 640) << 200;
    QTest::newRow("960x640, wide folder panel") << QSize(960, 640) << 700;
    QTest::newRow("800x600, wide folder panel") << QSize(800, 600) << 700;
  }
  // Section 2 of the book list header is the title column. Its right edge must fit the list's
  // viewport and lie within the window, even with a 700-wide folder panel in an 800-wide window.
  void smallWindowKeepsTheTitleColumn() {
    QFETCH(QSize, size);
    QFETCH(int, folderPanel);
    LibraryFixture::addBook("月亮", 0);
    TAppSettings settings;
    settings.m_restorePanelW = folderPanel;
    OpenDatabase database;
    Tfrmmainorx window(settings, database);
    window.showPage(viewpage_books);
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    QVERIFY(window.width() <= size.width());
    DeskListView *list = window.booksFrame()->list();
    const QHeaderView *header = list->horizontalHeader();
    const int titleEnd = header->sectionPosition(2) + header->sectionSize(2);
    QVERIFY2(list->viewport()->width() >= titleEnd,
             qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(titleEnd)));
    QVERIFY(list->mapTo(&window, QPoint(titleEnd, 0)).x() <= window.width());
  }

  // Worked cases: 1500 + 960 passes the 1280 screen's right edge, so x becomes 1280 - 960 = 320.
  // On the second screen (x 1280 to 2304, height 740), x becomes 2304 - 960 = 1344 and y becomes
  // 740 - 640 = 100. A rectangle larger than the screen is cut to the screen, and with no screen
  // the stored rectangle is kept.
  void windowComesBackOnScreen_data() {
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("kept");
    const QList<QRect> one{QRect(0, 0, 1280, 760)};
    const QList<QRect> two{QRect(0, 0, 1280, 760), QRect(1280, 0, 1024, 740)};
    QTest::newRow("inside stays") << QRect(100, 50, 960, 640) << one << QRect(100, 50, 960, 640);
    QTest::newRow("right of a gone screen")
        << QRect(1500, 100, 960, 640) << one << QRect(320, 100, 960, 640);
    QTest::newRow("above and left") << QRect(-300, -200, 800, 600) << one << QRect(0, 0, 800, 600);
    QTest::newRow("larger than the screen")
        << QRect(10, 10, 1600, 1000) << one << QRect(0, 0, 1280, 760);
    QTest::newRow("mostly on the second screen")
        << QRect(1900, 300, 960, 640) << two << QRect(1344, 100, 960, 640);
    QTest::newRow("no screen") << QRect(5000, 5000, 960, 640) << QList<QRect>{}
                               << QRect(5000, 5000, 960, 640);
  }
  void windowComesBackOnScreen() {
    QFETCH(QRect, stored);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, kept);
    QCOMPARE(keptOnScreen(stored, screens), kept);
  }

  // A placement saved at 20000, 20000 is restored into a new widget, which must lie wholly within
  // the primary screen's available area.
  void storedPlacementOffTheScreenIsBroughtBack() {
    QWidget window;
    window.setGeometry(QRect(20000, 20000, 400, 300));
    saveWindowPlacement(&window);
    QWidget again;
    restoreWindowPlacement(&again);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(screen.contains(again.geometry()),
             qPrintable(QStringLiteral("%1,%2").arg(again.x()).arg(again.y())));
  }

  // The data rows run on the same test object, so the m_packages paths still exist when each row
  // runs. A quoted name has its quotes ignored; a missing or empty last package falls back to the
  // documents folder.
  void importStartsInTheBackupFolder_data() {
    QTest::addColumn<QString>("lastPackage");
    QTest::addColumn<QString>("folder");
    const QString packages = m_packages.filePath(QStringLiteral("备份"));
    QDir().mkpath(packages);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir().mkpath(documents);
    QTest::newRow("the last package's folder")
        << packages + QStringLiteral("/2026-03-10-all.mdt") << packages;
    QTest::newRow("a quoted name")
        << QLatin1Char('"') + packages + QStringLiteral("/a.mdt\"") << packages;
    QTest::newRow("none yet: the documents folder") << QString() << documents;
    QTest::newRow("a folder that is gone")
        << m_packages.filePath(QStringLiteral("gone/a.mdt")) << documents;
  }
  // The responder records the file dialog's starting folder and rejects it, so triggering
  // actImport imports nothing. Both sides are compared as absolute paths.
  void importStartsInTheBackupFolder() {
    QFETCH(QString, lastPackage);
    QFETCH(QString, folder);
    setLastPackage(lastPackage);
    QCOMPARE(backupPackagesFolder(), folder);
    TAppSettings settings;
    OpenDatabase database;
    Tfrmmainorx window(settings, database);
    QString started;
    setDialogResponder([&started](QDialog &dialog) {
      if (auto *chooser = qobject_cast<QFileDialog *>(&dialog))
        started = chooser->directory().absolutePath();
      return int(QDialog::Rejected);
    });
    window.action("actImport")->trigger();
    QCOMPARE(started, QDir(folder).absolutePath());
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  // Every message box request seen since init, in order.
  QList<MessageBoxRequest> m_boxes;
  QMessageBox::StandardButton m_boxAnswer = QMessageBox::Ok;
  QStringList m_shown;
  // Temporary folder holding the backup package folder used by the import cases.
  QTemporaryDir m_packages;
};

DESK_TEST_MAIN(LibrarianNoticesTest)

#include "librarian_notices_test.moc"
