// The "统计" page on a small real library at the fixtures' "now" (2026-03-10):
// the period and category choosers, the tables in the list view, the charts,
// the workbook read back by Python's openpyxl, the CSV file, a chart saved as
// PNG and printed to PDF through the print preview, and the Chinese reasons
// of a statistic that cannot be read.
#include "database_move.h"
#include "desk_list_view.h"
#include "desk_test_main.h"
#include "dialog_runner.h"
#include "file_dialogs.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"
#include "scripted_windows.h"
#include "statistics_chart.h"
#include "statistics_page.h"
#include "table_list_model.h"

#include <orlix_db/consumes.h>

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QtTest>

using desk::StatisticsPage;
using desk::StatSection;
using desk_test::at;
using desk_test::LibraryFixture;
using orlix_stats::PeriodKind;

namespace {

// What the list view shows in a cell.
QString cellText(StatisticsPage &page, StatSection section, int row, int column) {
  // Reads DisplayRole, the text the list view shows for the cell.
  QAbstractItemModel *model = page.listView(section)->model();
  return model->data(model->index(row, column), Qt::DisplayRole).toString();
}

// Values of one bar set from the chart's first series. Returns an empty vector when the chart has
// no series or the set index is past the end, so a comparison fails instead of indexing out of
// range. The cast assumes the first series is a bar series.
std::vector<double> barValues(StatisticsPage &page, StatSection section, int series = 0) {
  std::vector<double> values;
  const auto all = page.chartBlock(section)->chart()->series();
  if (all.isEmpty()) return values;
  const auto sets = static_cast<QAbstractBarSeries *>(all.front())->barSets();
  if (series >= sets.size()) return values;
  for (int index = 0; index < sets[series]->count(); ++index)
    values.push_back(sets[series]->at(index));
  return values;
}

// Labels of every bar set in the first series; unlike barValues, this expects the chart to have a
// series.
QStringList barSetNames(StatisticsPage &page, StatSection section) {
  QStringList names;
  for (QBarSet *set :
       static_cast<QAbstractBarSeries *>(page.chartBlock(section)->chart()->series().front())
           ->barSets())
    names << set->label();
  return names;
}

} // namespace

// Each test builds a fresh small library whose clock is the fixture's "now". The default period is
// the twelve months ending with the current month, so index 11 or row 11 is the current month.
class StatisticsPageTest : public QObject {
  Q_OBJECT

private:
  // Rebuilt in init for every test.
  std::unique_ptr<LibraryFixture> m_library;
  // Ids kept for narrowing by category and for lending a third book later.
  std::int64_t m_picture = 0, m_science = 0, m_fairy = 0, m_moon = 0;
  tmember_record m_reader;

  // Appends one money record for the member. The tests show an account of 3005 as 300.5 and 300 as
  // 30.0, so amounts are kept in tenths of a yuan.
  void addMoney(const tmember_record &member, int type, int account, std::uint64_t when) {
    const kel::db::Ref<tconsumestable_interface> consumes(create_com_consumestable_obj());
    tconsume_record record;
    record.memberid = member.IID;
    record.cardid = member.cardid;
    record.consumetype = type;
    record.account = account;
    record.consumetime = when;
    QVERIFY(consumes->append(&record, 1) > 0);
  }

private Q_SLOTS:
  // Tree: 绘本 and 科普 at the top, 童话 inside 绘本. 小熊 sits in 童话, 月亮 in 绘本, 恐龙 in 科普. Two books are
  // lent and 月亮 never is. One charge falls in the previous month and one product sale in the
  // current month.
  void init() {
    m_library = std::make_unique<LibraryFixture>();
    QVERIFY(m_library->ready());
    m_picture = LibraryFixture::addFolder("绘本", 1);
    m_fairy = LibraryFixture::addFolder("童话", m_picture);
    m_science = LibraryFixture::addFolder("科普", 1);
    const std::int64_t bear = LibraryFixture::addBook("小熊", m_fairy);
    m_moon = LibraryFixture::addBook("月亮", m_picture);
    const std::int64_t dinosaur = LibraryFixture::addBook("恐龙", m_science);
    m_reader = LibraryFixture::addMember(0x21, "小明");
    const tmember_record &reader = m_reader;
    // Both lent on 2026-03-01 (a Sunday).
    QCOMPARE(LibraryFixture::lend(bear, reader, at(2026, 3, 20)), 1);
    QCOMPARE(LibraryFixture::lend(dinosaur, reader, at(2026, 3, 20)), 1);
    addMoney(reader, CONSUME_TYPE_CHARGE, 3005, at(2026, 2, 3, 10, 0));
    addMoney(reader, CONSUME_TYPE_PRODUCT | 1, 300, at(2026, 3, 2, 10, 0));
  }
  // Clears the responders before the library goes away, so no later dialog is answered by a lambda
  // that refers to a destroyed test state.
  void cleanup() {
    desk::setDialogResponder({});
    desk::setMessageBoxResponder({});
    m_library.reset();
  }

  // lendingsInMarch is the expected count for the current month, or -1 for a period that does not
  // contain it.
  void periodChooserSetsTheMonths_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("months");
    QTest::addColumn<int>("lendingsInMarch");
    const QStringList twelve{"2025-04", "2025-05", "2025-06", "2025-07", "2025-08", "2025-09",
                             "2025-10", "2025-11", "2025-12", "2026-01", "2026-02", "2026-03"};
    QTest::newRow("本月") << int(PeriodKind::thisMonth) << QDate() << QDate()
                          << QStringList{"2026-03"} << 2;
    QTest::newRow("近12个月") << int(PeriodKind::last12Months) << QDate() << QDate() << twelve << 2;
    QTest::newRow("今年") << int(PeriodKind::thisYear) << QDate() << QDate()
                          << QStringList{"2026-01", "2026-02", "2026-03", "2026-04",
                                         "2026-05", "2026-06", "2026-07", "2026-08",
                                         "2026-09", "2026-10", "2026-11", "2026-12"}
                          << 2;
    // A custom period of two months before any lending; every figure should be zero.
    QTest::newRow("自定义, empty") << int(PeriodKind::custom) << QDate(2025, 12, 5)
                                   << QDate(2026, 1, 31) << QStringList{"2025-12", "2026-01"} << -1;
  }
  void periodChooserSetsTheMonths() {
    QFETCH(int, kind);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, months);
    QFETCH(int, lendingsInMarch);
    StatisticsPage page(m_library->context());
    page.updatedb();
    // Custom dates are only set for the custom row, before the period kind is chosen.
    if (from.isValid()) page.setCustomDates(from, to);
    page.setPeriodKind(PeriodKind(kind));
    page.findChild<QPushButton *>(QStringLiteral("runStatisticsButton"))->click();
    QVERIFY(page.failureText().isEmpty());

    QStringList shown;
    const int rows = page.listView(StatSection::lendingsPerMonth)->model()->rowCount();
    for (int row = 0; row < rows; ++row)
      shown << cellText(page, StatSection::lendingsPerMonth, row, 0);
    QCOMPARE(shown, months);
    // indexOf gives -1 for the custom row, which has no current month; the index is only used when
    // lendingsInMarch is not negative.
    const int march = int(months.indexOf(QStringLiteral("2026-03")));
    const std::vector<double> bars = barValues(page, StatSection::lendingsPerMonth);
    // The chart has one bar per listed month.
    QCOMPARE(int(bars.size()), int(months.size()));
    if (lendingsInMarch >= 0) {
      QCOMPARE(cellText(page, StatSection::lendingsPerMonth, march, 1),
               QString::number(lendingsInMarch));
      QCOMPARE(bars[std::size_t(march)], double(lendingsInMarch));
      // Sunday is the seventh weekday.
      QCOMPARE(cellText(page, StatSection::lendingsPerWeekday, 6, 0), QStringLiteral("星期日"));
      QCOMPARE(cellText(page, StatSection::lendingsPerWeekday, 6, 1), QStringLiteral("2"));
    } else {
      // The empty period yields zero bars and empty top-lent and money tables.
      for (double bar : bars)
        QCOMPARE(bar, 0.0);
      QCOMPARE(page.listView(StatSection::mostLentBooks)->model()->rowCount(), 0);
      QCOMPARE(page.listView(StatSection::money)->model()->rowCount(), 0);
    }
  }

  void categoryChooserNarrowsTheBooks() {
    StatisticsPage page(m_library->context());
    page.updatedb();
    auto *chooser = page.findChild<QComboBox *>(QStringLiteral("statisticsCategory"));
    // Every category, indented below its parent; the tag folder is none.
    QCOMPARE(chooser->count(), 4);
    QCOMPARE(chooser->itemText(2), QStringLiteral("　　童话"));
    QCOMPARE(cellText(page, StatSection::stock, 0, 0), QStringLiteral("绘本"));
    // 绘本 counts 2 books: 月亮 and 小熊, which sits in its subfolder.
    QCOMPARE(cellText(page, StatSection::stock, 0, 1), QStringLiteral("2"));
    QCOMPARE(cellText(page, StatSection::stock, 0, 2), QStringLiteral("1"));
    // With no category chosen, both lent books rank; 恐龙 is row 1.
    QCOMPARE(cellText(page, StatSection::mostLentBooks, 1, 2), QStringLiteral("恐龙"));

    QVERIFY(page.setCategory(m_picture));
    // Emitting activated runs the statistics as a user's pick in the chooser would.
    Q_EMIT chooser->activated(chooser->currentIndex());
    // Only 小熊 is both under 绘本 and lent.
    QCOMPARE(page.listView(StatSection::mostLentBooks)->model()->rowCount(), 1);
    QCOMPARE(cellText(page, StatSection::mostLentBooks, 0, 2), QStringLiteral("小熊"));
    QCOMPARE(cellText(page, StatSection::neverLentBooks, 0, 1), QStringLiteral("月亮"));
    // Below 绘本: its subfolder, then the books filed in 绘本 itself.
    QCOMPARE(page.listView(StatSection::stock)->model()->rowCount(), 2);
    QCOMPARE(cellText(page, StatSection::stock, 0, 0), QStringLiteral("童话"));
    QCOMPARE(cellText(page, StatSection::stock, 1, 0), QStringLiteral("(直接在本分类)"));
    // Two stacked sets over the two stock rows: set 0 has 1 for 童话 and 0 for the direct row, set 1
    // the reverse.
    QCOMPARE(barValues(page, StatSection::stock, 0), (std::vector<double>{1, 0}));
    QCOMPARE(barValues(page, StatSection::stock, 1), (std::vector<double>{0, 1}));
  }

  void moneyStacksByCardAndProductTypeInYuan() {
    StatisticsPage page(m_library->context());
    page.updatedb();
    QCOMPARE(barSetNames(page, StatSection::money),
             (QStringList{QStringLiteral("充值·年卡"), QStringLiteral("消费·中文故事会")}));
    // Index 10 of the twelve default months is the previous month: 3005 tenths gives 300.5. Index
    // 11 is the current month: 300 tenths gives 30.0.
    QCOMPARE(barValues(page, StatSection::money, 0).at(10), 300.5); // February
    QCOMPARE(barValues(page, StatSection::money, 1).at(11), 30.0);  // March
    // Rows, then the totals of each kind; figures right-aligned.
    const int rows = page.listView(StatSection::money)->model()->rowCount();
    // Two detail rows, then one total per kind, so row 2 is the first total.
    QCOMPARE(rows, 4);
    QCOMPARE(cellText(page, StatSection::money, 0, 4), QStringLiteral("300.50"));
    QCOMPARE(cellText(page, StatSection::money, 2, 0), QStringLiteral("合计"));
    QAbstractItemModel *model = page.listView(StatSection::money)->model();
    QCOMPARE(model->data(model->index(0, 4), Qt::TextAlignmentRole).toInt(),
             int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("金额(元)"));
  }

  void workbookReadsBackWithOpenpyxl() {
    StatisticsPage page(m_library->context());
    page.updatedb();
    const QString fileName = m_library->filePath(QStringLiteral("统计.xlsx"));
    // Any file chooser is answered with the workbook's path; every other dialog is rejected.
    desk::setDialogResponder([&](QDialog &dialog) {
      auto *files = qobject_cast<QFileDialog *>(&dialog);
      if (!files) return int(QDialog::Rejected);
      files->selectFile(fileName);
      return int(QDialog::Accepted);
    });
    page.findChild<QPushButton *>(QStringLiteral("exportXlsxButton"))->click();
    QVERIFY(QFile::exists(fileName));

    // Each sheet: its name, then per row the cells as [type, value, format].
    const char *script = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
out = {}
for sheet in book.worksheets:
    out[sheet.title] = [[[type(c.value).__name__, c.value, c.number_format] for c in row]
                        for row in sheet.iter_rows()]
print(json.dumps({"names": book.sheetnames, "sheets": out}, ensure_ascii=False))
)";
    QProcess python;
    // The script prints one JSON object with sheet names and, per cell, its Python type name,
    // value and number format.
    python.start(QStringLiteral(DESK_OPENPYXL_PYTHON),
                 {QStringLiteral("-c"), QString::fromUtf8(script), fileName});
    QVERIFY(python.waitForFinished(60000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonObject read = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    QCOMPARE(read.value(QStringLiteral("names")).toArray().toVariantList(),
             (QVariantList{"每月借阅", "每周借阅", "借阅排行", "从未借出", "活跃会员排行",
                           "每月活跃会员", "收支", "馆藏分类"}));
    const QJsonObject sheets = read.value(QStringLiteral("sheets")).toObject();
    // Walks sheet, then row, then column to the [type, value, format] triple.
    const auto cell = [&](const char *sheet, int row, int column) {
      return sheets.value(QString::fromUtf8(sheet))
          .toArray()
          .at(row)
          .toArray()
          .at(column)
          .toArray();
    };
    QCOMPARE(cell("每月借阅", 0, 0).at(1).toString(), QStringLiteral("月份"));
    QCOMPARE(cell("每月借阅", 0, 1).at(1).toString(), QStringLiteral("借阅次数"));
    // Row 0 holds headers, so row 12 is the last of the twelve months, the current one.
    QCOMPARE(cell("每月借阅", 12, 0).at(1).toString(), QStringLiteral("2026-03"));
    // The count is stored as a number, not as text.
    QCOMPARE(cell("每月借阅", 12, 1).at(0).toString(), QStringLiteral("int"));
    QCOMPARE(cell("每月借阅", 12, 1).at(1).toInt(), 2);
    QCOMPARE(cell("收支", 0, 4).at(1).toString(), QStringLiteral("金额(元)"));
    // The amount is a float with a two-decimal format, not a formatted string.
    QCOMPARE(cell("收支", 1, 4).at(0).toString(), QStringLiteral("float"));
    QCOMPARE(cell("收支", 1, 4).at(1).toDouble(), 300.5);
    QCOMPARE(cell("收支", 1, 4).at(2).toString(), QStringLiteral("0.00"));
    QCOMPARE(cell("馆藏分类", 1, 0).at(1).toString(), QStringLiteral("绘本"));
    QCOMPARE(cell("馆藏分类", 1, 3).at(1).toInt(), 1);
  }

  void tableExportsToCsv() {
    StatisticsPage page(m_library->context());
    page.updatedb();
    const QString fileName = m_library->filePath(QStringLiteral("收支.csv"));
    QVERIFY(page.exportCsv(StatSection::money, fileName));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The three bytes are the UTF-8 byte order mark; they are skipped before decoding. Lines are
    // split on CRLF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF")); // the byte order mark
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.value(0), QStringLiteral("月份,类别,类型,笔数,金额(元)"));
    QCOMPARE(lines.value(1), QStringLiteral("2026-02,充值,年卡,1,300.50"));
    QCOMPARE(lines.value(3), QStringLiteral("合计,充值,,1,300.50"));
    // A folder that cannot be written keeps no partial file and says so.
    QVERIFY(!page.exportCsv(StatSection::money, m_library->filePath("none/收支.csv")));
  }

  void chartSavesPngAndPrintsThroughThePreview() {
    StatisticsPage page(m_library->context());
    page.updatedb();
    desk::StatChartBlock *chart = page.chartBlock(StatSection::lendingsPerMonth);
    const QString png = m_library->filePath(QStringLiteral("chart.png"));
    const QString pdf = m_library->filePath(QStringLiteral("chart.pdf"));
    int previews = 0;
    // File choosers get the PNG path. A print preview gets a PDF printer aimed at the PDF path and
    // prints from its preview widget. Anything else is rejected.
    desk::setDialogResponder([&](QDialog &dialog) {
      if (desk_test::chooseInFileDialog(dialog, png)) return int(QDialog::Accepted);
      auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog);
      if (!preview) return int(QDialog::Rejected);
      ++previews;
      preview->printer()->setOutputFormat(QPrinter::PdfFormat);
      preview->printer()->setOutputFileName(pdf);
      preview->findChild<QPrintPreviewWidget *>()->print();
      return int(QDialog::Accepted);
    });
    chart->findChild<QPushButton *>(QStringLiteral("saveChartButton"))->click();
    QImage image(png);
    QVERIFY(!image.isNull());
    QCOMPARE(image.size(), QSize(900, 520));
    // Something besides the white background was drawn.
    int coloured = 0;
    // Samples every fourth pixel in both directions; a saturation above 60 means something other
    // than white or grey was drawn.
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        if (QColor(image.pixel(x, y)).saturation() > 60) ++coloured;
    QVERIFY(coloured > 20);

    chart->findChild<QPushButton *>(QStringLiteral("printChartButton"))->click();
    QCOMPARE(previews, 1);
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    // A file starting with the PDF header and larger than 2000 bytes.
    QVERIFY(printed.read(5) == "%PDF-");
    QVERIFY(printed.size() > 2000);
  }

  void unreadableStatisticSaysWhyInChinese() {
    StatisticsPage page(m_library->context());
    page.updatedb();
    QVERIFY(page.setCategory(m_science));
    // The category goes away while the page shows it.
    QVERIFY(orlix_current_db()->execUpdate("DELETE FROM ffolder WHERE fname='科普'") == 1);
    page.findChild<QPushButton *>(QStringLiteral("runStatisticsButton"))->click();
    QCOMPARE(page.failureText(), QStringLiteral("所选分类已不存在，请重新选择分类后再统计。"));
    // A failed run leaves the tables empty rather than showing old figures.
    QCOMPARE(page.listView(StatSection::lendingsPerMonth)->model()->rowCount(), 0);
    // The next reading lists the categories again and falls back to all of them.
    page.updatedb();
    // Category 0 is the fallback to all categories.
    QCOMPARE(page.category(), std::int64_t(0));
    QVERIFY(page.failureText().isEmpty());

    page.setPeriodKind(PeriodKind::custom);
    // The start date lies after the end date, which gets its own reason.
    page.setCustomDates(QDate(2026, 3, 1), QDate(2026, 2, 1));
    page.findChild<QPushButton *>(QStringLiteral("runStatisticsButton"))->click();
    QCOMPARE(page.failureText(),
             QStringLiteral("开始日期晚于结束日期，请改正统计期间后再按“统计”。"));
  }

  void toolBarShowsThePageAndRefreshReadsItAgain() {
    desk::TAppSettings settings;
    desk_test::OpenDatabase database;
    desk::Tfrmmainorx window(settings, database);
    // The window's clock is pinned to the fixture's "now", so row 11 is the current month.
    window.context().now = [] { return desk_test::kNow; };
    QAction *statistics = window.action("actStatistics");
    QCOMPARE(statistics->text(), QStringLiteral("统计"));
    QVERIFY(
        window.findChild<QToolBar *>(QStringLiteral("toolBar"))->actions().contains(statistics));
    statistics->trigger();
    QCOMPARE(window.currentPage(), desk::viewpage_statistics);
    QVERIFY(statistics->isChecked());
    StatisticsPage &page = *window.statisticsPage();
    QCOMPARE(cellText(page, StatSection::lendingsPerMonth, 11, 1), QStringLiteral("2"));
    // Lends 月亮 as a third book; the page shows the new count only after Refresh reads it again.
    QCOMPARE(LibraryFixture::lend(m_moon, m_reader, at(2026, 3, 20)), 1);
    window.action("actRefresh")->trigger();
    QCOMPARE(cellText(page, StatSection::lendingsPerMonth, 11, 1), QStringLiteral("3"));
    // Switching to another page unchecks the statistics action.
    window.showPage(desk::viewpage_books);
    QVERIFY(!statistics->isChecked());
  }
};

DESK_TEST_MAIN(StatisticsPageTest)
#include "statistics_page_test.moc"
