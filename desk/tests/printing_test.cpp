// Labels and receipts: where labels go on a sheet, that a printed barcode
// scans back to its number (zbarimg reads the painted image), that a long
// title stays inside its label, the PDF pages, the receipt's amount in
// figures and capitals, and the desk's "打印" chains answered by a script.
#include "desk_test_main.h"

#include "barcode_symbol.h"
#include "database_switch.h"
#include "desk_receipts.h"
#include "dialog_runner.h"
#include "file_dialogs.h"
#include "label_layout.h"
#include "label_painter.h"
#include "label_print_form.h"
#include "library_fixture.h"
#include "mainorx_form.h"
#include "message_boxes.h"
#include "open_database.h"
#include "print_desk.h"
#include "receipt.h"
#include "scripted_windows.h"

#include <orlix_db/members.h>

#include <QAction>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStandardPaths>

using namespace desk;
using namespace desk_test;

namespace {

// What zbarimg reads from the picture: the raw symbol texts, one per line.
QStringList scanned(const QImage &image, const QString &folder) {
  // Each call writes over the same scan.png; a failure comes back as a one-element list, so the
  // QCOMPARE in the caller prints it.
  const QString path = folder + QStringLiteral("/scan.png");
  if (!image.save(path)) return {QStringLiteral("<not saved>")};
  QProcess zbar;
  // --raw prints only the decoded data, with no symbol-type prefix, so each line can be compared
  // directly with the number.
  zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
  // waitForFinished also returns false when zbarimg could not start at all, and that case gets the
  // same marker.
  if (!zbar.waitForFinished(30000)) return {QStringLiteral("<zbarimg did not finish>")};
  // SkipEmptyParts drops the empty piece after the last newline, so one symbol yields a
  // one-element list.
  return QString::fromUtf8(zbar.readAllStandardOutput())
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QImage whitePage(QSize size) {
  QImage image(size, QImage::Format_RGB32);
  // The page is pure white, so a later test can treat any pixel other than qRgb(255,255,255) as
  // ink.
  image.fill(Qt::white);
  return image;
}

// Pages of a PDF written by Qt: the count of its page tree, written in the clear.
int pdfPages(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  // Finds the page-tree object: "/Type /Pages", its "/Kids [...]" array, then "/Count n", and
  // captures n.
  const QRegularExpressionMatch count =
      QRegularExpression(QStringLiteral("/Type /Pages\\s*/Kids\\s*\\[[^\\]]*\\]\\s*/Count (\\d+)"))
          .match(QString::fromLatin1(file.readAll()));
  // -1 stands both for an unreadable file and for a file with no page tree found.
  return count.hasMatch() ? count.captured(1).toInt() : -1;
}

// Adds an in-library book with the given title and library number; seed only chooses the guid
// passed to guidOf.
std::int64_t addNumberedBook(const char *title, const char *number, unsigned char seed) {
  tbook_record book;
  book.bookname = title;
  book.libiid = number;
  book.bookstatus = BOOK_STATUS_IN_LIBRARY;
  book.bookguid = guidOf(seed);
  return books_add_record(0, &book, 1, nullptr, 0);
}

} // namespace

class PrintingTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Runs after every test function and removes both responders, because a responder may capture
  // locals of a test that has already returned.
  void cleanup() { stopAnswering(); }

  void labelPlaces_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("page");
    QTest::addColumn<QRectF>("rect");
    // A4 3×7 63.5×38.1 mm, left 7.2, top 15.15, gap 2.5 across, none down.
    QTest::newRow("first") << 0 << 0 << 0 << QRectF(7.2, 15.15, 63.5, 38.1);
    QTest::newRow("second column") << 0 << 1 << 0 << QRectF(73.2, 15.15, 63.5, 38.1);
    QTest::newRow("next row") << 0 << 3 << 0 << QRectF(7.2, 53.25, 63.5, 38.1);
    // Index 20 is row 6, column 2, the 21st and last place on a page; index 21 starts page 1 at
    // the first place.
    QTest::newRow("last on page") << 0 << 20 << 0 << QRectF(139.2, 243.75, 63.5, 38.1);
    QTest::newRow("next page") << 0 << 21 << 1 << QRectF(7.2, 15.15, 63.5, 38.1);
    // A start of 4 shifts every index by four places: index 0 lands on row 1, column 1, and index
    // 17 becomes place 21, the first place of page 1.
    QTest::newRow("start at 5") << 4 << 0 << 0 << QRectF(73.2, 53.25, 63.5, 38.1);
    QTest::newRow("start fills page") << 4 << 17 << 1 << QRectF(7.2, 15.15, 63.5, 38.1);
    // The expected result puts a start beyond the 21 places on the sheet's last place, page 0.
    QTest::newRow("start past sheet") << 99 << 0 << 0 << QRectF(139.2, 243.75, 63.5, 38.1);
  }
  void labelPlaces() {
    QFETCH(int, start);
    QFETCH(int, index);
    QFETCH(int, page);
    QFETCH(QRectF, rect);
    // Preset 1 is checked by name first, so a reordered preset list fails here rather than in the
    // coordinates.
    const LabelSheet &sheet = labelSheetPresets()[1];
    QCOMPARE(sheet.name, QStringLiteral("A4 3×7 (63.5×38.1 mm)"));
    const LabelPlace place = labelPlace(sheet, start, index);
    QCOMPARE(place.page, page);
    // x and y are compared within 1e-9 because they are sums of millimetre fractions; the message
    // shows the values actually computed.
    QVERIFY2(qAbs(place.rect.x() - rect.x()) < 1e-9 && qAbs(place.rect.y() - rect.y()) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(place.rect.x()).arg(place.rect.y())));
    QCOMPARE(place.rect.size(), rect.size());
  }

  void sheetsFitTheirPaper() {
    for (const LabelSheet &sheet : labelSheetPresets())
      QVERIFY2(labelSheetProblem(sheet).isEmpty(), qPrintable(sheet.name));
    LabelSheet tooWide = labelSheetPresets().front();
    tooWide.columns = 4;
    // The first preset becomes too wide with a fourth column, and too long with a 2 mm gap between
    // rows.
    QVERIFY(labelSheetProblem(tooWide).contains(QStringLiteral("超出纸张右边")));
    LabelSheet tooLong = labelSheetPresets().front();
    tooLong.gapY = 2;
    QVERIFY(labelSheetProblem(tooLong).contains(QStringLiteral("超出纸张下边")));
    // That preset holds 24 labels: 24 labels from place 0 fill one page, and from place 1 they
    // need 25 places, so two pages.
    QCOMPARE(labelPages(labelSheetPresets().front(), 0, 24), 1);
    QCOMPARE(labelPages(labelSheetPresets().front(), 1, 24), 2);
    // The last preset is a roll, so every label takes a page of its own.
    QCOMPARE(labelPages(labelSheetPresets().back(), 0, 5), 5); // a roll: a page per label
  }

  void barcodeScansBack_data() {
    QTest::addColumn<QString>("number");
    QTest::newRow("library number") << QStringLiteral("L100005");
    QTest::newRow("card number") << QStringLiteral("20006");
    QTest::newRow("signs") << QStringLiteral("B-12/7.a");
  }
  void barcodeScansBack() {
    QFETCH(QString, number);
    QTemporaryDir folder;
    const BarcodeSymbol symbol = code128Symbol(number);
    QVERIFY(!symbol.bars.empty());
    // The strip is three pixels per unit of symbol width and 120 pixels high.
    QImage bars = whitePage(QSize(int(symbol.width * 3), 120));
    {
      // The painter lives in its own block so it is destroyed, and its painting finished, before
      // the image is scanned.
      QPainter painter(&bars);
      paintBarcode(painter, symbol, QRectF(0, 0, bars.width(), bars.height()));
    }
    QCOMPARE(scanned(bars, folder.path()), QStringList{number});

    // A whole label as a 300 dpi printer prints it (A4 3×8, 70×37 mm).
    QImage label = whitePage(QSize(827, 437));
    {
      QPainter painter(&label);
      QVERIFY(paintLabel(painter, QRectF(0, 0, 827, 437),
                         {number, QStringLiteral("好饿的毛毛虫"), QStringLiteral("小书虫绘本馆")}));
    }
    QCOMPARE(scanned(label, folder.path()), QStringList{number});

    // The narrow roll turns the label: its barcode still reads.
    QImage turned = whitePage(QSize(343, 732));
    {
      QPainter painter(&turned);
      QVERIFY(paintLabel(painter, QRectF(0, 0, 343, 732),
                         {number, QStringLiteral("猜猜我有多爱你"), {}}));
    }
    QCOMPARE(scanned(turned, folder.path()), QStringList{number});
  }

  void numbersWithoutBarcodeAreRefused() {
    QString reason;
    // The number "馆藏一号" cannot be drawn as Code 128, so no bars are returned and reason names the
    // problem.
    QVERIFY(code128Symbol(QStringLiteral("馆藏一号"), &reason).bars.empty());
    QVERIFY(reason.contains(QStringLiteral("条码无法表示")));
    // The same reason string is reused; the empty number writes its own text into it.
    QVERIFY(code128Symbol(QString(), &reason).bars.empty());
    QVERIFY(reason.contains(QStringLiteral("编号为空")));
  }

  void longTitleStaysInsideItsLabel() {
    // The label in the middle of a white page: nothing may be painted around it.
    QImage page = whitePage(QSize(1200, 600));
    const QRect label(200, 100, 600, 300);
    {
      QPainter painter(&page);
      QVERIFY(paintLabel(
          painter, label,
          {QStringLiteral("L1"), QString(200, QChar(0x4E66)), QString(80, QChar(0x9986))}));
    }
    bool inkInside = false;
    for (int y = 0; y < page.height(); ++y)
      for (int x = 0; x < page.width(); ++x) {
        // Each pixel of the page is checked: ink outside the label fails at once, and ink inside
        // is only noted.
        const bool white = page.pixel(x, y) == qRgb(255, 255, 255);
        if (label.contains(x, y)) {
          inkInside = inkInside || !white;
        } else if (!white) {
          QFAIL(qPrintable(QStringLiteral("ink outside the label at %1,%2").arg(x).arg(y)));
        }
      }
    // The check that some ink is inside stops a label that paints nothing from passing.
    QVERIFY(inkInside);
  }

  void labelsFillPdfPages() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("labels.pdf"));
    std::vector<LabelContent> labels;
    for (int i = 0; i < 30; ++i)
      labels.push_back(
          {QStringLiteral("L%1").arg(100000 + i), QStringLiteral("绘本 %1").arg(i), {}});
    // A 31st label has a number that Code 128 cannot encode; it is skipped and listed rather than
    // painted.
    labels.push_back({QStringLiteral("中文编号"), QStringLiteral("跳过"), {}});
    QStringList skipped;
    {
      // The writer lives in its own block, so it is destroyed before the file's pages are counted.
      QPdfWriter writer(path);
      writer.setResolution(150);
      // 3×8 from position 5: 20 labels on the first page, 10 on the second.
      QCOMPARE(paintLabels(writer, labelSheetPresets().front(), 4, labels, nullptr, &skipped), 30);
    }
    QCOMPARE(skipped.size(), 1);
    QCOMPARE(pdfPages(path), 2);
    QPdfWriter unused(folder.filePath(QStringLiteral("none.pdf")));
    QString error;
    LabelSheet broken = labelSheetPresets().front();
    // A sheet with no rows is refused before anything is painted: the result is -1 and an error
    // text.
    broken.rows = 0;
    QCOMPARE(paintLabels(unused, broken, 0, labels, &error), -1);
    QVERIFY(error.contains(QStringLiteral("至少要有一行一列")));
  }

  void receiptAmounts_data() {
    QTest::addColumn<int>("tenths");
    QTest::addColumn<QString>("figures");
    QTest::addColumn<QString>("capitals");
    // Amounts are in tenths of a yuan: 305 is 30.5 yuan, printed with two decimals as ¥30.50, and
    // 1000 is ¥100.00.
    QTest::newRow("yuan and jiao")
        << 305 << QStringLiteral("金额：¥30.50") << QStringLiteral("大写：叁拾元伍角");
    QTest::newRow("whole yuan") << 1000 << QStringLiteral("金额：¥100.00")
                                << QStringLiteral("大写：壹佰元整");
    QTest::newRow("nothing paid") << 0 << QStringLiteral("金额：¥0.00")
                                  << QStringLiteral("大写：零元整");
  }
  void receiptAmounts() {
    QFETCH(int, tenths);
    QFETCH(QString, figures);
    QFETCH(QString, capitals);
    tmember_record member;
    member.membername = "小雨";
    member.cardid = "8001";
    ChargeReceiptValues values;
    values.paymentTenths = tenths;
    values.newEndTime = at(2027, 3, 10);
    Receipt receipt = chargeReceipt(member, values, kNow);
    receipt.libraryName = QStringLiteral("小书虫绘本馆");
    receipt.operatorName = QStringLiteral("王老师");
    const QStringList lines = receiptLines(receipt);
    // The first five lines come in a fixed order, and the operator's line comes last.
    QCOMPARE(lines.mid(0, 5),
             (QStringList{QStringLiteral("小书虫绘本馆"), QStringLiteral("充值收据"),
                          QStringLiteral("时间：2026-03-10 10:00:00"), QStringLiteral("会员：小雨"),
                          QStringLiteral("卡号：8001")}));
    QVERIFY(lines.contains(QStringLiteral("会员卡充值，有效期至 2027-03-10")));
    QVERIFY(lines.contains(figures));
    QVERIFY(lines.contains(capitals));
    QCOMPARE(lines.back(), QStringLiteral("操作员：王老师"));
    // A lending slip names the books and carries no amount.
    const QStringList slip =
        receiptLines(lendingReceipt(member, {"月亮", "星星"}, at(2026, 4, 9), kNow));
    QVERIFY(slip.contains(QStringLiteral("《月亮》")));
    QVERIFY(slip.contains(QStringLiteral("共 2 本，归还日期：2026-04-09")));
    // The whole slip is joined and searched, so no line of it may mention an amount.
    QVERIFY(!slip.join(QString()).contains(QStringLiteral("金额")));
  }

  void receiptRollFollowsItsText() {
    QTemporaryDir folder;
    tmember_record member;
    member.membername = "小雨";
    member.cardid = "8001";
    Receipt receipt = consumeReceipt(member, QStringLiteral("故事会"), 250, kNow);
    const QString path = folder.filePath(QStringLiteral("receipt.pdf"));
    QPdfWriter writer(path);
    QVERIFY(paintReceipt(writer, receipt, ReceiptPaper::Roll58));
    // Roll58 fixes the page width at 58 mm; only the height follows the text.
    QCOMPARE(writer.pageLayout().pageSize().size(QPageSize::Millimeter).width(), 58.0);
    const double shortRoll = writer.pageLayout().pageSize().size(QPageSize::Millimeter).height();
    for (int i = 0; i < 10; ++i)
      receipt.items << QStringLiteral("第 %1 项").arg(i);
    QPdfWriter longer(folder.filePath(QStringLiteral("longer.pdf")));
    QVERIFY(paintReceipt(longer, receipt, ReceiptPaper::Roll58));
    // Ten more item lines must add more than 30 mm to the roll's height.
    QVERIFY(longer.pageLayout().pageSize().size(QPageSize::Millimeter).height() > shortRoll + 30);
  }

  // The desk: "选中书籍的标签..." from position 3 into a PDF; "今天新增书籍"
  // after "添加书籍"-like additions; a charge's receipt in the preview.
  void deskPrintsLabelsAndReceipts() {
    LibraryFixture library;
    QVERIFY(library.ready());
    TAppSettings settings;
    OpenDatabase database;
    Tfrmmainorx window(settings, database);
    // The window's clock is fixed at kNow, which is why the queue is asked for 2026-03-10.
    window.context().now = [] { return kNow; };
    QStringList messages;
    setMessageBoxResponder([&](const MessageBoxRequest &request) {
      messages << request.text;
      return QMessageBox::Ok;
    });
    // The highest book IID before the additions; queueBooksAfter queues the books added after it,
    // here the two new ones.
    const std::int64_t before = PrintDesk::lastBookIid();
    const std::int64_t moon = addNumberedBook("月亮", "M1001", 0x61);
    addNumberedBook("星星", "M1002", 0x62);
    window.printing()->queueBooksAfter(before);
    QCOMPARE(window.printing()->settings().queuedBooks(QDate(2026, 3, 10)).size(), std::size_t(2));

    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("new.pdf"));
    int start = -1;
    // The same responder answers both windows in turn: the label window, then the file chooser
    // that its PDF button opens.
    setDialogResponder([&](QDialog &dialog) {
      if (auto *labels = qobject_cast<TfrmLabelPrint *>(&dialog)) {
        // The spin box shows 3, and startPosition gives 2, as the assertion further down expects.
        labels->start()->setValue(3);
        start = labels->startPosition();
        labels->pdfButton()->click();
        // After the PDF button the label window's own result is returned.
        return dialog.result();
      }
      // The chooser gets the PDF path selected and is accepted; any other window is refused.
      if (chooseInFileDialog(dialog, pdf)) return int(QDialog::Accepted);
      return int(QDialog::Rejected);
    });
    window.action("actPrintTodayLabels")->trigger();
    QCOMPARE(start, 2);
    QVERIFY2(QFile::exists(pdf), qPrintable(messages.join(QLatin1Char('\n'))));
    // Two labels from position 3 fit on one page.
    QCOMPARE(pdfPages(pdf), 1);
    // Printed labels leave the queue; the next try says there is nothing.
    QVERIFY(window.printing()->settings().queuedBooks().empty());
    window.action("actPrintTodayLabels")->trigger();
    QVERIFY(messages.contains(QStringLiteral("今天没有新增书籍等待打印标签。")));
    // bookLabels looks up the book's library number again, after the queue has been emptied.
    QVERIFY(window.printing()->bookLabels({moon}).front().number == QStringLiteral("M1001"));

    // No receipt yet; then a charge's receipt reaches the preview.
    window.action("actPrintReceipt")->trigger();
    QVERIFY(messages.back().startsWith(QStringLiteral("还没有可打印的收据")));
    tmember_record member;
    member.membername = "小雨";
    member.cardid = "8001";
    // A charge of 305 tenths is handed to the print desk as its latest receipt.
    window.printing()->receiptReady(
        chargeReceipt(member, {305, 0, 0, false, at(2027, 3, 10)}, kNow), true);
    int previewPages = 0;
    setDialogResponder([&](QDialog &dialog) {
      if (auto *preview = qobject_cast<QPrintPreviewDialog *>(&dialog)) {
        auto *pages = preview->findChild<QPrintPreviewWidget *>();
        if (pages) {
          // updatePreview makes the preview build its pages, and only then is pageCount read.
          pages->updatePreview();
          previewPages = pages->pageCount();
        }
      }
      // Every window is refused, so the preview closes without printing.
      return int(QDialog::Rejected);
    });
    window.action("actPrintReceipt")->trigger();
    QCOMPARE(previewPages, 1);
    // 305 tenths of a yuan are 3050 fen.
    QCOMPARE(window.printing()->lastReceipt()->amountFen.value(), std::int64_t(3050));
  }
};

DESK_TEST_MAIN(PrintingTest)
#include "printing_test.moc"
