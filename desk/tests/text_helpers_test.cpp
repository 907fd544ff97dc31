// The desk's shared texts: money, card type units, folder names, durations
// and the CSV export file name.
#include "desk_test_main.h"

#include "text_format.h"
#include "text_helpers.h"

#include <QObject>

using namespace desk;

// Data-driven checks of the desk's shared formatting functions. Each _data slot lists plain inputs
// together with the exact expected string, and its paired slot fetches one row, calls the function
// and compares. The inputs are tenths of money, seconds, card-type fields, a folder ID with an
// optional name, dates, file names and format arguments, so no library fixture is needed.
class TextHelpersTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Money is given in tenths and always printed with one decimal: 205 gives 20.5, 0 gives 0.0 and
  // 1230 gives 123.0.
  void moneyText_data() {
    QTest::addColumn<qint64>("tenths");
    QTest::addColumn<QString>("expected");
    QTest::newRow("twenty and a half") << qint64(205) << QStringLiteral("20.5");
    QTest::newRow("below one yuan") << qint64(7) << QStringLiteral("0.7");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("0.0");
    QTest::newRow("whole yuan") << qint64(1230) << QStringLiteral("123.0");
    QTest::newRow("negative refund") << qint64(-15) << QStringLiteral("-1.5");
    // The sign stays even when the whole part is zero: -5 gives -0.5.
    QTest::newRow("negative below one yuan") << qint64(-5) << QStringLiteral("-0.5");
    // The magnitude of INT64_MIN does not fit in a signed 64-bit value, yet its exact digits must
    // still come out.
    QTest::newRow("smallest 64-bit")
        << qint64(INT64_MIN) << QStringLiteral("-922337203685477580.8");
  }
  void moneyText() {
    QFETCH(qint64, tenths);
    QFETCH(QString, expected);
    QCOMPARE(desk::moneyText(tenths), expected);
  }

  // Only the largest fitting unit is shown: seconds under a minute, then minutes, hours, days,
  // months and years.
  void durationText_data() {
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("expected");
    const qint64 day = 86400;
    // Zero seconds gives an empty string rather than 0秒.
    QTest::newRow("nothing") << qint64(0) << QString();
    QTest::newRow("seconds") << qint64(59) << QStringLiteral("59秒");
    QTest::newRow("minutes") << qint64(125) << QStringLiteral("2分钟");
    QTest::newRow("hour") << qint64(3600) << QStringLiteral("1小时");
    // Exactly half an hour over rounds down and one minute more rounds up, and days round the same
    // way at 12 versus 13 hours.
    QTest::newRow("half past rounds down") << qint64(3600 + 30 * 60) << QStringLiteral("1小时");
    QTest::newRow("after half past rounds up") << qint64(3600 + 31 * 60) << QStringLiteral("2小时");
    QTest::newRow("two days twelve hours") << 2 * day + 12 * 3600 << QStringLiteral("2天");
    QTest::newRow("two days thirteen hours") << 2 * day + 13 * 3600 << QStringLiteral("3天");
    // Months carry the day count in parentheses: 45 days gives 1个月(45天) and 50 days 1个多月(50天). At
    // 100 days the count is dropped, and 400 days gives 1年.
    QTest::newRow("45 days") << 45 * day << QStringLiteral("1个月(45天)");
    QTest::newRow("50 days") << 50 * day << QStringLiteral("1个多月(50天)");
    QTest::newRow("100 days no day count") << 100 * day << QStringLiteral("3个月");
    QTest::newRow("400 days") << 400 * day << QStringLiteral("1年");
  }
  void durationText() {
    QFETCH(qint64, seconds);
    QFETCH(QString, expected);
    QCOMPARE(desk::durationText(std::int64_t(seconds)), expected);
  }

  // Consume type 1 always gives 次 and any type other than 0 or 1 gives 未知. Type 0 takes its unit
  // from the cycle field: 0 is a year, 1 a month, 2 days and other values 未知周期. A default number
  // above 1 is prefixed as x3, while 1 and 0 add nothing.
  void cardTypeUnitText_data() {
    QTest::addColumn<int>("consumeType");
    QTest::addColumn<int>("cycleUnitType");
    QTest::addColumn<int>("defaultNumber");
    QTest::addColumn<QString>("expected");
    QTest::newRow("by uses") << 1 << 1 << 3 << QStringLiteral("次");
    QTest::newRow("unknown kind") << 2 << 0 << 1 << QStringLiteral("未知");
    QTest::newRow("one year") << 0 << 0 << 1 << QStringLiteral("年");
    QTest::newRow("three months") << 0 << 1 << 3 << QStringLiteral("x3个月");
    QTest::newRow("one month") << 0 << 1 << 1 << QStringLiteral("个月");
    QTest::newRow("days") << 0 << 2 << 0 << QStringLiteral("日");
    QTest::newRow("unknown period") << 0 << 7 << 2 << QStringLiteral("x2未知周期");
  }
  void cardTypeUnitText() {
    QFETCH(int, consumeType);
    QFETCH(int, cycleUnitType);
    QFETCH(int, defaultNumber);
    QFETCH(QString, expected);
    QCOMPARE(desk::cardTypeUnitText(CardTypeUnit{consumeType, cycleUnitType, defaultNumber}),
             expected);
  }

  // A missing card type gives an empty string, not 未知.
  void cardTypeUnitTextOfMissingCardTypeIsEmpty() {
    QCOMPARE(desk::cardTypeUnitText(std::nullopt), QString());
  }

  // A given name wins. Without one, a positive ID gives 未分类 and zero or a negative ID gives 根分类,
  // each with the ID shown.
  void folderNameText() {
    QCOMPARE(desk::folderNameText(7, QStringLiteral("绘本")), QStringLiteral("绘本"));
    QCOMPARE(desk::folderNameText(5, std::nullopt), QStringLiteral("未分类(ID:5)"));
    QCOMPARE(desk::folderNameText(0, std::nullopt), QStringLiteral("根分类(ID:0)"));
    QCOMPARE(desk::folderNameText(-3, std::nullopt), QStringLiteral("根分类(ID:-3)"));
  }

  // Month and day are not zero-padded: 3 and 5 give 2026-3-5.
  void csvExportFileName() {
    QCOMPARE(desk::csvExportFileName(2026, 3, 5), QStringLiteral("2026-3-5书籍列表.csv"));
    QCOMPARE(desk::csvExportFileName(2026, 12, 31), QStringLiteral("2026-12-31书籍列表.csv"));
  }

  // .CSV is added unless the name already ends in .csv in any letter case, so a .txt extension is
  // kept and .CSV follows it.
  void withCsvExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text file") << QStringLiteral("/b/list.txt")
                               << QStringLiteral("/b/list.txt.CSV");
    QTest::newRow("no extension") << QStringLiteral("/b/list") << QStringLiteral("/b/list.CSV");
    QTest::newRow("lower case csv")
        << QStringLiteral("/b/list.csv") << QStringLiteral("/b/list.csv");
    QTest::newRow("mixed case csv") << QStringLiteral("/b/l.CsV") << QStringLiteral("/b/l.CsV");
  }
  void withCsvExtension() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(desk::withCsvExtension(name), expected);
  }

  void formatTextCopiesPlaceholdersInArguments() {
    // A book named with Qt's or printf's placeholders keeps its name.
    QCOMPARE(formatText("添加书本 %s 操作成功！", DESK_UTF8(QStringLiteral("书%1和%s"))),
             QStringLiteral("添加书本 书%1和%s 操作成功！"));
    // Several %s and %d placeholders are filled in order from the arguments.
    QCOMPARE(formatText("%s(%s) 借%d本书", "小明", "0012", 2),
             QStringLiteral("小明(0012) 借2本书"));
  }
};

DESK_TEST_MAIN(TextHelpersTest)
#include "text_helpers_test.moc"
