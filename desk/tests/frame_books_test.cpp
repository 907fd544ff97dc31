// The catalogue page on a real library: folders and tags, the lent book's
// colours, the detail panel, the search box's debounce, drags onto folders
// and tags, the deletes and the CSV export.
#include "desk_test_main.h"

#include "book_deletion.h"
#include "books_csv_export.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "folder_dialogs.h"
#include "folder_frame.h"
#include "frame_books.h"
#include "library_fixture.h"
#include "message_boxes.h"
#include "progress_form.h"
#include "scripted_windows.h"
#include "search_frame.h"
#include "table_list_model.h"
#include <kel_db/ref.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using namespace desk;
using namespace desk_test;

namespace {

// Runs a single-value SQL query on the fixture library, used for counts and for single column
// values.
std::int64_t count(const std::string &sql) {
  return LibraryFixture::scalar(sql.c_str());
}

// A file that cannot be opened reads as "<missing>", which no expected CSV text equals.
QString readFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  return QString::fromUtf8(file.readAll());
}

} // namespace

class FrameBooksTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Builds the tree the tests rely on: 图画书 under the root, 科普 inside it, and the tag 获奖 under the
  // tag root. It adds four books: two in 图画书, one in 科普 with a note holding a comma and quotes,
  // and one with folder 0. 太阳 is lent to the member, and the lend must report 1. Message boxes are
  // answered with m_answer.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_picture = LibraryFixture::addFolder("图画书", 1);
    m_science = LibraryFixture::addFolder("科普", m_picture);
    m_tagRoot = LibraryFixture::tagRoot();
    QVERIFY(m_tagRoot > 0);
    m_tag = LibraryFixture::addFolder("获奖", m_tagRoot, 1);
    m_cover = LibraryFixture::addBook("月亮", m_picture, true);
    m_free = LibraryFixture::addBook("星星", m_science, true, "好书, 值得\"一读\"");
    m_lent = LibraryFixture::addBook("太阳", m_picture);
    m_loose = LibraryFixture::addBook("云朵", 0);
    m_member = LibraryFixture::addMember(7, "小明");
    QCOMPARE(LibraryFixture::lend(m_lent, m_member, at(2026, 3, 20)), 1);
    m_messages.clear();
    setMessageBoxResponder([this](const MessageBoxRequest &request) {
      m_messages << request.text;
      return m_answer;
    });
    // The responder reads m_answer at each call, so a test can change it just before it acts.
    m_answer = QMessageBox::Yes;
    m_frame = std::make_unique<TframeBooks>(m_library->context());
    m_frame->resize(1200, 700);
    // The frame is sized and loaded before any test reads rows or the detail panel.
    m_frame->doinit(true);
  }
  // The frame is destroyed before the responders are stopped and the library is closed, because
  // the frame works on that library.
  void cleanup() {
    m_frame.reset();
    stopAnswering();
    m_library.reset();
  }

  // At the root all four books are listed. The lent book shows 借出 in column 3, a yellow background
  // with grey text in column 2, and a tooltip naming the borrower.
  void listsEveryBookWithLentColoursAndDetail() {
    QCOMPARE(m_frame->rowCount(), 4);
    TableListModel *model = m_frame->model();
    const int lentRow = model->rowOfIID(m_lent);
    QVERIFY(lentRow >= 0);
    QCOMPARE(model->data(model->index(lentRow, 3), Qt::DisplayRole).toString(),
             QStringLiteral("借出"));
    QCOMPARE(model->data(model->index(lentRow, 2), Qt::BackgroundRole).value<QColor>(),
             QColor(0xFF, 0xFF, 0x80));
    QCOMPARE(model->data(model->index(lentRow, 2), Qt::ForegroundRole).value<QColor>(),
             QColor(0x80, 0x80, 0x80));
    QVERIFY(model->data(model->index(lentRow, 2), Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("目前借阅者：小明")));
    // Focusing the 科普 book fills the title label and the detail panel; the note is shown as
    // stored, comma and quotes included.
    m_frame->list()->focusRow(model->rowOfIID(m_free));
    QCOMPARE(m_frame->titleLabel()->text(), QStringLiteral("标题：星星"));
    QCOMPARE(m_frame->detailText()->toPlainText(),
             QStringLiteral("状态：在库\n开本：16开\n所属分类:科普\n备注：\n好书, 值得\"一读\""));
    // Focusing a book marks its folder in the tree without moving the focus.
    QCOMPARE(m_frame->folders()->tree()->indicatedIID(), m_science);
  }

  // Columns: the folder to focus, the state filter index and the rows expected. The root lists 4
  // books. 图画书 shows 3 because its subfolder's book is included. State 2 keeps only the lent book
  // and state 1 the other three. The tag has no books yet.
  void foldersTagsAndStateFilter_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("rows");
    QTest::newRow("category with its subfolder") << "picture" << 0 << 3;
    QTest::newRow("subfolder") << "science" << 0 << 1;
    QTest::newRow("lent only") << "none" << 2 << 1;
    QTest::newRow("on the shelf") << "none" << 1 << 3;
    QTest::newRow("tag without books") << "tag" << 0 << 0;
  }
  void foldersTagsAndStateFilter() {
    QFETCH(QString, focus);
    QFETCH(int, state);
    QFETCH(int, rows);
    // "none" maps to -1, and the tree's current folder is then left as it is.
    const std::int64_t iid = focus == QLatin1String("picture")   ? m_picture
                             : focus == QLatin1String("science") ? m_science
                             : focus == QLatin1String("tag")     ? m_tag
                                                                 : -1;
    Tfolderframe *tree = m_frame->folders()->tree();
    if (iid > 0) tree->setCurrentItem(tree->itemOfIID(iid));
    m_frame->stateFilter()->setCurrentIndex(state);
    QCOMPARE(m_frame->rowCount(), rows);
  }

  // Drives the debounce by calling onTimerTick directly instead of waiting for the 800 ms timer.
  // Text reaches OnSearchTextChanged only after a full tick with no typing, and only when it
  // differs from the last text reported.
  void searchWaitsForAPauseBeforeReloading() {
    TsearchFrame *search = m_frame->search();
    QSignalSpy reported(search, &TsearchFrame::OnSearchTextChanged);
    search->edit()->setText(QStringLiteral("月"));
    QVERIFY(search->timer()->isActive());
    QCOMPARE(search->timer()->interval(), 800);
    QVERIFY(search->clearButton()->isEnabled());
    search->edit()->setText(QStringLiteral("月亮"));
    search->onTimerTick(); // the key stroke above asks for one more period
    QCOMPARE(reported.count(), 0);
    search->onTimerTick();
    QCOMPARE(reported.count(), 1);
    QCOMPARE(reported.last().at(0).toString(), QStringLiteral("月亮"));
    QVERIFY(!search->timer()->isActive());
    QCOMPARE(m_frame->rowCount(), 1);
    // The same text again reports nothing; the clear button empties the box.
    search->edit()->setText(QStringLiteral("月亮"));
    search->onTimerTick();
    QCOMPARE(reported.count(), 1);
    search->clearButton()->click();
    QVERIFY(!search->clearButton()->isEnabled());
    search->onTimerTick();
    // After the clear button empties the box and the next tick reports it, the list again shows
    // all four books.
    QCOMPARE(m_frame->rowCount(), 4);
  }

  // Dropping a book onto the folder it is already in, or onto the tag root, is refused; another
  // category, the root and a tag are allowed.
  void booksDraggedOntoFoldersAndTags_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own folder refused") << "picture" << false;
    QTest::newRow("other category") << "science" << true;
    QTest::newRow("root") << "root" << true;
    QTest::newRow("tag root refused") << "tagroot" << false;
    QTest::newRow("tag") << "tag" << true;
  }
  void booksDraggedOntoFoldersAndTags() {
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    // Any other name maps to IID 1, the root.
    const std::int64_t targetIID = target == QLatin1String("picture")   ? m_picture
                                   : target == QLatin1String("science") ? m_science
                                   : target == QLatin1String("tagroot") ? m_tagRoot
                                   : target == QLatin1String("tag")     ? m_tag
                                                                        : 1;
    QTreeWidgetItem *item = m_frame->folders()->tree()->itemOfIID(targetIID);
    QVERIFY(item);
    const std::vector<std::int64_t> dragged{m_cover};
    QCOMPARE(m_frame->booksDropAllowed(dragged, item), allowed);
    // dropBooks also runs for refused drops, so the checks below show that a refused drop changes
    // nothing.
    m_frame->dropBooks(dragged, item);
    const std::string folderOf = "SELECT folderid FROM books WHERE IID=" + std::to_string(m_cover);
    const std::string tagged = "SELECT count(*) FROM ftagRelation";
    // A refused drop leaves both the folder and the tags alone. A drop onto a tag adds one tag
    // relation and keeps the folder. Any other allowed drop moves the book into the target folder.
    if (!allowed) {
      QCOMPARE(count(folderOf), m_picture);
      QCOMPARE(count(tagged), 0);
    } else if (target == QLatin1String("tag")) {
      QCOMPARE(count(folderOf), m_picture);
      QCOMPARE(count(tagged), 1);
    } else {
      QCOMPARE(count(folderOf), targetIID);
    }
  }

  // Only moving the subfolder to the root is allowed. A folder onto itself, onto its descendant or
  // its current parent, and moves between categories and tags are all refused.
  void foldersDraggedInsideTheTree_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("onto its own descendant") << "picture"
                                             << "science" << false;
    QTest::newRow("onto its own parent") << "science"
                                         << "picture" << false;
    QTest::newRow("onto itself") << "science"
                                 << "science" << false;
    QTest::newRow("tag onto a category") << "tag"
                                         << "picture" << false;
    QTest::newRow("category onto a tag") << "science"
                                         << "tagroot" << false;
    QTest::newRow("subfolder to the root") << "science"
                                           << "root" << true;
  }
  void foldersDraggedInsideTheTree() {
    QFETCH(QString, folder);
    QFETCH(QString, target);
    QFETCH(bool, allowed);
    // Names not listed map to IID 1, the root.
    auto iidOf = [this](const QString &name) {
      return name == QLatin1String("picture")   ? m_picture
             : name == QLatin1String("science") ? m_science
             : name == QLatin1String("tag")     ? m_tag
             : name == QLatin1String("tagroot") ? m_tagRoot
                                                : std::int64_t(1);
    };
    Tfolderframe *tree = m_frame->folders()->tree();
    QTreeWidgetItem *item = tree->itemOfIID(iidOf(target));
    QCOMPARE(tree->folderDropAllowed({iidOf(folder)}, item), allowed);
    // For refused cases only the answer of folderDropAllowed is checked.
    if (!allowed) return;
    QVERIFY(tree->moveFolders({iidOf(folder)}, iidOf(target)));
    QCOMPARE(tree->itemOfIID(iidOf(folder))->parent(), tree->itemOfIID(iidOf(target)));
  }

  // The responder accepts every dialog and names any folder editor 童话. Each step then checks the
  // database and the tree.
  void folderDialoguesMakeEditAndRefuse() {
    Tfolderframe *tree = m_frame->folders()->tree();
    setDialogResponder([](QDialog &dialog) {
      if (auto *edit = qobject_cast<TfrmEditFolder *>(&dialog))
        edit->nameEdit()->setText(QStringLiteral("童话"));
      dialog.accept();
      return dialog.result();
    });
    tree->setCurrentItem(tree->itemOfIID(m_picture));
    // The new folder is created under the focused 图画书 and becomes the focused folder.
    tree->createnewfolder();
    QCOMPARE(count("SELECT count(*) FROM ffolder WHERE fname='童话'"), 1);
    const std::int64_t made = count("SELECT IID FROM ffolder WHERE fname='童话'");
    QCOMPARE(tree->focusiid(), made);
    QCOMPARE(tree->itemOfIID(made)->parent(), tree->itemOfIID(m_picture));
    // An ordinary folder under a tag is refused.
    tree->setCurrentItem(tree->itemOfIID(m_tag));
    tree->createnewfolder();
    QCOMPARE(m_messages.last(), QStringLiteral("父分类类型是禁止的，请新进行操作。"));
    QCOMPARE(count("SELECT count(*) FROM ffolder WHERE fname='童话'"), 1);
    // The root cannot be edited.
    tree->setCurrentItem(tree->topLevelItem(0));
    tree->editselectfolder();
    QCOMPARE(m_messages.last(), QStringLiteral("根分类不可编辑"));
    // A new tag goes under the tag root.
    m_frame->newTagButton()->click();
    QCOMPARE(count("SELECT count(*) FROM ffolder WHERE fname='童话' AND data=1"), 1);
  }

  // Columns: which delete to run, the counts of books, attachs and ftagRelation rows afterwards,
  // and a text that must appear in a box or the log, where empty means no check.
  void deletes_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("booksAfter");
    QTest::addColumn<int>("coversAfter");
    QTest::addColumn<int>("tagRowsAfter");
    QTest::addColumn<QString>("message");
    QTest::newRow("free book with its cover and tag") << "book" << 3 << 1 << 0 << "成功删除1本书";
    QTest::newRow("lent book refused") << "lent" << 4 << 2 << 1 << "已借出";
    QTest::newRow("answered no") << "no" << 4 << 2 << 1 << "";
    QTest::newRow("tag removal keeps the book") << "tag" << 4 << 2 << 0 << "成功移除1本书的标签";
    QTest::newRow("category with a lent book refused") << "category" << 4 << 2 << 1 << "失败";
    QTest::newRow("subcategory with its books")
        << "subcategory" << 3 << 1 << 0 << "成功，同时删除了其中的1本书";
  }
  void deletes() {
    QFETCH(QString, kind);
    QFETCH(int, booksAfter);
    QFETCH(int, coversAfter);
    QFETCH(int, tagRowsAfter);
    QFETCH(QString, message);
    // The free book is tagged first, so each case starts with one tag relation. hisBefore is the
    // history count before the delete.
    kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
    QCOMPARE(books->assignToTag(&m_free, 1, m_tag), 1);
    const std::int64_t hisBefore = count("SELECT count(*) FROM his");
    Tfolderframe *tree = m_frame->folders()->tree();
    TableListModel *model = m_frame->model();
    // "no" answers the confirmation with No. Folder deletes answer Ok, and the rest answer Yes.
    if (kind == QLatin1String("no")) m_answer = QMessageBox::No;
    if (kind == QLatin1String("tag")) tree->setCurrentItem(tree->itemOfIID(m_tag));
    if (kind == QLatin1String("category") || kind == QLatin1String("subcategory")) {
      m_answer = QMessageBox::Ok;
      tree->setCurrentItem(
          tree->itemOfIID(kind == QLatin1String("category") ? m_picture : m_science));
      m_frame->deleteFocusedFolder();
    } else {
      const std::int64_t chosen = kind == QLatin1String("lent") ? m_lent : m_free;
      m_frame->list()->focusRow(model->rowOfIID(chosen));
      m_frame->deleteSelected();
    }
    QCOMPARE(count("SELECT count(*) FROM books"), booksAfter);
    QCOMPARE(count("SELECT count(*) FROM attachs"), coversAfter);
    QCOMPARE(count("SELECT count(*) FROM ftagRelation"), tagRowsAfter);
    // The lending, its history and the member's count stay as they were.
    QCOMPARE(count("SELECT count(*) FROM his"), hisBefore);
    QCOMPARE(count("SELECT borrowbooks FROM members WHERE IID=" + std::to_string(m_member.IID)), 1);
    QCOMPARE(count("SELECT bookstatus FROM books WHERE IID=" + std::to_string(m_lent)), 0);
    // Reports reach a message box or, item by item, the operation log.
    const std::string logged =
        "SELECT count(*) FROM logtb WHERE description LIKE '%" + message.toStdString() + "%'";
    if (!message.isEmpty())
      QVERIFY2(m_messages.join(u'|').contains(message) || count(logged) > 0,
               qPrintable(m_messages.join(u'|')));
    // The refusal for the lent book names it with its 馆内编号.
    if (kind == QLatin1String("lent"))
      QVERIFY(m_messages.last().contains(QStringLiteral("太阳 - L-太阳")));
    // The root lists every book that is left.
    tree->setCurrentItem(tree->topLevelItem(0));
    QCOMPARE(m_frame->rowCount(), std::int64_t(booksAfter));
  }

  void popupMenuSelectsAllAndInverts() {
    // Focusing row 1 and inverting selects rows 0, 2 and 3, in row order.
    m_frame->list()->focusRow(1);
    m_frame->invertSelection();
    std::vector<std::int64_t> expected;
    for (int row : {0, 2, 3})
      expected.push_back(m_frame->model()->iidAt(row));
    QCOMPARE(m_frame->getselectedIIDs(), expected);
    m_frame->selectAllBooks();
    QCOMPARE(m_frame->getselectedIIDs().size(), std::size_t(4));
    QStringList captions;
    // The popup menu must hold exactly these four actions in this order.
    for (const QAction *action : m_frame->popupMenu()->actions())
      captions << action->text();
    QCOMPARE(captions, (QStringList{QStringLiteral("批量修改选定书籍所属"),
                                    QStringLiteral("批量修改选定书籍所在书架"),
                                    QStringLiteral("全选(所有书籍)"), QStringLiteral("反选")}));
  }

  void idListModeShowsExactlyTheListedBooks() {
    // An empty ID list shows no books, not every book.
    m_frame->setBookIDs({});
    m_frame->updatedb(false);
    QCOMPARE(m_frame->rowCount(), 0);
    m_frame->setBookIDs({m_cover, m_loose});
    m_frame->updatedb(false);
    QCOMPARE(m_frame->rowCount(), 2);
    m_frame->list()->selectAll();
    m_frame->removeselectiids();
    QCOMPARE(m_frame->getbookiids().size(), std::size_t(0));
    m_frame->setBookIDs({m_cover});
    m_frame->updatedb(false);
    m_frame->list()->selectAll();
    m_frame->removeselectiids();
    QCOMPARE(m_frame->getbookiids().size(), std::size_t(1));
  }

  // With 科普 focused, only its one book is exported. The line holds the folder, an empty field, the
  // title and the note, which is quoted with its inner quotes doubled, and ends in CRLF. Answering
  // Open asks for the folder to be shown, so shownFiles lists the path.
  void csvExportQuotesAndReplacesWholeFiles() {
    Tfolderframe *tree = m_frame->folders()->tree();
    tree->setCurrentItem(tree->itemOfIID(m_science));
    const QString path = m_library->filePath(QStringLiteral("books.CSV"));
    m_answer = QMessageBox::Open; // "打开文件夹" in the box that says where the file went
    QVERIFY(m_frame->exportCSV(path));
    QCOMPARE(readFile(path), QStringLiteral("科普,,星星,\"好书, 值得\"\"一读\"\"\"\r\n"));
    QCOMPARE(m_messages.last(),
             QStringLiteral("图书列表已导出到：\n") + QDir::toNativeSeparators(path));
    QCOMPARE(m_library->shownFiles(), QStringList{path});
    m_answer = QMessageBox::Yes;
    // A cancelled export leaves the file that was there untouched.
    tree->setCurrentItem(tree->topLevelItem(0));
    QCOMPARE(m_frame->rowCount(), 4);
    kel::db::Ref<tbookstable_interface> all(create_com_bookstable_obj());
    all->open();
    // The progress callback continues while it returns true. ++calls < 2 lets the first call
    // continue and cancels on the second. The earlier file at path must come through unchanged,
    // and a callback that returns false at once must create no file at a new path.
    int calls = 0;
    QCOMPARE(writeBooksCsv(all.get(), path,
                           [&calls](std::int64_t, std::int64_t) { return ++calls < 2; }),
             CsvExportResult::Cancelled);
    QCOMPARE(readFile(path), QStringLiteral("科普,,星星,\"好书, 值得\"\"一读\"\"\"\r\n"));
    const QString fresh = m_library->filePath(QStringLiteral("cancelled.CSV"));
    QCOMPARE(writeBooksCsv(all.get(), fresh, [](std::int64_t, std::int64_t) { return false; }),
             CsvExportResult::Cancelled);
    QVERIFY(!QFile::exists(fresh));
  }

  // The rows show that a field is quoted when it holds a comma, a quote or a line feed, with inner
  // quotes doubled; plain and empty fields are written as they are.
  void csvFieldRule_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "月亮"
                           << "月亮";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "one\ntwo"
                               << "\"one\ntwo\"";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("chinese with comma")
        << QStringLiteral("好书，值得,一读") << QStringLiteral("\"好书，值得,一读\"");
  }
  // The export's own appender and the text form for other CSV files follow one rule.
  void csvFieldRule() {
    QFETCH(QString, field);
    QFETCH(QString, written);
    // The "x," prefix shows that appendCsvField adds only the field, keeping what is already in
    // the line and adding no separator.
    QByteArray line("x,");
    appendCsvField(line, field.toStdString());
    QCOMPARE(QString::fromUtf8(line), QStringLiteral("x,") + written);
    QCOMPARE(csvField(field), written);
  }

private:
  std::unique_ptr<LibraryFixture> m_library;
  std::unique_ptr<TframeBooks> m_frame;
  QStringList m_messages;
  // The answer the message-box responder gives; each test may change it before it acts.
  QMessageBox::StandardButton m_answer = QMessageBox::Yes;
  // Folder and book IIDs filled in by init for each test.
  std::int64_t m_picture = 0, m_science = 0, m_tagRoot = 0, m_tag = 0;
  std::int64_t m_cover = 0, m_free = 0, m_lent = 0, m_loose = 0;
  tmember_record m_member;
};

DESK_TEST_MAIN(FrameBooksTest)
#include "frame_books_test.moc"
