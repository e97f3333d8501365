// Exact decimal arithmetic: results with their scales, the one rounding rule
// (half away from zero), and the refusals of results that do not fit 64 bits.

#include "decimal.h"

#include <QTest>

#include <limits>
#include <type_traits>

using namespace kasiva;

namespace {

// These 64-bit extremes are the widest unit counts a Decimal holds; the rows put them at scales 0
// to 18 to reach the edge of each operation.
constexpr qint64 kMaxUnits = std::numeric_limits<qint64>::max();
constexpr qint64 kMinUnits = std::numeric_limits<qint64>::min();

// Test values are written as text so each row reads like the number it holds.
Decimal dec(const char *text)
{
    // fromString returns an optional. A table text that does not parse stops the whole run through
    // qFatal instead of yielding some default value.
    const auto value = Decimal::fromString(QString::fromLatin1(text));
    if (!value)
        qFatal("not a number in the test table: %s", text);
    return *value;
}

// One entry point for the tables: "+", "-", "*" (exact product), "*s" (product at the
// stated scale), "/" (quotient at the stated scale), "neg", "abs", "rescale", "fromInt".
Decimal apply(const QString &op, const Decimal &a, const Decimal &b, int scale)
{
    // Only "*s", "/", "rescale" and "fromInt" use the scale argument; the rest ignore it.
    // "fromInt" takes a's unit count as the whole number, so a row passes Decimal(x, 0) to mean x.
    if (op == "+")
        return a + b;
    if (op == "-")
        return a - b;
    if (op == "*")
        return a * b;
    if (op == "*s")
        return a.multiplied(b, scale);
    if (op == "/")
        return a.divided(b, scale);
    if (op == "neg")
        return -a;
    if (op == "abs")
        return a.abs();
    if (op == "rescale")
        return a.rescaled(scale);
    if (op == "fromInt")
        return Decimal::fromInt(a.units(), scale);
    // qFatal does not return, so an operation name missing from the list above ends the run.
    qFatal("unknown operation in the test table");
}

} // namespace

// Because both exception types derive from the standard overflow_error and domain_error, a handler
// for those standard types also catches them.
static_assert(std::is_base_of_v<std::overflow_error, DecimalOverflow>);
static_assert(std::is_base_of_v<std::domain_error, DecimalDivisionByZero>);
// fromUnits, the constructor and both accessors are usable in constant expressions, and a Decimal
// is a unit count with a scale: 150 units at scale 2 is 1.50.
static_assert(Decimal::fromUnits(150, 2).units() == 150 && Decimal(150, 2).scale() == 2);

class TestDecimal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sums_data();
    void sums();
    void accumulation();
    void products_data();
    void products();
    void quotients_data();
    void quotients();
    void rounding_data();
    void rounding();
    void signs_data();
    void signs();
    void comparison_data();
    void comparison();
    void overflow_data();
    void overflow();
    void divisionByZero();
    void invalidScale();
    void fits_data();
    void fits();
};

void TestDecimal::sums_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<QString>("expected");
    QTest::newRow("mixed scales") << "+" << dec("1.5") << dec("2.25") << "3.75";
    QTest::newRow("whole and thousandths") << "+" << dec("10") << dec("0.001") << "10.001";
    QTest::newRow("sign change") << "+" << dec("-1.05") << dec("0.5") << "-0.55";
    QTest::newRow("largest value reached")
        << "+" << Decimal(kMaxUnits - 1, 2) << Decimal(1, 2) << "92233720368547758.07";
    QTest::newRow("difference below zero") << "-" << dec("1.00") << dec("2.5") << "-1.50";
    QTest::newRow("difference across scales") << "-" << dec("0.1") << dec("0.10001") << "-0.00001";
    QTest::newRow("smallest value reached")
        << "-" << Decimal(kMinUnits + 1, 0) << Decimal(1, 0) << "-9223372036854775808";
}

void TestDecimal::sums()
{
    QFETCH(QString, op);
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(QString, expected);
    QCOMPARE(apply(op, a, b, 0).toString(), expected);
}

// fromInt(0, 2) starts the total at scale 2, and adding 0.10 keeps it there. Subtracting 0.3 keeps
// scale 2 (0.70), and multiplying by 3 adds scale 0, giving 2.10. Equality with fromInt(1) holds
// across scales because amounts, not scales, are compared.
void TestDecimal::accumulation()
{
    // Ten times 0.10 is exactly 1, which a double total misses.
    Decimal total = Decimal::fromInt(0, 2);
    for (int i = 0; i < 10; ++i)
        total += dec("0.10");
    QCOMPARE(total.toString(), "1.00");
    QVERIFY(total == Decimal::fromInt(1));
    total -= dec("0.3");
    total *= dec("3");
    QCOMPARE(total.toString(), "2.10");
    QCOMPARE(Decimal::fromInt(-12, 3).toString(), "-12.000");
}

// The exact product carries the sum of both scales, so 2.500 * 19.99 = 49.97500 at scale 5, but
// never more than 18 decimals: 0.000000001 * 0.0000000005 is 5e-19 and rounds half away from zero
// to 1e-18. With a stated scale the product is rounded once to it, so 2.5 * 0.01 = 0.025 gives
// 0.03 and -0.025 gives -0.03. 3 * 0.5 at scale 4 is padded to 1.5000.
void TestDecimal::products_data()
{
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<int>("scale"); // -1: the exact product
    QTest::addColumn<QString>("expected");
    QTest::newRow("mixed scales") << dec("1.5") << dec("2.25") << -1 << "3.375";
    QTest::newRow("quantity by price") << dec("2.500") << dec("19.99") << -1 << "49.97500";
    QTest::newRow("both negative") << dec("-0.5") << dec("-0.5") << -1 << "0.25";
    QTest::newRow("one negative") << dec("-3") << dec("0.25") << -1 << "-0.75";
    QTest::newRow("exact half kuruş kept") << dec("2.5") << dec("0.01") << -1 << "0.025";
    QTest::newRow("more than 18 decimals rounded")
        << dec("0.000000001") << dec("0.0000000005") << -1 << "0.000000000000000001";
    QTest::newRow("negative, more than 18 decimals")
        << dec("-0.000000001") << dec("0.0000000005") << -1 << "-0.000000000000000001";
    QTest::newRow("half kuruş up") << dec("2.5") << dec("0.01") << 2 << "0.03";
    QTest::newRow("half kuruş down") << dec("-2.5") << dec("0.01") << 2 << "-0.03";
    QTest::newRow("below half") << dec("1.234") << dec("1.5") << 2 << "1.85";
    QTest::newRow("more decimals than both") << dec("3") << dec("0.5") << 4 << "1.5000";
    // The exact product needs 20 decimals and does not fit; the amount in kuruş does.
    QTest::newRow("only the stated result must fit")
        << Decimal(kMaxUnits, 10) << dec("10.0000000000") << 2 << "9223372036.85";
}

void TestDecimal::products()
{
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    // Each row runs in both operand orders, so a product must not depend on which side carries the
    // larger scale or the sign.
    const QString op = scale < 0 ? QStringLiteral("*") : QStringLiteral("*s");
    QCOMPARE(apply(op, a, b, scale).toString(), expected);
    QCOMPARE(apply(op, b, a, scale).toString(), expected);
}

// Quotients are carried to the stated scale and rounded half away from zero, so 2/3 at 4 decimals
// is 0.6667 with the sign set by both operands, and 10/4 = 2.5 at scale 0 gives 3 or -3. The
// divisor's scale may exceed the result's (7.50 / 2.5000 = 3). A tiny divisor may give a large
// whole part: 10 / 0.0000000001 is 100000000000.000000. A zero dividend prints without a minus
// sign.
void TestDecimal::quotients_data()
{
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1/3") << dec("1") << dec("3") << 4 << "0.3333";
    QTest::newRow("2/3") << dec("2") << dec("3") << 4 << "0.6667";
    QTest::newRow("-2/3") << dec("-2") << dec("3") << 4 << "-0.6667";
    QTest::newRow("2/-3") << dec("2") << dec("-3") << 4 << "-0.6667";
    QTest::newRow("-2/-3") << dec("-2") << dec("-3") << 4 << "0.6667";
    QTest::newRow("10/4 whole") << dec("10") << dec("4") << 0 << "3";
    QTest::newRow("-10/4 whole") << dec("-10") << dec("4") << 0 << "-3";
    QTest::newRow("10/-4 whole") << dec("10") << dec("-4") << 0 << "-3";
    QTest::newRow("exact, more decimals") << dec("1.5") << dec("0.25") << 2 << "6.00";
    QTest::newRow("unit price from amount") << dec("19.99") << dec("3") << 6 << "6.663333";
    QTest::newRow("divisor with decimals") << dec("100") << dec("0.003") << 2 << "33333.33";
    QTest::newRow("divisor scale above result scale") << dec("7.50") << dec("2.5000") << 0 << "3";
    QTest::newRow("tiny divisor") << dec("10") << dec("0.0000000001") << 6 << "100000000000.000000";
    QTest::newRow("widest shift") << Decimal(1, 18) << Decimal(3, 18) << 18 << "0.333333333333333333";
    QTest::newRow("zero dividend") << dec("0") << dec("-7") << 2 << "0.00";
}

void TestDecimal::quotients()
{
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    QCOMPARE(a.divided(b, scale).toString(), expected);
}

// rounded and rescaled give the same text whether the scale goes down, rounding half away from
// zero so that 0.995 carries into 1.00, or goes up, adding zeros so that 1.5 becomes 1.500.
// -0.0049 rounds to "0.00" with no sign. At 18 decimals, max units is 9.223372036854775807 and
// rounds to 9, while min units is -9.223372036854775808 and rounds to -9.
void TestDecimal::rounding_data()
{
    QTest::addColumn<Decimal>("value");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half up") << dec("0.005") << 2 << "0.01";
    QTest::newRow("negative half away") << dec("-0.005") << 2 << "-0.01";
    QTest::newRow("below half") << dec("0.0049") << 2 << "0.00";
    QTest::newRow("negative below half") << dec("-0.0049") << 2 << "0.00";
    QTest::newRow("1.005") << dec("1.005") << 2 << "1.01";
    QTest::newRow("-1.005") << dec("-1.005") << 2 << "-1.01";
    QTest::newRow("carry into whole") << dec("0.995") << 2 << "1.00";
    QTest::newRow("whole half") << dec("2.5") << 0 << "3";
    QTest::newRow("negative whole half") << dec("-2.5") << 0 << "-3";
    QTest::newRow("more decimals") << dec("1.5") << 3 << "1.500";
    QTest::newRow("same scale") << dec("-7.25") << 2 << "-7.25";
    QTest::newRow("largest value to whole") << Decimal(kMaxUnits, 18) << 0 << "9";
    QTest::newRow("smallest value to whole") << Decimal(kMinUnits, 18) << 0 << "-9";
}

void TestDecimal::rounding()
{
    QFETCH(Decimal, value);
    QFETCH(int, scale);
    QFETCH(QString, expected);
    QCOMPARE(value.rounded(scale).toString(), expected);
    QCOMPARE(value.rescaled(scale).toString(), expected);
}

// Negating and taking the absolute value keep the scale, so zero at scale 2 stays "0.00" with no
// minus sign. The largest value negates cleanly because -max still fits; the smallest does not,
// and the overflow rows cover it.
void TestDecimal::signs_data()
{
    QTest::addColumn<Decimal>("value");
    QTest::addColumn<QString>("negated");
    QTest::addColumn<QString>("absolute");
    QTest::newRow("positive") << dec("1.50") << "-1.50"
                              << "1.50";
    QTest::newRow("negative") << dec("-0.001") << "0.001"
                              << "0.001";
    QTest::newRow("zero") << dec("0.00") << "0.00"
                          << "0.00";
    QTest::newRow("largest") << Decimal(kMaxUnits, 0) << "-9223372036854775807"
                             << "9223372036854775807";
}

void TestDecimal::signs()
{
    QFETCH(Decimal, value);
    QFETCH(QString, negated);
    QFETCH(QString, absolute);
    QCOMPARE((-value).toString(), negated);
    QCOMPARE(value.negated().toString(), negated);
    QCOMPARE(value.abs().toString(), absolute);
    // isZero and isNegative read the sign of the unit count, so they agree with it at every scale.
    QCOMPARE(value.isZero(), value.units() == 0);
    QCOMPARE(value.isNegative(), value.units() < 0);
}

// Values compare by amount, not by scale: 1.50 equals 1.5, and a zero of any scale equals any
// other zero. The ordering is weak because equal values may still hold different unit counts and
// scales. The extreme rows compare max units at scale 0 with max units at scale 18, where lining
// both up at 18 decimals would take about 9.2e36 units, far past 64 bits.
void TestDecimal::comparison_data()
{
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("trailing zero") << dec("1.50") << dec("1.5") << 0;
    QTest::newRow("zeros of any scale") << dec("0") << dec("-0.000") << 0;
    QTest::newRow("more decimals larger") << dec("0.1") << dec("0.10001") << -1;
    QTest::newRow("negative, more decimals smaller") << dec("-0.1") << dec("-0.10001") << 1;
    QTest::newRow("whole above fraction") << dec("100") << dec("99.9999999999999999") << 1;
    QTest::newRow("sign decides") << dec("-5") << dec("0.01") << -1;
    // Comparing aligns both to 18 decimals; this must not overflow.
    QTest::newRow("extremes across scales") << Decimal(kMaxUnits, 0) << Decimal(kMaxUnits, 18) << 1;
    QTest::newRow("negative extremes across scales") << Decimal(kMinUnits, 0) << Decimal(kMinUnits, 18) << -1;
}

void TestDecimal::comparison()
{
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(int, order);
    QCOMPARE(a == b, order == 0);
    QCOMPARE(a != b, order != 0);
    QCOMPARE(a < b, order < 0);
    QCOMPARE(a <= b, order <= 0);
    QCOMPARE(a > b, order > 0);
    QCOMPARE(a >= b, order >= 0);
    QCOMPARE(b<a, order> 0);
    QCOMPARE(a <=> b,
             order < 0       ? std::weak_ordering::less
                 : order > 0 ? std::weak_ordering::greater
                             : std::weak_ordering::equivalent);
}

// Every row must end in DecimalOverflow. max + 0.1 needs scale 1 and about 9.2e19 tenths, and 1e10
// * 1e10 is 1e20 whole units. At a stated scale of 2, 1e9 * 1e9 needs 1e20 hundredths, and 1 /
// 1e-18 at scale 18 needs 1e36 units. min / -1, and negating min or taking its absolute value,
// would need max + 1. Rescaling 1e17 to 2 decimals gives 1e19 hundredths, and fromInt of max / 10
// at scale 2 gives about 9.2e19.
void TestDecimal::overflow_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<Decimal>("a");
    QTest::addColumn<Decimal>("b");
    QTest::addColumn<int>("scale");
    QTest::newRow("largest plus one unit") << "+" << Decimal(kMaxUnits, 0) << Decimal(1, 0) << 0;
    QTest::newRow("largest plus a tenth") << "+" << Decimal(kMaxUnits, 0) << dec("0.1") << 0;
    QTest::newRow("smallest minus one unit") << "-" << Decimal(kMinUnits, 2) << Decimal(1, 2) << 0;
    QTest::newRow("negative minus large positive") << "-" << Decimal(-kMaxUnits, 0) << Decimal(kMaxUnits, 0) << 0;
    QTest::newRow("smallest negated") << "neg" << Decimal(kMinUnits, 0) << Decimal() << 0;
    QTest::newRow("smallest absolute") << "abs" << Decimal(kMinUnits, 4) << Decimal() << 0;
    QTest::newRow("huge product") << "*" << dec("10000000000") << dec("10000000000") << 0;
    QTest::newRow("largest squared") << "*" << Decimal(kMaxUnits, 0) << Decimal(kMaxUnits, 0) << 0;
    // The largest quantity NUMERIC(18,4) takes, by a price with 6 decimals: the exact
    // product needs 10 decimals and does not fit, though the value in kuruş would.
    QTest::newRow("quantity by price, exact") << "*" << dec("99999999999999.0000") << dec("1.000000") << 0;
    QTest::newRow("product at scale 18 too wide") << "*" << Decimal(kMaxUnits, 10) << dec("10.0000000000") << 0;
    QTest::newRow("product at stated scale") << "*s" << dec("1000000000") << dec("1000000000") << 2;
    QTest::newRow("stated scale beyond 128 bits") << "*s" << Decimal(kMaxUnits, 0) << Decimal(kMaxUnits, 0) << 18;
    QTest::newRow("quotient too large") << "/" << dec("1") << Decimal(1, 18) << 18;
    QTest::newRow("quotient beyond 128 bits") << "/" << Decimal(kMaxUnits, 0) << Decimal(1, 18) << 18;
    QTest::newRow("smallest over minus one") << "/" << Decimal(kMinUnits, 0) << dec("-1") << 0;
    QTest::newRow("more decimals") << "rescale" << dec("100000000000000000") << Decimal() << 2;
    QTest::newRow("whole number with decimals") << "fromInt" << Decimal(kMaxUnits / 10, 0) << Decimal() << 2;
}

void TestDecimal::overflow()
{
    QFETCH(QString, op);
    QFETCH(Decimal, a);
    QFETCH(Decimal, b);
    QFETCH(int, scale);
    // The check passes only when apply throws DecimalOverflow; returning a value or throwing a
    // different exception fails the row.
    QVERIFY_THROWS_EXCEPTION(DecimalOverflow, apply(op, a, b, scale));
}

void TestDecimal::divisionByZero()
{
    // A divisor of zero at any scale raises DecimalDivisionByZero, also for 0 / 0.000 and for the
    // largest dividend at result scale 18.
    QVERIFY_THROWS_EXCEPTION(DecimalDivisionByZero, dec("1").divided(dec("0"), 2));
    QVERIFY_THROWS_EXCEPTION(DecimalDivisionByZero, dec("0").divided(dec("0.000"), 0));
    QVERIFY_THROWS_EXCEPTION(DecimalDivisionByZero, Decimal(kMaxUnits, 0).divided(Decimal(), 18));
}

void TestDecimal::invalidScale()
{
    // Scales outside 0 to 18 raise std::invalid_argument from each of rescaled, rounded, divided,
    // multiplied and fromInt; -1 and 19 are the first values off each end.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dec("1").rescaled(19));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dec("1").rounded(-1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dec("1").divided(dec("3"), 19));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, dec("1").multiplied(dec("3"), -1));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Decimal::fromInt(1, 19));
}

// fits tells whether a value, rounded half away from zero to the given scale, fits a
// NUMERIC(precision, scale) column with at most precision - scale digits before the separator. The
// rounding counts: 9999999999999.99995 becomes 10000000000000.0000, 14 whole digits where (17,4)
// allows 13, and 9.5 becomes 10 in (1,0). A precision above 18, or a scale above the precision, is
// refused.
void TestDecimal::fits_data()
{
    QTest::addColumn<Decimal>("value");
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("expected");
    // NUMERIC(18,4) leaves 14 digits before the separator.
    QTest::newRow("14 digits in (18,4)") << dec("99999999999999") << 18 << 4 << true;
    QTest::newRow("14 digits and 4 decimals in (18,4)") << dec("99999999999999.9999") << 18 << 4 << true;
    QTest::newRow("negative, all digits in (18,4)") << dec("-99999999999999.9999") << 18 << 4 << true;
    QTest::newRow("15 digits in (18,4)") << dec("999999999999999") << 18 << 4 << false;
    QTest::newRow("negative 15 digits in (18,4)") << dec("-100000000000000") << 18 << 4 << false;
    QTest::newRow("12345678901234 in (18,4)") << dec("12345678901234") << 18 << 4 << true;
    QTest::newRow("rounding carries past the digits") << dec("9999999999999.99995") << 17 << 4 << false;
    QTest::newRow("rounding stays inside") << dec("9999999999999.99994") << 17 << 4 << true;
    // 0.00005 rounds up to 0.0001 at scale 4, which still fits.
    QTest::newRow("small decimals rounded up") << dec("0.00005") << 18 << 4 << true;
    QTest::newRow("16 digits in (18,2)") << dec("9999999999999999.99") << 18 << 2 << true;
    QTest::newRow("one digit") << dec("9.4") << 1 << 0 << true;
    QTest::newRow("one digit, rounded to two") << dec("9.5") << 1 << 0 << false;
    // max units as a whole number has 19 digits, more than the 14 that (18,4) leaves.
    QTest::newRow("largest value at more decimals") << Decimal(kMaxUnits, 0) << 18 << 4 << false;
    QTest::newRow("precision above 18") << dec("1") << 19 << 0 << false;
    QTest::newRow("scale above precision") << dec("1") << 4 << 5 << false;
}

void TestDecimal::fits()
{
    QFETCH(Decimal, value);
    QFETCH(int, precision);
    QFETCH(int, scale);
    QFETCH(bool, expected);
    QCOMPARE(Decimal::fits(value, precision, scale), expected);
}

QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
