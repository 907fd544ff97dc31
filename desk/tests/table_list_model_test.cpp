// The desk's list model over a real books table, and the cell texts of the
// record lists at a fixed "now".
#include "desk_test_main.h"

#include "account_rows.h"
#include "book_rows.h"
#include "library_fixture.h"
#include "record_rows.h"
#include "record_texts.h"
#include "table_list_model.h"
#include <kel_db/ref.h>

#include <orlix_db/books_exports.h>

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>

using namespace desk;
using namespace desk_test;

// Tests TableListModel, the list model over a books table, and the free functions that format
// record-list cells. init creates a new LibraryFixture before each test and cleanup drops it
// afterwards, so each test starts from its own library. Most tests fill the books table through
// the fixture, open it through the books-table interface, give the model the table and the opened
// rows, and then read back cells, check states, drag data or sort requests. One test gives records
// straight to the model with no table. The cellTexts rows are formatted against the fixed time
// kNow when the data table is built, and the test body only compares the strings.
class TableListModelTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Each test gets a new fixture, and the QVERIFY ends the test at once if the library could not
  // be prepared.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
  }
  // Destroying the fixture here means the next init never sees the previous test's books.
  void cleanup() { m_library.reset(); }

  void readsRowsOnDemandThroughABoundedCache() {
    // Every book below goes into this folder, so its name shows in the folder column of each row.
    const std::int64_t folder = LibraryFixture::addFolder("绘本", 1);
    // The titles 书0 to 书399 are added in order, and the loop below expects to find them in that
    // order.
    for (int index = 0; index < 400; ++index)
      QVERIFY(LibraryFixture::addBook("书" + std::to_string(index), folder) > 0);
    kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
    TableListModel model(bookColumns(), makeBookPresenter(m_library->context()));
    // The tester watches every change the model signals and reports any inconsistency as a QtTest
    // failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTable(books.get());
    // With order value 1 and sort type 0 the rows come back in the order they were added, and the
    // per-row title check relies on that.
    books->setOrderBy(1);
    books->setSortType(0);
    model.resetRows(books->open());
    // The count covers all 400 rows even though far fewer are ever cached.
    QCOMPARE(model.rowCount(), 400);
    QCOMPARE(model.columnCount(), 16);
    // Reading every row in turn checks the cache bound after each read, so the model must drop
    // pages instead of keeping all 400 rows.
    for (int row = 0; row < model.rowCount(); ++row) {
      const QString title = model.data(model.index(row, 2), Qt::DisplayRole).toString();
      QCOMPARE(title, QStringLiteral("书%1").arg(row));
      QVERIFY(model.cachedRowCount() <=
              std::size_t(TableListModel::kPageRows * TableListModel::kCachedPages));
    }
    // Column 3 is the state, column 12 the format (the same text bookFormatText(16) gives) and
    // column 15 the folder name that was added above.
    QCOMPARE(model.data(model.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("在库"));
    QCOMPARE(model.data(model.index(0, 12), Qt::DisplayRole).toString(), QStringLiteral("16开"));
    QCOMPARE(model.data(model.index(0, 15), Qt::DisplayRole).toString(), QStringLiteral("绘本"));
    // Every cell asks for a row height of 30.
    QCOMPARE(model.data(model.index(0, 0), Qt::SizeHintRole).toSize().height(), 30);
    // Rows alternate the two list colours (stored 0x00BBGGRR).
    QCOMPARE(model.data(model.index(0, 1), Qt::BackgroundRole).value<QColor>(),
             QColor(0xC4, 0xFF, 0xC4));
    QCOMPARE(model.data(model.index(1, 1), Qt::BackgroundRole).value<QColor>(),
             QColor(0xE8, 0xFF, 0xDF));
  }

  // Check states follow the book's IID rather than its row, so a reload in another order keeps
  // them.
  void keepsCheckStatesByIIDAcrossReloads() {
    for (const char *title : {"甲", "乙", "丙"})
      QVERIFY(LibraryFixture::addBook(title, 0) > 0);
    kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
    TableListModel model(bookColumns(), makeBookPresenter(m_library->context()));
    model.setCheckable(true);
    model.setTable(books.get());
    model.resetRows(books->open());
    // The IIDs are taken before the reload because the reversed order moves first to row 2 and
    // last to row 0.
    const std::int64_t first = model.iidAt(0), last = model.iidAt(2);
    // Rows are ticked out of order, 2 then 0, so the report below shows row order and not tick
    // order.
    QVERIFY(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole));
    // Reversed order: the same books stay ticked, reported in row order.
    model.clearRows();
    // The table is closed and reset before its sort type changes, and then it is opened again for
    // the new rows.
    books->close();
    books->reset();
    books->setSortType(1);
    model.resetRows(books->open());
    // After reversal last sits in row 0 and first in row 2, so the list in row order is {last,
    // first}.
    QCOMPARE(model.checkedIIDs(), (std::vector<std::int64_t>{last, first}));
    // The middle book stays in row 1 and was never ticked.
    QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // An IID equal in its low 32 bits only is another book.
    QCOMPARE(model.rowOfIID(first + (std::int64_t(1) << 32)), -1);
    // first is now at row 2 because the three rows were reversed.
    QCOMPARE(model.rowOfIID(first), 2);
  }

  // A drag of cells from two rows, given out of order, yields each row's IID once, in row order.
  void dragsCarryTheRowsIIDs() {
    for (const char *title : {"甲", "乙"})
      QVERIFY(LibraryFixture::addBook(title, 0) > 0);
    kel::db::Ref<tbookstable_interface> books(create_com_bookstable_obj());
    TableListModel model(bookColumns(), makeBookPresenter(m_library->context()));
    // mimeData writes under this type and iidsFromMime reads under the same type.
    const QString type = QStringLiteral("application/x-test-iids");
    model.setDragMimeType(type);
    model.setTable(books.get());
    model.resetRows(books->open());
    std::unique_ptr<QMimeData> data(
        model.mimeData({model.index(1, 0), model.index(1, 3), model.index(0, 2)}));
    QCOMPARE(TableListModel::iidsFromMime(data.get(), type),
             (std::vector<std::int64_t>{model.iidAt(0), model.iidAt(1)}));
  }

  // A list an operation computes (a member's products) is held by the model
  // itself; giving a table (here none) replaces it.
  void holdsRecordsWithoutATable() {
    // No table is set, so the rows come only from setRecords.
    TableListModel model(productColumns(), makeProductPresenter(m_library->context()));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setCheckable(true);
    std::vector<std::unique_ptr<trecordobject>> rows;
    // The first field is the IID (7 for the second record), and the third field is read back as
    // instorage below.
    rows.push_back(std::make_unique<ProductItemRecord>(tproduct_consumeitem{1, 48, 40, 0, 0}));
    rows.push_back(std::make_unique<ProductItemRecord>(tproduct_consumeitem{7, 8, 3, 0, 0}));
    // The vector of unique_ptrs is moved in, so the model owns the records.
    model.setRecords(std::move(rows));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.iidAt(1), std::int64_t(7));
    QCOMPARE(model.rowOfIID(7), 1);
    // An IID that is not held gives -1 rather than a row.
    QCOMPARE(model.rowOfIID(2), -1);
    QCOMPARE(model.data(model.index(0, 0), Qt::DisplayRole).toString(),
             QStringLiteral("中文故事会"));
    // Column 1 of the second record shows its third field, 3, as the number left.
    QCOMPARE(model.data(model.index(1, 1), Qt::DisplayRole).toString(),
             QStringLiteral("剩余：3 次"));
    QCOMPARE(model.recordAs<ProductItemRecord>(0)->item.instorage, 40);
    // Checking by IID, with no row index, works for records that are held without a table.
    model.setChecked(7, true);
    QCOMPARE(model.checkedIIDs(), std::vector<std::int64_t>{7});
    // Row 2 is past the two records, so recordAt gives null.
    QVERIFY(!model.recordAt(2));

    // Giving a table, here null, discards the held records and with them IID 7.
    model.setTable(nullptr);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.rowOfIID(7), -1);
  }

  // Each row names a list, the header columns clicked in turn, and the order value and sort type
  // carried by the last sortRequested signal. Order values are not column indexes: the books title
  // column 2 maps to 3 and the translators column 7 maps to 17. One click on the title gives sort
  // type 2 and a second click gives 1.
  void headerClicksGiveTheColumnsOrderValues_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<int>("orderValue");
    QTest::addColumn<int>("sortType");
    QTest::newRow("books title ascending") << "books" << QList<int>{2} << 3 << 2;
    QTest::newRow("books title twice") << "books" << QList<int>{2, 2} << 3 << 1;
    QTest::newRow("books translators") << "books" << QList<int>{7} << 17 << 2;
    QTest::newRow("books publisher") << "books" << QList<int>{8} << 8 << 2;
    QTest::newRow("books folder") << "books" << QList<int>{15} << 15 << 2;
    QTest::newRow("history due") << "history" << QList<int>{6} << 8 << 2;
    QTest::newRow("history time again") << "history" << QList<int>{4} << 5 << 2;
    QTest::newRow("history remark") << "history" << QList<int>{7} << 1 << 2;
    // Clicks on columns 3 then 6 must still leave a last signal carrying order 4 and sort type 2.
    QTest::newRow("consumes quantity ignored") << "consumes" << QList<int>{3, 6} << 4 << 2;
    QTest::newRow("log name") << "log" << QList<int>{1} << 2 << 2;
    QTest::newRow("log text") << "log" << QList<int>{4} << 1 << 2;
  }
  void headerClicksGiveTheColumnsOrderValues() {
    QFETCH(QString, list);
    QFETCH(QList<int>, clicks);
    QFETCH(int, orderValue);
    QFETCH(int, sortType);
    DeskContext &context = m_library->context();
    std::unique_ptr<TableListModel> model;
    if (list == QLatin1String("books"))
      model = std::make_unique<TableListModel>(bookColumns(), makeBookPresenter(context));
    else if (list == QLatin1String("history"))
      model = std::make_unique<TableListModel>(historyColumns(), makeHistoryPresenter(context));
    else if (list == QLatin1String("consumes"))
      model = std::make_unique<TableListModel>(consumeColumns(), makeConsumePresenter(context));
    else
      model = std::make_unique<TableListModel>(logColumns(), makeLogPresenter(context));
    // History lists start sorted on column 4, and the "time again" row clicks that same column.
    if (list == QLatin1String("history")) model->setSort(4, true);
    // The spy is attached before any click so that every request is recorded.
    QSignalSpy requested(model.get(), &TableListModel::sortRequested);
    for (int column : clicks)
      model->clickHeader(column);
    QVERIFY(!requested.isEmpty());
    // Argument 0 of a sort request is the order value and argument 1 is the sort type.
    QCOMPARE(requested.last().at(0).toInt(), orderValue);
    QCOMPARE(requested.last().at(1).toInt(), sortType);
  }

  void cellTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    const std::uint64_t now = kNow; // 2026-03-10 10:00:00
    // priceText divides by 100 and keeps two decimals: 5 gives 0.05 and 1205 gives 12.05.
    QTest::newRow("price 5") << priceText(5) << "0.05";
    QTest::newRow("price 1205") << priceText(1205) << "12.05";
    QTest::newRow("format 16") << bookFormatText(16) << "16开";
    QTest::newRow("format 17") << bookFormatText(17) << "16开(大)";
    // Format 0 has no text, and time 0 likewise gives an empty string.
    QTest::newRow("format 0") << bookFormatText(0) << "";
    QTest::newRow("date time") << dateTimeText(at(2026, 3, 9, 8, 5, 7)) << "2026/03/09 08:05:07";
    QTest::newRow("null time") << dateTimeText(0) << "";
    // A due time less than a day away shows 即将到期, and further ones show days left.
    QTest::newRow("due in 20 hours")
        << dueText(at(2026, 3, 11, 6, 0, 0), 0, now) << "2026/03/11(即将到期)";
    QTest::newRow("due in 3 days")
        << dueText(at(2026, 3, 13, 10, 0, 0), 0, now) << "2026/03/13(剩3天)";
    // Days round at the half: 2 days 14 hours shows 3 days, while 2 days 12 hours shows 2.
    QTest::newRow("due in 2 days 14 hours")
        << dueText(at(2026, 3, 13, 0, 0, 0), 0, now) << "2026/03/13(剩3天)";
    QTest::newRow("due in 2 days 12 hours")
        << dueText(at(2026, 3, 12, 22, 0, 0), 0, now) << "2026/03/12(剩2天)";
    // Due now and 2 hours overdue both show 到期, and the overdue day count appears only beyond
    // that, as with 10 days here.
    QTest::newRow("due now") << dueText(now, 0, now) << "2026/03/10(到期)";
    QTest::newRow("overdue 2 hours")
        << dueText(at(2026, 3, 10, 8, 0, 0), 0, now) << "2026/03/10(到期)";
    QTest::newRow("overdue 10 days")
        << dueText(at(2026, 2, 28, 10, 0, 0), 0, now) << "2026/02/28(过期10天)";
    // A returned record, flagged by 1, shows only the date, and a due time of 0 shows nothing.
    QTest::newRow("returned") << dueText(at(2026, 2, 28, 10, 0, 0), 1, now) << "2026/02/28";
    QTest::newRow("no due time") << dueText(0, 0, now) << "";
    // Type 0x10000 is a charge and 0x40000 a refund. 0x2xxxx types show the product name, or 消费
    // when no name is given, and any other type shows <未知>.
    QTest::newRow("charge") << consumeTypeText(0x10000, QString()) << "充值";
    QTest::newRow("product") << consumeTypeText(0x20001, QStringLiteral("故事会")) << "故事会";
    QTest::newRow("unknown product") << consumeTypeText(0x20009, QString()) << "消费";
    QTest::newRow("refund") << consumeTypeText(0x40000, QString()) << "退款";
    QTest::newRow("other kind") << consumeTypeText(7, QString()) << "<未知>";
    // The unit passed in follows the number. A product type with no unit uses 次, and a quantity of
    // 0 gives an empty string.
    QTest::newRow("charged months") << quantityText(0x10000, 3, QStringLiteral("个月")) << "3个月";
    QTest::newRow("consumed uses") << quantityText(0x20001, 2, QString()) << "2次";
    QTest::newRow("no quantity") << quantityText(0x20001, 0, QString()) << "";
    // A consumption whose end is already past shows 已过期.
    QTest::newRow("consumption ended yesterday")
        << validityText(0x20001, now, at(2026, 3, 9, 10, 0, 0), false, 0, now) << "已过期";
    // With the flag set, the days left are followed by the count passed in: the end is 2 days
    // after now, so 剩余:2天.
    QTest::newRow("uses card consumption")
        << validityText(0x20001, now, at(2026, 3, 12, 10, 0, 0), true, 7, now)
        << "剩余:2天 (消费时卡剩余次数:7)";
    // A charge shows its end time and the time left in the form durationText uses, so 45 days
    // becomes 1个月(45天).
    QTest::newRow("charge valid 45 days")
        << validityText(0x10000, now, at(2026, 4, 24, 10, 0, 0), false, 0, now)
        << "有效期至:2026/04/24 10:00:00 (剩余:1个月(45天))";
    QTest::newRow("charge expired")
        << validityText(0x10000, now, at(2026, 3, 1, 0, 0, 0), false, 0, now)
        << "有效期至:2026/03/01 00:00:00 (已过期)";
    // With no start and no end there is nothing to show.
    QTest::newRow("never consumed") << validityText(0x10000, 0, 0, false, 0, now) << "";
  }
  // The text was computed while building the data row, so only the comparison is left here.
  void cellTexts() {
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
  }

private:
  // Owned per test: init creates it and cleanup destroys it.
  std::unique_ptr<LibraryFixture> m_library;
};

DESK_TEST_MAIN(TableListModelTest)
#include "table_list_model_test.moc"
