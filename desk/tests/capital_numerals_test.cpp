// Amounts in Chinese capital numerals: zeros inside the number, whole yuan,
// negatives and the largest amount that has a text.
#include "desk_test_main.h"

#include "capital_numerals.h"

#include <QObject>

using namespace desk;

class CapitalNumeralsTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void capitalNumeralsText_data() {
    QTest::addColumn<qint64>("fen");
    QTest::addColumn<QString>("expected");
    // A jiao with no fen ends the text there, and 整 is added when jiao and fen are both zero.
    QTest::newRow("30.5 yuan") << qint64(3050) << QStringLiteral("叁拾元伍角");
    // A leading ten is written 壹拾, not plain 拾.
    QTest::newRow("12.3 yuan") << qint64(1230) << QStringLiteral("壹拾贰元叁角");
    QTest::newRow("whole yuan") << qint64(3000) << QStringLiteral("叁拾元整");
    // A zero jiao between yuan and fen is spoken as one 零: 100.05 yuan reads 壹佰元零伍分.
    QTest::newRow("fen after a zero jiao") << qint64(10005) << QStringLiteral("壹佰元零伍分");
    // Zero has no text and gives an empty string.
    QTest::newRow("zero") << qint64(0) << QString();
    QTest::newRow("one fen") << qint64(1) << QStringLiteral("壹分");
    QTest::newRow("jiao and fen") << qint64(25) << QStringLiteral("贰角伍分");
    QTest::newRow("100.5 yuan") << qint64(10050) << QStringLiteral("壹佰元伍角");
    QTest::newRow("1005 yuan") << qint64(100500) << QStringLiteral("壹仟零伍元整");
    QTest::newRow("100000 yuan") << qint64(10000000) << QStringLiteral("壹拾万元整");
    // A run of zeros across the wan group, in 1000100 yuan, becomes a single 零 before 壹佰.
    QTest::newRow("zeros across wan") << qint64(100010000) << QStringLiteral("壹佰万零壹佰元整");
    QTest::newRow("one yi") << qint64(10000000000) << QStringLiteral("壹亿元整");
    QTest::newRow("yi and yuan") << qint64(10000000100) << QStringLiteral("壹亿零壹元整");
    QTest::newRow("negative") << qint64(-3050) << QStringLiteral("负叁拾元伍角");
    // The expected text reads 99999 yi 9999 wan 9999 yuan 9 jiao 9 fen, fifteen nines in fen; one
    // fen more needs a sixteenth digit and gives empty text.
    QTest::newRow("largest that fits")
        << qint64(kCapitalNumeralsMaxFen)
        << QStringLiteral("玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    QTest::newRow("most negative that fits")
        << qint64(-kCapitalNumeralsMaxFen)
        << QStringLiteral("负玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元玖角玖分");
    QTest::newRow("sixteen digits have no text") << qint64(kCapitalNumeralsMaxFen + 1) << QString();
    // The bound is symmetric: the negative amount one past it also gives empty text.
    QTest::newRow("nor their negative") << qint64(-kCapitalNumeralsMaxFen - 1) << QString();
  }
  void capitalNumeralsText() {
    QFETCH(qint64, fen);
    QFETCH(QString, expected);
    QCOMPARE(desk::capitalNumeralsText(fen), expected);
  }
};

DESK_TEST_MAIN(CapitalNumeralsTest)
#include "capital_numerals_test.moc"
