// Key sequences on the pocket calculator, without its window.
#include "calc/simple_calculator_logic.h"
#include "support/test_environment.h"

#include <QtTest>

using wn::SimpleCalculatorLogic;
using Outcome = SimpleCalculatorLogic::Outcome;

Q_DECLARE_METATYPE(SimpleCalculatorLogic::Outcome)

namespace {

// Presses the keys of a sequence such as "12 + 3 =" (numbers are typed digit by digit; "."
// is the decimal point key whatever the separator). Returns the last warning, if any.
Outcome Press(SimpleCalculatorLogic& calc, const QString& sequence)
{
    Outcome last = Outcome::Ok;
    auto note = [&](Outcome outcome) {
        if (outcome != Outcome::Ok)
            last = outcome;
    };
    for (const QString& key : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (key == QLatin1String("C"))
            calc.Clear();
        else if (key == QLatin1String("CE"))
            calc.ClearEntry();
        else if (key == QLatin1String("%"))
            note(calc.Percent());
        else if (key.size() == 1 && QStringLiteral("+-X/=").contains(key))
            note(calc.Operator(key[0]));
        else
            for (QChar c : key) {
                if (c == QLatin1Char('.'))
                    calc.DecimalPoint();
                else
                    calc.Digit(c.digitValue());
            }
    }
    return last;
}

} // namespace

class TestSimpleCalculatorLogic : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void localeSeparator();
};

void TestSimpleCalculatorLogic::sequences_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");
    QTest::addColumn<Outcome>("warning");

    auto row = [](const char* keys, const char* display, Outcome warning = Outcome::Ok) {
        QTest::newRow(keys) << QString::fromLatin1(keys) << QString::fromLatin1(display) << warning;
    };
    row("C", "0.");
    row("7", "7.");
    row("7 3", "73.");
    row("0 0 7", "7.");
    row(".5", "0.5");
    row("- .", "-0.");
    row("7 . . 3", "7.3");
    row("1.5.2", "1.52");
    // Strictly left to right.
    row("2 + 3 X 4 =", "20");
    row("5 + 3 =", "8");
    row("1 + 2 +", "3");
    row("1 + 2 + 3 =", "6");
    row("10 - 4 / 3 =", "2");
    // "=" makes the last entry the running result: the next number starts over.
    row("5 + 3 = 2 +", "2");
    row("5 + 3 = 2 + 1 =", "3");
    row("5 + 3 = - 2 =", "6");
    // Minus as a sign.
    row("-", "-0.");
    row("- 5 + 2 =", "-3");
    row("5 X - 3 =", "-15");
    row("- 2.5 X 2 =", "-5");
    // Clear entry keeps the pending operation.
    row("5 + 3 CE 4 =", "9");
    row("5 + CE 3 =", "8");
    row("5 + 3 CE", "0.");
    row("12 + 3 C", "0.");
    row("12 + 3 C 4 + 1 =", "5");
    // Percent.
    row("50 %", "0.5");
    row("200 X 10 % =", "20");
    row("200 X 10 % % =", "0.2");
    row("200 X 10 % % = + 1 =", "1.2");
    row("200 + 10 % =", "20");
    // Division.
    row("2 / 3 =", "0.666666666666667");
    row("9 / 0 =", "9", Outcome::DivideByZero);
    row("9 / 0 = + 1 =", "10", Outcome::DivideByZero);
    // Large and small numbers.
    row("1000000000000000 X 10 =", "1E+16");
    row("1 / 100000 / 100 =", "1E-07");
    row("123456789012345 + 0 =", "123456789012345");
}

void TestSimpleCalculatorLogic::sequences()
{
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(Outcome, warning);
    SimpleCalculatorLogic calc;
    QCOMPARE(Press(calc, keys), warning);
    QCOMPARE(calc.display(), display);
}

void TestSimpleCalculatorLogic::localeSeparator()
{
    SimpleCalculatorLogic calc(QLatin1Char(','));
    QCOMPARE(calc.display(), QStringLiteral("0,"));
    Press(calc, QStringLiteral(".5"));
    QCOMPARE(calc.display(), QStringLiteral("0,5"));
    Press(calc, QStringLiteral("+ 1.25 ="));
    QCOMPARE(calc.display(), QStringLiteral("1,75"));

    // Beyond the double range the calculator warns and starts over instead of showing "inf".
    SimpleCalculatorLogic big;
    const QString nines(200, QLatin1Char('9'));
    QCOMPARE(Press(big, nines + QStringLiteral(" X ") + nines + QStringLiteral(" =")), Outcome::Overflow);
    QCOMPARE(big.display(), QStringLiteral("0."));
    Press(big, QStringLiteral("2 + 2 ="));
    QCOMPARE(big.display(), QStringLiteral("4"));
    QCOMPARE(Press(big, QStringLiteral("C ") + QString(400, QLatin1Char('9')) + QStringLiteral(" +")),
             Outcome::Overflow);
    QCOMPARE(big.display(), QStringLiteral("0."));
}

WN_TEST_MAIN(TestSimpleCalculatorLogic)
#include "test_simple_calculator_logic.moc"
