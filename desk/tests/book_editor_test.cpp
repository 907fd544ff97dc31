// The book editor and the ways of entering books on a real library: the
// value rules (price, dates, author block), the editor's checks and
// read-back, "编辑" in the catalogue, "添加书籍" and the CSV import with its
// report and "取消".
#include "desk_test_main.h"

#include "book_editor_values.h"
#include "book_entry_chains.h"
#include "desk_list_view.h"
#include "dialog_runner.h"
#include "edit_book_form.h"
#include "frame_books.h"
#include "isbn_page_reader.h"
#include "library_fixture.h"
#include "message_boxes.h"
#include "progress_form.h"
#include "scan_input_form.h"
#include "scripted_windows.h"
#include "table_list_model.h"

#include <kel_db/connection.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace desk;
using namespace desk_test;

namespace {

// Runs a one-value query on the fixture's database; the tests use it for counts and for single
// columns of one row picked by IID.
std::int64_t count(const std::string &sql) {
  return LibraryFixture::scalar(sql.c_str());
}

} // namespace

// Each test gets a fresh LibraryFixture, a progress window attached to its context, and message
// boxes answered with Ok while their texts are collected in m_messages.
class BookEditorTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void init() {
    // A new fixture per test means the books counts checked below start from that test's own
    // additions.
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_library->context().progress = &m_progress;
    // Every line's position shows, so a test can press "取消" at any line.
    m_progress.setUpdateInterval(0);
    // Every box is answered Ok and its text appended to m_messages, so tests compare the exact
    // list of messages shown.
    answerBoxes(m_messages, QMessageBox::Ok);
  }
  void cleanup() {
    // Closes the progress window and stops answering boxes before dropping the fixture, undoing
    // each part that init set up.
    m_progress.close();
    stopAnswering();
    m_library.reset();
  }

  void priceReadsBackHalvesToEven_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hundredths"); // -1: refused
    QTest::newRow("plain") << "23.24" << qint64(2324);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("whole yuan") << " 12 " << qint64(1200);
    QTest::newRow("one decimal") << "0.5" << qint64(50);
    // Exact halves go to the even hundredth: 23.245 keeps 2324 because 4 is even, 23.235 goes up
    // to 2324 because 3 is odd, and 0.015 goes up to 2.
    QTest::newRow("half down to even") << "23.245" << qint64(2324);
    QTest::newRow("half up to even") << "23.235" << qint64(2324);
    QTest::newRow("half from odd") << "0.015" << qint64(2);
    // Any digit past the half breaks the tie, so 23.2451 rounds up to 2325 and 23.2449 down to
    // 2324.
    QTest::newRow("above half") << "23.2451" << qint64(2325);
    QTest::newRow("below half") << "23.2449" << qint64(2324);
    QTest::newRow("no whole part") << ".05" << qint64(5);
    // A comma is not taken as a decimal mark, so this text is refused.
    QTest::newRow("not a number") << "23,24" << qint64(-1);
    QTest::newRow("letters") << "abc" << qint64(-1);
    QTest::newRow("dot only") << "." << qint64(-1);
    // Eleven digits of yuan are refused rather than stored; the test only fixes that this many is
    // past the limit.
    QTest::newRow("too large") << "99999999999" << qint64(-1);
  }
  void priceReadsBackHalvesToEven() {
    QFETCH(QString, text);
    QFETCH(qint64, hundredths);
    const std::optional<std::int64_t> read = readPriceHundredths(text);
    // A refused text maps to -1 so that one column holds both the value and the refusal.
    QCOMPARE(read.has_value() ? qint64(*read) : qint64(-1), hundredths);
  }

  void dateBoxes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("readBack"); // "yyyymmdd" of the stored value
    // An empty box is valid and stores a value that prints back as empty text.
    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("date") << "20130901" << true << "20130901";
    QTest::newRow("blanks") << " 20130901 " << true << "20130901";
    QTest::newRow("seven digits") << "2013091" << false << "";
    // Eight digits alone are not enough: the text must name a real calendar day, so 30 February
    // and month 13 fail.
    QTest::newRow("30 February") << "20130230" << false << "";
    QTest::newRow("month 13") << "20131301" << false << "";
    // The letter O in place of a zero is refused.
    QTest::newRow("letters") << "2013O901" << false << "";
    QTest::newRow("leap day") << "20240229" << true << "20240229";
  }
  void dateBoxes() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, readBack);
    // dateBoxTextValid and readDateBox must agree on every row, and a read value must print back
    // in yyyymmdd form with the outer blanks gone.
    QCOMPARE(dateBoxTextValid(text), valid);
    const std::optional<std::uint64_t> read = readDateBox(text);
    QCOMPARE(read.has_value(), valid);
    if (read) QCOMPARE(dateBoxText(*read), readBack);
  }

  void authorBlockSplits_data() {
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("authors");
    QTest::addColumn<QString>("translators");
    // The role words 著, 绘 and 译 close the names before them: author and painter names join the
    // authors, translator names join the translators.
    QTest::newRow("author, painter, translator")
        << QStringLiteral("张三 著 李四 绘 王五 译") << QStringLiteral("张三 李四")
        << QStringLiteral("王五");
    QTest::newRow("no translator")
        << QStringLiteral("张三 等著") << QStringLiteral("张三") << QString();
    QTest::newRow("painter spelled out")
        << QStringLiteral("李四 绘制") << QStringLiteral("李四") << QString();
    // Names before 文·图 count as authors, and the translators 阿甲 and 王五 lose the separating ，and ；
    // when joined.
    QTest::newRow("text and pictures") << QStringLiteral("[美] 艾瑞 文·图 阿甲，王五；译")
                                       << QStringLiteral("[美] 艾瑞") << QStringLiteral("阿甲王五");
    // An ideographic space U+3000 separates a name from its role word just like an ordinary space.
    QTest::newRow("ideographic space") << QStringLiteral("佐野洋子\u3000文 唐亚明 译")
                                       << QStringLiteral("佐野洋子") << QStringLiteral("唐亚明");
    QTest::newRow("empty") << QString() << QString() << QString();
  }
  void authorBlockSplits() {
    QFETCH(QString, block);
    QFETCH(QString, authors);
    QFETCH(QString, translators);
    QString gotAuthors, gotTranslators;
    splitAuthorBlock(block, gotAuthors, gotTranslators);
    QCOMPARE(gotAuthors, authors);
    QCOMPARE(gotTranslators, translators);
  }

  void formatTextGivesBookSize_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::newRow("16") << QStringLiteral("16开") << 16;
    // The large form of 16开 has its own size number, 17, and text that names no size gives 0.
    QTest::newRow("large") << QStringLiteral("16开(大)") << 17;
    QTest::newRow("none") << QStringLiteral("未知") << 0;
  }
  void formatTextGivesBookSize() {
    QFETCH(QString, text);
    QFETCH(int, size);
    QCOMPARE(bookSizeFromFormatText(text), size);
  }

  void languagesAreWindowsNumbersNamedByLocale() {
    const QList<ValueItem> items = languageItems();
    const auto chinese = std::find_if(items.begin(), items.end(),
                                      [](const ValueItem &item) { return item.value == 2052; });
    QVERIFY(chinese != items.end());
    QCOMPARE(chinese->text, QStringLiteral("(2052)简体中文 (中国)"));
    const auto english = std::find_if(items.begin(), items.end(),
                                      [](const ValueItem &item) { return item.value == 1033; });
    QVERIFY(english != items.end());
    // Only the prefix is checked for 1033, so the test does not depend on the exact English name
    // text.
    QVERIFY2(english->text.startsWith(QStringLiteral("(1033)")), qPrintable(english->text));
  }

  void editorFillsAndReadsBack() {
    TfrmEditBook editor(m_library->context());
    tbook_record book;
    book.bookname = "小熊";
    book.ISBN = "9787500000001";
    book.booksize = 17;
    book.lang = 2052;
    book.paper = 7; // no item: shown as a number
    book.pack = 1;
    book.price = 2324;
    book.edition = 2;
    book.publisheddate = at(2013, 9, 1);
    book.owner = guidOf(0x42);
    // setrecord fills every box from the record: size 17 shows as the 16开(大) item, pack 1 as 精装,
    // and price 2324 hundredths as 23.24.
    editor.setrecord(book);
    QCOMPARE(editor.edit("edtName")->text(), QStringLiteral("小熊"));
    QCOMPARE(editor.combo("cbxSize")->currentText(), QStringLiteral("16开(大)"));
    QCOMPARE(editor.combo("cbxPaper")->currentText(), QStringLiteral("7"));
    QCOMPARE(editor.combo("cbxPack")->currentText(), QStringLiteral("精装"));
    QVERIFY(editor.combo("cbxLang")->currentText().startsWith(QStringLiteral("(2052)")));
    QCOMPARE(editor.edit("edtPrice")->text(), QStringLiteral("23.24"));
    QCOMPARE(editor.edit("edtPublished")->text(), QStringLiteral("20130901"));
    // printdate was never set on this record, and its box stays empty.
    QCOMPARE(editor.edit("edtPrinted")->text(), QString());
    QVERIFY(editor.errorText().isEmpty());
    QVERIFY(!editor.ownerSelectButton()->isEnabled()); // no chooser given yet
    QVERIFY(editor.edit("edtOwner")->isReadOnly());
    QVERIFY(editor.edit("edtOwner")->text() != QStringLiteral("默认"));
    // The clear button sets the owner box to 默认 without needing a chooser.
    editor.ownerClearButton()->click();
    QCOMPARE(editor.edit("edtOwner")->text(), QStringLiteral("默认"));
    // A chooser that gives nothing (the user cancelled) leaves the owner as it is.
    editor.setOwnerChooser([] { return std::optional<GUID>(); });
    QVERIFY(editor.ownerSelectButton()->isEnabled());
    editor.ownerSelectButton()->click();
    QCOMPARE(editor.edit("edtOwner")->text(), QStringLiteral("默认"));
    // A chosen member becomes the owner.
    editor.setOwnerChooser([] { return std::optional<GUID>(guidOf(0x42)); });
    editor.ownerSelectButton()->click();
    QVERIFY(editor.edit("edtOwner")->text() != QStringLiteral("默认"));
    editor.ownerClearButton()->click();

    editor.edit("edtName")->setText(QStringLiteral("小熊和朋友"));
    // 0.125 is exactly half a hundredth past 12 hundredths, so halving to even stores 12.
    editor.edit("edtPrice")->setText(QStringLiteral("0.125"));
    editor.edit("edtEdition")->setText(QStringLiteral("第三版")); // not digits: unchanged
    editor.edit("edtImpression")->setText(QString());             // empty: 0
    editor.combo("cbxSize")->setEditText(QStringLiteral("64"));
    editor.combo("cbxPack")->setEditText(QStringLiteral("袋装")); // not a number: unchanged
    editor.edit("edtPrinted")->setText(QStringLiteral("20140102"));
    // Accepting reads every box back into resultrecord; boxes that do not parse as numbers keep
    // the record's old values instead of failing the dialog.
    editor.okButton()->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QVERIFY(m_messages.isEmpty());
    const tbook_record &result = editor.resultrecord();
    QCOMPARE(QString::fromStdString(result.bookname), QStringLiteral("小熊和朋友"));
    QCOMPARE(result.price, 12);
    QCOMPARE(result.edition, 2);
    QCOMPARE(result.impression, 0);
    QCOMPARE(result.booksize, 64);
    QCOMPARE(result.pack, 1);
    QCOMPARE(result.paper, 7);
    // publisheddate was not touched after setrecord, so it keeps the value that setrecord showed
    // as 20130901.
    QCOMPARE(result.publisheddate, at(2013, 9, 1));
    QCOMPARE(result.printdate, at(2014, 1, 2));
    const GUID none{};
    QCOMPARE(std::memcmp(&result.owner, &none, sizeof none), 0);
  }

  void invalidInputKeepsTheEditorOpen_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("seven-digit date") << "edtPublished"
                                      << "2013091"
                                      << "无效日期";
    QTest::newRow("no such day") << "edtPrinted"
                                 << "20130230"
                                 << "无效日期";
    // The price error quotes a sample form, 23.24, for the user to follow.
    QTest::newRow("price") << "edtPrice"
                           << "二十"
                           << "无效价格(参考:23.24)";
  }
  void invalidInputKeepsTheEditorOpen() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, error);
    TfrmEditBook editor(m_library->context());
    tbook_record book;
    book.bookname = "月亮";
    book.publisheddate = at(2010, 1, 1);
    book.printdate = at(2010, 2, 1);
    editor.setrecord(book);
    // Setting the text alone updates errorText, before OK is pressed.
    editor.edit(box.toLatin1().constData())->setText(text);
    QCOMPARE(editor.errorText(), error);
    editor.okButton()->click();
    // OK while an error shows gives one message asking for a correction and does not accept the
    // dialog.
    QCOMPARE(m_messages, QStringList{QStringLiteral("请根据提示修改后再重试!")});
    QVERIFY(editor.result() != int(QDialog::Accepted));
    // The stored date is never erased by a box that does not read.
    QCOMPARE(editor.resultrecord().publisheddate, at(2010, 1, 1));
    QCOMPARE(editor.resultrecord().printdate, at(2010, 2, 1));
    // Mending the box clears the error.
    editor.edit(box.toLatin1().constData())->setText(QString());
    QVERIFY(editor.errorText().isEmpty());
  }

  void titleIsRequired() {
    TfrmEditBook editor(m_library->context());
    // A default record has an empty bookname; OK then shows the single missing-title message and
    // keeps the dialog open.
    editor.setrecord(tbook_record{});
    editor.okButton()->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("数据输入错误 : 书名不能为空")});
    QVERIFY(editor.result() != int(QDialog::Accepted));
  }

  void addBookEndToEnd() {
    TframeBooks frame(m_library->context());
    frame.doinit(true);
    TfrmScanInput scan(m_library->context());
    QString shownIsbn;
    // The responder answers each modal dialog in place of the user: the scan window gets an ISBN
    // with outer blanks, the editor gets a title and a price, and any other dialog is rejected.
    setDialogResponder([&](QDialog &dialog) {
      if (auto *input = qobject_cast<TfrmScanInput *>(&dialog)) {
        input->edit()->setText(QStringLiteral(" 9787500000001 "));
        return int(QDialog::Accepted);
      }
      auto *editor = qobject_cast<TfrmEditBook *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      // The ISBN is captured as shown, to prove the blanks around the scanned text were removed
      // before the editor opened.
      shownIsbn = editor->edit("edtISBN")->text();
      editor->edit("edtName")->setText(QStringLiteral("好饿的毛毛虫"));
      editor->edit("edtPrice")->setText(QStringLiteral("12.345"));
      editor->okButton()->click();
      return editor->result();
    });
    // addBookChain runs the scan window, the editor and the insert in turn and returns the new
    // book's IID, or 0 when nothing was added.
    const std::int64_t iid = addBookChain(frame, scan);
    QVERIFY(iid > 0);
    QCOMPARE(shownIsbn, QStringLiteral("9787500000001"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("添加书本 好饿的毛毛虫 操作成功！")});
    const std::string where = " from books where IID=" + std::to_string(iid);
    // 12.345 is stored as 1234 hundredths: the tie on the final 5 goes to the even 4.
    QCOMPARE(count("select price" + where), 1234);
    // booksize 16 and lang 2052 were not typed by the responder, so they come from what the chain
    // filled in for the new book.
    QCOMPARE(count("select booksize" + where), 16);
    QCOMPARE(count("select lang" + where), 2052);
    QCOMPARE(
        count("select count(*)" + where + " and ISBN='9787500000001' and bookname='好饿的毛毛虫'"),
        1);
    // The catalogue model already holds the new row after the chain returns.
    QCOMPARE(frame.model()->rowOfIID(iid) >= 0, true);

    // Cancelling the scan window adds nothing.
    setDialogResponder([](QDialog &) { return int(QDialog::Rejected); });
    QCOMPARE(addBookChain(frame, scan), 0);
    // Still one book: the rejected scan window stopped the chain before any insert.
    QCOMPARE(count("select count(*) from books"), 1);
  }

  void catalogueEditSavesTheBook() {
    const std::int64_t iid = LibraryFixture::addBook("月亮", 0);
    TframeBooks frame(m_library->context());
    frame.doinit(true);
    // The edit button acts on the focused row, so the book's row is focused first.
    frame.list()->focusRow(frame.model()->rowOfIID(iid));
    setDialogResponder([](QDialog &dialog) {
      auto *editor = qobject_cast<TfrmEditBook *>(&dialog);
      if (!editor) return int(QDialog::Rejected);
      editor->edit("edtName")->setText(QStringLiteral("月亮晚安"));
      editor->edit("edtPublished")->setText(QStringLiteral("20200315"));
      editor->okButton()->click();
      return editor->result();
    });
    frame.editButton()->click();
    QCOMPARE(m_messages, QStringList{QStringLiteral("修改书籍 月亮晚安 记录成功!")});
    QCOMPARE(count("select count(*) from books where bookname='月亮晚安' and IID=" +
                   std::to_string(iid)),
             1);
    // publisheddate is compared with the same at() value that the editor stores for 20200315.
    QCOMPARE(
        std::uint64_t(count("select publisheddate from books where IID=" + std::to_string(iid))),
        at(2020, 3, 15));
  }

  void csvImportReportsTruthfully_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("refuseBad");
    QTest::addColumn<int>("result");
    QTest::addColumn<qint64>("added");
    QTest::addColumn<QString>("reportStart");
    // The first line of each file is a header and is not imported, so three data lines give three
    // books.
    QTest::newRow("imported") << QByteArray("h\n,,,,A\n,,,,B\n,,,,C\n") << false << 3 << qint64(3)
                              << QStringLiteral("书籍导入完成,成功导入3本书!");
    // An empty file adds nothing, and its report points to the operation log and then the file.
    QTest::newRow("nothing") << QByteArray("") << false << 0 << qint64(0)
                             << QStringLiteral("书籍导入完成,具体请查看操作日志。\n文件：");
    // With the trigger refusing bad, the import stops at the second data line with result -2; the
    // book before it stays and C is not added.
    QTest::newRow("stopped part-way") << QByteArray("h\n,,,,A\n,,,,bad\n,,,,C\n") << true << -2
                                      << qint64(1) << QStringLiteral("书籍导入失败 : ");
  }
  void csvImportReportsTruthfully() {
    QFETCH(QByteArray, content);
    QFETCH(bool, refuseBad);
    QFETCH(int, result);
    QFETCH(qint64, added);
    QFETCH(QString, reportStart);
    // A temporary trigger aborts any insert whose bookname is bad, which forces a database failure
    // part-way through the file.
    if (refuseBad)
      QCOMPARE(orlix_current_db()->execUpdate(
                   "CREATE TEMP TRIGGER refuse BEFORE INSERT ON books "
                   "WHEN NEW.bookname = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
               1);
    const QString path = writeFile(QStringLiteral("books.csv"), content);
    QVERIFY(!path.isEmpty());
    TframeBooks frame(m_library->context());
    frame.doinit(true);
    // importBooksCsv returns its report and also shows it; the checks below tie the report, the
    // database, the catalogue rows and the shown message to the same count.
    const CsvImportReport report = importBooksCsv(m_library->context(), frame, path);
    QCOMPARE(report.result, result);
    QCOMPARE(qint64(report.booksAdded), added);
    QCOMPARE(count("select count(*) from books"), added);
    QCOMPARE(frame.rowCount(), added);
    QCOMPARE(m_messages, QStringList{report.text});
    QVERIFY2(report.text.startsWith(reportStart), qPrintable(report.text));
    // Each report here ends with the imported file's path.
    QVERIFY(report.text.endsWith(path));
    if (refuseBad) {
      QVERIFY2(report.text.contains(QStringLiteral("bad")), qPrintable(report.text));
      // A stopped import names the refused value and says how many earlier books were kept.
      QVERIFY(report.text.contains(QStringLiteral("之前导入的1本书已保留")));
    }
    // The progress window must be gone once the import returns, whatever its outcome.
    QVERIFY(!m_progress.exists());
  }

  void csvImportStopsOnCancel() {
    QByteArray content("h\n");
    // Two hundred lines give the timer many chances to press 取消 while lines remain.
    for (int line = 0; line < 200; ++line)
      content += ",,,,书" + QByteArray::number(line) + "\n";
    const QString path = writeFile(QStringLiteral("many.csv"), content);
    QVERIFY(!path.isEmpty());
    TframeBooks frame(m_library->context());
    frame.doinit(true);
    // Presses "取消" once the progress window shows a position past 10.
    int lastMaximum = 0;
    // A zero-interval timer fires whenever the import lets the event loop run, which is how the
    // click lands while the import is still going.
    QTimer presser;
    presser.setInterval(0);
    connect(&presser, &QTimer::timeout, this, [&] {
      TprogressForm *form = m_progress.form();
      if (!form || !form->isVisible()) return;
      // The bar's maximum is recorded so the test can tell the progress window really showed
      // during the import.
      lastMaximum = form->bar()->maximum();
      if (form->bar()->value() > 10) form->cancelButton()->click();
    });
    presser.start();
    const CsvImportReport report = importBooksCsv(m_library->context(), frame, path);
    presser.stop();
    // Cancelling gives result -3, and the books added before the press stay in the database.
    QCOMPARE(report.result, -3);
    QVERIFY(report.booksAdded > 0);
    QVERIFY(report.booksAdded < 200);
    QVERIFY(lastMaximum > 0);
    QCOMPARE(count("select count(*) from books"), qint64(report.booksAdded));
    QVERIFY2(report.text.startsWith(QStringLiteral("书籍导入已取消")), qPrintable(report.text));
    QVERIFY(!m_progress.exists());
  }

private:
  // A file of the test's library folder with content; empty when it cannot be written.
  QString writeFile(const QString &name, const QByteArray &content) {
    const QString path = m_library->filePath(name);
    QFile file(path);
    // A short write counts as failure, so a caller never gets a path to a partial file.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
    return path;
  }

  // Rebuilt in init and dropped in cleanup, so each test works on its own library.
  std::unique_ptr<LibraryFixture> m_library;
  // Attached to the library context in init; the import reaches its window through it.
  ProgressWindow m_progress;
  // Texts of the message boxes answered during the current test, in the order they were shown.
  QStringList m_messages;
};

DESK_TEST_MAIN(BookEditorTest)
#include "book_editor_test.moc"
