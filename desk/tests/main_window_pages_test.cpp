// The main window over a real library: its pages' lists, "删除" (Del) and
// "刷新" (F5) on the current page, the statistics line and the CSV export.
#include "desk_test_main.h"

#include "database_move.h"
#include "desk_list_view.h"
#include "frame_books.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"
#include "record_views.h"
#include "status_log.h"
#include "table_list_model.h"

#include <QAction>
#include <QFile>
#include <QLabel>

using namespace desk;
using namespace desk_test;

class MainWindowPagesTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each test gets a new library holding two books, 月亮 with an extra text and 星星, and a new window
  // reading it, so deletions and additions never carry over between tests.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_book = LibraryFixture::addBook("月亮", 0, false, "第一本");
    LibraryFixture::addBook("星星", 0);
    // Every message box is answered Yes, so a deletion that asks for confirmation goes ahead with
    // nobody at the keyboard.
    setMessageBoxResponder([](const MessageBoxRequest &) { return QMessageBox::Yes; });
    m_settings = std::make_unique<TAppSettings>();
    m_window = std::make_unique<Tfrmmainorx>(*m_settings, m_database);
  }
  void cleanup() {
    // The window is destroyed first, then the Yes answers are removed, then the library it was
    // reading.
    m_window.reset();
    setMessageBoxResponder({});
    m_library.reset();
  }

  // The log count is taken before the new status line is written; showing the log page must then
  // list one more. The statistics line counts 2 books and 0 members, consumption records and loan
  // records.
  void pagesListTheirRowsAndTheStatisticsLineCountsThem() {
    QCOMPARE(m_window->booksFrame()->rowCount(), 2);
    // The log page lists the operation log as it stands, a new line included.
    const std::int64_t logged = LibraryFixture::logLines().size();
    QCOMPARE(m_window->logFrame()->rowCount(), logged);
    app_status_log(QStringLiteral("盘点完成"), false, 0);
    m_window->showPage(viewpage_log);
    QCOMPARE(m_window->logFrame()->rowCount(), logged + 1);
    QCOMPARE(m_window->statusPanel(0)->text(),
             QStringLiteral("视图范围：书籍2本 会员：0名 消费记录0条 借还记录:0条"));
  }

  void deleteKeyDeletesOnTheBooksPageOnly() {
    QAction *remove = m_window->action("actDelete");
    QCOMPARE(remove->shortcut(), QKeySequence(QKeySequence::Delete));
    QCOMPARE(m_window->action("actRefresh")->shortcut(), QKeySequence(QKeySequence::Refresh));
    TframeBooks *books = m_window->booksFrame();
    books->list()->focusRow(books->model()->rowOfIID(m_book));
    m_window->showPage(viewpage_log);
    // The book is focused, but the log page is current, so Delete must leave both books in the
    // table.
    remove->trigger();
    QCOMPARE(LibraryFixture::scalar("SELECT count(*) FROM books"), 2);
    m_window->showPage(viewpage_books);
    books->list()->focusRow(books->model()->rowOfIID(m_book));
    remove->trigger();
    // On the books page the focused book goes: the table falls from 2 to 1, and the list and
    // statistics line follow at once.
    QCOMPARE(LibraryFixture::scalar("SELECT count(*) FROM books"), 1);
    QCOMPARE(books->rowCount(), 1);
    QVERIFY(m_window->statusPanel(0)->text().startsWith(QStringLiteral("视图范围：书籍1本")));
  }

  // The third book is added after the window loaded its list, so showing the page still lists 2;
  // only 刷新 reads the table again and lists 3.
  void refreshReloadsTheCurrentPage() {
    LibraryFixture::addBook("云朵", 0);
    m_window->showPage(viewpage_books);
    QCOMPARE(m_window->booksFrame()->rowCount(), 2);
    m_window->action("actRefresh")->trigger();
    QCOMPARE(m_window->booksFrame()->rowCount(), 3);
  }

  // Asked for books.txt, the export writes books.txt.CSV and nothing under the chosen name; with
  // two books the file holds two CRLF line ends.
  void csvExportAppendsTheExtension() {
    const QString chosen = m_library->filePath(QStringLiteral("books.txt"));
    QVERIFY(m_window->exportBooksCsv(chosen));
    QVERIFY(!QFile::exists(chosen));
    QFile written(chosen + QStringLiteral(".CSV"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().count("\r\n"), 2);
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<TAppSettings> m_settings;
  // Declared before the window, so it is destroyed after it, as members are destroyed in reverse
  // order.
  OpenDatabase m_database;
  std::unique_ptr<Tfrmmainorx> m_window;
  std::int64_t m_book = 0;
};

DESK_TEST_MAIN(MainWindowPagesTest)
#include "main_window_pages_test.moc"
