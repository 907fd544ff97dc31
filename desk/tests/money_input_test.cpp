// Typed amounts of money: a fixed decimal point, exact decimal digits, the
// two roundings of the charge window and the consumption editor, and the
// texts that are refused.
#include "desk_test_main.h"

#include "money_input.h"

#include <QLocale>
#include <QObject>

using namespace desk;

// Registers std::optional<int> with Qt's meta-type system so it can be a column of the test table
// and come back out of QFETCH.
Q_DECLARE_METATYPE(std::optional<int>)

class MoneyInputTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  void moneyTenthsFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<bool>("anySign");
    QTest::addColumn<std::optional<int>>("expected");
    // A default-constructed optional stands for a refused text, so those rows expect std::nullopt
    // rather than a number.
    const std::optional<int> refused;
    QTest::newRow("twenty and a half")
        << QStringLiteral("20.5") << false << false << std::optional(205);
    QTest::newRow("blanks around")
        << QStringLiteral("  12 ") << false << false << std::optional(120);
    QTest::newRow("empty is nothing") << QString() << false << false << std::optional(0);
    QTest::newRow("discount hint")
        << QStringLiteral("50.8") << false << false << std::optional(508);
    // The same "2.36" is 23.6 tenths: toward zero drops the .6 and gives 23, while the next row's
    // half-to-even gives 24.
    QTest::newRow("truncated") << QStringLiteral("2.36") << false << false << std::optional(23);
    QTest::newRow("rounded") << QStringLiteral("2.36") << true << false << std::optional(24);
    // "2.25" is exactly 22.5 tenths, so half to even keeps the even 22; "2.35" is 23.5 and goes up
    // to the even 24.
    QTest::newRow("half to even, down")
        << QStringLiteral("2.25") << true << false << std::optional(22);
    QTest::newRow("half to even, up")
        << QStringLiteral("2.35") << true << false << std::optional(24);
    // "2.2501" is 22.501 tenths, past the half, so it goes up to 23 even though 22 is even; every
    // dropped digit counts, not only the first.
    QTest::newRow("just above half")
        << QStringLiteral("2.2501") << true << false << std::optional(23);
    QTest::newRow("leading point") << QStringLiteral(".5") << false << false << std::optional(5);
    QTest::newRow("trailing point") << QStringLiteral("7.") << false << false << std::optional(70);
    QTest::newRow("plus sign") << QStringLiteral("+3") << false << false << std::optional(30);
    QTest::newRow("negative refused") << QStringLiteral("-3") << false << false << refused;
    // Only with AnySign does a minus pass: -3.25 is -32.5 tenths, and half to even gives -32.
    QTest::newRow("negative allowed")
        << QStringLiteral("-3.25") << true << true << std::optional(-32);
    // "-0" is accepted even under NonNegative, because its value is zero.
    QTest::newRow("minus zero") << QStringLiteral("-0") << false << false << std::optional(0);
    QTest::newRow("locale comma") << QStringLiteral("2,5") << false << false << refused;
    QTest::newRow("letters") << QStringLiteral("abc") << false << false << refused;
    QTest::newRow("exponent") << QStringLiteral("1e3") << false << false << refused;
    QTest::newRow("not a number") << QStringLiteral("nan") << false << false << refused;
    QTest::newRow("infinity") << QStringLiteral("inf") << false << false << refused;
    QTest::newRow("lone point") << QStringLiteral(".") << false << false << refused;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false << false << refused;
    QTest::newRow("inner blank") << QStringLiteral("1 2") << false << false << refused;
    // 214748364.7 is exactly 2147483647 tenths, the int maximum; ".75" rounds half to even up to
    // 2147483648 and ".8" reaches the same value, so both are refused.
    QTest::newRow("largest int") << QStringLiteral("214748364.7") << false << false
                                 << std::optional(2147483647);
    QTest::newRow("rounding past the largest")
        << QStringLiteral("214748364.75") << true << false << refused;
    QTest::newRow("too large") << QStringLiteral("214748364.8") << false << false << refused;
    QTest::newRow("many digits") << QStringLiteral("99999999999999999999999") << false << false
                                 << refused;
  }
  void moneyTenthsFromText() {
    QFETCH(QString, text);
    QFETCH(bool, rounded);
    QFETCH(bool, anySign);
    QFETCH(std::optional<int>, expected);
    const auto rounding = rounded ? MoneyRounding::HalfToEven : MoneyRounding::TowardZero;
    const auto sign = anySign ? MoneySign::AnySign : MoneySign::NonNegative;
    QCOMPARE(desk::moneyTenthsFromText(text, rounding, sign), expected);
  }

  // A locale that writes decimal commas changes nothing.
  void decimalPointIgnoresTheLocale() {
    // The default locale is restored before the comparison, so a failing QCOMPARE cannot leave
    // German as the default for later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    // No sign is passed here, so the call uses whatever sign its declaration gives by default.
    const auto tenths = desk::moneyTenthsFromText(QStringLiteral("1.5"), MoneyRounding::TowardZero);
    QLocale::setDefault(saved);
    QCOMPARE(tenths, std::optional(15));
  }
};

DESK_TEST_MAIN(MoneyInputTest)
#include "money_input_test.moc"
