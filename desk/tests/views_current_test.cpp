// Every view of the main window is current when it is looked at, without
// 刷新: each kind of change is made as the librarian makes it (or, for data
// the desk's own chains cover elsewhere, made and announced as they do), and
// the views that show it are checked. Also: the tool bar's delete caption
// follows the focused folder, and a new book is filed where the librarian
// looks (the focused category, or the focused tag).
#include "desk_test_main.h"

#include "app_settings.h"
#include "chain_script.h"
#include "data_changes.h"
#include "dialog_runner.h"
#include "edit_book_form.h"
#include "file_dialogs.h"
#include "folder_dialogs.h"
#include "folder_frame.h"
#include "frame_books.h"
#include "lending_desk.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "member_list_frame.h"
#include "message_boxes.h"
#include "open_database.h"
#include "record_views.h"
#include "scan_input_form.h"
#include "table_list_model.h"
#include "today_page.h"

#include <orlix_db/books_table.h>
#include <orlix_db/consumes.h>
#include <orlix_db/oplog.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

using namespace desk;
using namespace desk_test;

namespace {

bool logListShows(const TlogViewFrame *log, const QString &text) {
  const TableListModel *model = log->model();
  for (int row = 0; row < model->rowCount(); ++row)
    if (const auto *entry = model->recordAs<tlog_record>(row))
      if (QString::fromStdString(entry->description).contains(text)) return true;
  return false;
}

} // namespace

class ViewsCurrentTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_folder = LibraryFixture::addFolder("图画书", 1);
    m_tag = LibraryFixture::addFolder("获奖", LibraryFixture::tagRoot(), 1);
    m_inFolder = LibraryFixture::addBook("月亮", m_folder);
    m_member = LibraryFixture::addMember(9, "小红");
    m_messages.clear();
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_messages << request.text;
      return request.buttons & QMessageBox::Ok ? QMessageBox::Ok : QMessageBox::Yes;
    });
    setDialogResponder([this](QDialog &dialog) {
      if (!m_respond) return int(QDialog::Rejected);
      dialog.show();
      const int result = m_respond(dialog);
      dialog.hide();
      return result;
    });
    m_settings = std::make_unique<TAppSettings>();
    m_window = std::make_unique<Tfrmmainorx>(*m_settings, m_database);
    m_window->context().scannerEnterGuardMs = 0;
    m_window->context().now = [] { return kNow; };
  }
  void cleanup() {
    m_window.reset();
    m_respond = {};
    setDialogResponder({});
    setMessageBoxResponder({});
    m_library.reset();
  }

  // A lending made on the operation page: the statistics line counts it at
  // once; the borrow history, the log, the 今日 page and the member list show
  // it when looked at.
  void lendingShowsEverywhere() {
    const std::int64_t book = LibraryFixture::addBook("星星", 0);
    // The borrow history and the log have not been shown since the start.
    m_window->showPage(viewpage_operation);
    QVERIFY(m_window->statusPanel(0)->text().contains(QStringLiteral("借还记录:0条")));
    int step = 0;
    m_respond = [&step](QDialog &dialog) {
      ++step;
      if (auto *input = qobject_cast<TfrmScanInput *>(&dialog)) {
        input->edit()->insert(step == 1 ? QStringLiteral("C9") : QStringLiteral("L-星星"));
        QTest::keyClick(input->edit(), Qt::Key_Return);
      } else {
        click(dialog, "ok");
      }
      return dialog.result();
    };
    m_window->findChild<QPushButton *>(QStringLiteral("btnBorrow"))->click();
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM his"), 1);
    QVERIFY2(m_window->statusPanel(0)->text().contains(QStringLiteral("借还记录:1条")),
             qPrintable(m_window->statusPanel(0)->text()));
    m_window->showPage(viewpage_borrowhis);
    QCOMPARE(m_window->borrowHisFrame()->rowCount(), 1);
    m_window->showPage(viewpage_log);
    QVERIFY(logListShows(m_window->logFrame(), QStringLiteral("借1本书操作成功")));
    m_window->showPage(viewpage_members);
    QCOMPARE(m_window->memberList()->model()->recordAs<tmember_record>(0)->borrowbooks, 1);
    m_window->showPage(viewpage_books);
    const int row = m_window->booksFrame()->model()->rowOfIID(book);
    QVERIFY(row >= 0);
    QCOMPARE(m_window->booksFrame()->model()->recordAs<tbook_record>(row)->bookstatus & 1, 0);
  }

  // Each kind of change announced as the desk's chains announce it reaches
  // the views showing that kind, the hidden ones when shown.
  void announcedChangesReachTheirViews_data() {
    QTest::addColumn<unsigned>("kinds");
    QTest::addColumn<int>("page");
    QTest::newRow("loans: borrow history") << unsigned(dataLoans) << int(viewpage_borrowhis);
    QTest::newRow("money: consumptions") << unsigned(dataMoney) << int(viewpage_consume);
    QTest::newRow("log: operation log") << unsigned(dataLog) << int(viewpage_log);
    QTest::newRow("members: member list") << unsigned(dataMembers) << int(viewpage_members);
    QTest::newRow("books: catalogue") << unsigned(dataBooks) << int(viewpage_books);
  }
  void announcedChangesReachTheirViews() {
    QFETCH(unsigned, kinds);
    QFETCH(int, page);
    const auto rows = [this](int shown) -> std::int64_t {
      switch (shown) {
      case viewpage_borrowhis:
        return m_window->borrowHisFrame()->model()->rowCount();
      case viewpage_consume:
        return m_window->consumeFrame()->model()->rowCount();
      case viewpage_log:
        return m_window->logFrame()->model()->rowCount();
      case viewpage_members:
        return m_window->memberList()->model()->rowCount();
      default:
        return m_window->booksFrame()->model()->rowCount();
      }
    };
    m_window->showPage(tviewpagetype(page));
    m_window->showPage(viewpage_operation);
    const std::int64_t before = rows(page);
    // The change itself, straight in the library.
    switch (page) {
    case viewpage_borrowhis:
      QCOMPARE(LibraryFixture::lend(m_inFolder, m_member, at(2026, 4, 1)), 1);
      break;
    case viewpage_consume: {
      tconsume_record charge;
      charge.memberid = m_member.IID;
      charge.cardid = m_member.cardid;
      charge.consumetype = 0x10000;
      charge.consumetime = kNow;
      kel::db::Ref<tconsumestable_interface> consumes(create_com_consumestable_obj());
      QVERIFY(consumes->append(&charge, 1) > 0);
      break;
    }
    case viewpage_log:
      QVERIFY(library::orlix_log(0, QStringLiteral("desk"), QStringLiteral("一行")));
      break;
    case viewpage_members:
      LibraryFixture::addMember(10, "小明");
      break;
    default:
      LibraryFixture::addBook("星星", 0);
      break;
    }
    announceDataChange(kinds);
    m_window->showPage(tviewpagetype(page));
    QCOMPARE(rows(page), before + 1);
  }

  // "新分类" under a category with books: the list follows the new, empty
  // category at once, so "删除书本" acts on nothing.
  void newCategoryListsItsOwnBooks() {
    m_window->showPage(viewpage_books);
    TframeBooks *books = m_window->booksFrame();
    Tfolderframe *tree = books->folders()->tree();
    tree->setCurrentItem(tree->itemOfIID(m_folder));
    QCOMPARE(books->rowCount(), 1);
    m_respond = [](QDialog &dialog) {
      if (auto *edit = qobject_cast<TfrmEditFolder *>(&dialog))
        edit->nameEdit()->setText(QStringLiteral("童话"));
      dialog.accept();
      return dialog.result();
    };
    tree->createnewfolder();
    const std::int64_t made = LibraryFixture::scalar("SELECT IID FROM ffolder WHERE fname='童话'");
    QVERIFY(made > 0);
    QCOMPARE(tree->focusiid(), made);
    QCOMPARE(books->rowCount(), 0);
    books->selectAllBooks();
    m_window->action("actDelete")->trigger();
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM books"), 1);
  }

  // The delete button follows the focused folder, also when the tag it named
  // was deleted.
  void deleteCaptionFollowsTheFocusedFolder() {
    m_window->showPage(viewpage_books);
    TframeBooks *books = m_window->booksFrame();
    Tfolderframe *tree = books->folders()->tree();
    tree->setCurrentItem(tree->itemOfIID(m_tag));
    QCOMPARE(m_window->action("actDelete")->text(), QStringLiteral("移除标签"));
    books->deleteFocusedFolder();
    QCOMPARE(LibraryFixture::scalar("SELECT COUNT(*) FROM ffolder WHERE data=1 AND fname='获奖'"),
             0);
    QCOMPARE(m_window->action("actDelete")->text(), QStringLiteral("删除书本"));
  }

  // A new book lands where the librarian looks: in the focused category, or
  // with the focused tag (and no category), and stays in view.
  void newBookIsFiledWhereTheLibrarianLooks_data() {
    QTest::addColumn<bool>("tagFocused");
    QTest::newRow("category") << false;
    QTest::newRow("tag") << true;
  }
  void newBookIsFiledWhereTheLibrarianLooks() {
    QFETCH(bool, tagFocused);
    m_window->showPage(viewpage_books);
    TframeBooks *books = m_window->booksFrame();
    Tfolderframe *tree = books->folders()->tree();
    const std::int64_t focused = tagFocused ? m_tag : m_folder;
    tree->setCurrentItem(tree->itemOfIID(focused));
    const std::int64_t listed = books->rowCount();
    m_respond = [](QDialog &dialog) {
      if (auto *input = qobject_cast<TfrmScanInput *>(&dialog)) {
        QTest::keyClick(input->edit(), Qt::Key_Return);
        return int(QDialog::Accepted);
      }
      auto *editor = qobject_cast<TfrmEditBook *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      editor->edit("edtName")->setText(QStringLiteral("毛毛虫"));
      editor->okButton()->click();
      return editor->result();
    };
    m_window->action("actAddBook")->trigger();
    const std::int64_t added =
        LibraryFixture::scalar("SELECT IID FROM books WHERE bookname='毛毛虫'");
    QVERIFY(added > 0);
    QCOMPARE(LibraryFixture::scalar(
                 ("SELECT folderid FROM books WHERE IID=" + std::to_string(added)).c_str()),
             tagFocused ? 0 : m_folder);
    QCOMPARE(
        LibraryFixture::scalar(
            ("SELECT COUNT(*) FROM ftagRelation WHERE tagid=" + std::to_string(m_tag)).c_str()),
        tagFocused ? 1 : 0);
    QCOMPARE(tree->focusiid(), focused);
    QCOMPARE(books->rowCount(), listed + 1);
    QVERIFY(books->model()->rowOfIID(added) >= 0);
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  OpenDatabase m_database;
  std::unique_ptr<TAppSettings> m_settings;
  std::unique_ptr<Tfrmmainorx> m_window;
  std::function<int(QDialog &)> m_respond;
  std::int64_t m_folder = 0;
  std::int64_t m_tag = 0;
  std::int64_t m_inFolder = 0;
  tmember_record m_member;
  QStringList m_messages;
};

DESK_TEST_MAIN(ViewsCurrentTest)
#include "views_current_test.moc"
