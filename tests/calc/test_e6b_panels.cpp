// From typed texts to the texts in the result boxes: reading numbers, units, result
// formats and the notes for input that cannot give a sensible result.
#include "calc/e6b_panels.h"
#include "calc/e6b_run.h"
#include "calc/typed_number.h"
#include "support/test_environment.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace wn;

using Units = QList<bool>;

class TestE6BPanels : public QObject
{
    Q_OBJECT
private slots:
    void readTypedNumber_data();
    void readTypedNumber();
    void formatDecimals_data();
    void formatDecimals();
    void run_data();
    void run();
    void everyPanelCopesWithAnyText_data();
    void everyPanelCopesWithAnyText();
    void panelTable();
};

void TestE6BPanels::readTypedNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("plain") << "12" << 12.0 << false << false;
    QTest::newRow("letters after the number") << "12abc" << 12.0 << true << false;
    QTest::newRow("empty") << "" << 0.0 << false << false;
    QTest::newRow("blanks only") << "   " << 0.0 << false << false;
    QTest::newRow("letters only") << "abc" << 0.0 << true << false;
    QTest::newRow("comma as decimal separator") << "1,5" << 1.0 << true << false;
    QTest::newRow("blanks inside") << " 1 2 . 5 " << 12.5 << false << false;
    QTest::newRow("negative") << "-3.5" << -3.5 << false << false;
    QTest::newRow("plus sign") << "+4" << 4.0 << false << false;
    QTest::newRow("leading point") << ".5" << 0.5 << false << false;
    QTest::newRow("trailing point") << "5." << 5.0 << false << false;
    QTest::newRow("second point") << "3.4.5" << 3.4 << true << false;
    QTest::newRow("exponent") << "1e3" << 1000.0 << false << false;
    QTest::newRow("letter e alone") << "2e" << 2.0 << true << false;
    QTest::newRow("unit after blank") << "120 kt" << 120.0 << true << false;
    // A lone sign, like empty text or blanks, gives 0 without being partial, whereas letters alone
    // give 0 and are partial.
    QTest::newRow("sign alone") << "-" << 0.0 << false << false;
    // 1e39 fits a double but not a float, so the value is kept as 1e39 and still flagged; 1e400
    // fits neither and reads as 0. 1e-400 underflows to 0 without any flag.
    QTest::newRow("beyond float") << "1e39" << 1e39 << false << true;
    QTest::newRow("beyond double") << "1e400" << 0.0 << false << true;
    QTest::newRow("45 digits") << QString(45, QLatin1Char('9')) << 1e45 << false << true;
    QTest::newRow("vanishingly small") << "1e-400" << 0.0 << false << false;
}

void TestE6BPanels::readTypedNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(bool, partial);
    QFETCH(bool, tooLarge);
    const TypedNumber number = ReadTypedNumber(text);
    // The tolerance is relative, 1e-9 times the larger of 1 and |value|, so the 45-nines row may
    // differ from 1e45 by up to 1e36, while small values must match within 1e-9.
    QVERIFY2(std::fabs(number.value - value) <= 1e-9 * std::max(1.0, std::fabs(value)),
             qPrintable(QString::number(number.value)));
    QCOMPARE(number.partial, partial);
    QCOMPARE(number.tooLarge, tooLarge);
}

// The locale supplies only the decimal separator: en_US gives no group separator, and de_DE gives
// "1234,50". Rounding -0.04 to one decimal prints "0.0", not "-0.0", and NaN prints as zeros with
// the requested number of decimals.
void TestE6BPanels::formatDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("localeName");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << 29.9213 << 2 << "C" << "29.92";
    QTest::newRow("no group separator") << 1234.5 << 2 << "en_US" << "1234.50";
    QTest::newRow("user's decimal comma") << 1234.5 << 2 << "de_DE" << "1234,50";
    QTest::newRow("no negative zero") << -0.04 << 1 << "C" << "0.0";
    QTest::newRow("negative") << -5.22 << 1 << "C" << "-5.2";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 2 << "C" << "0.00";
}

void TestE6BPanels::formatDecimals()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, localeName);
    QFETCH(QString, expected);
    QCOMPARE(FormatDecimals(value, decimals, QLocale(localeName)), expected);
}

// Each row gives a panel index, the input texts in box order, four unit flags, the expected result
// texts, and a fragment of the note.
void TestE6BPanels::run_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<Units>("units");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("hint"); // a part of the note, or "" for none

    // The density altitude rows show what the flags mean for temperature: 86 with firstUnits and
    // 30 with secondUnits both give 7801, so flags 0 and 2 read Fahrenheit and flags 1 and 3 read
    // Celsius.
    const Units none{false, false, false, false};
    const Units firstUnits{true, false, true, false};
    const Units secondUnits{false, true, false, true};
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    using L = QStringList;

    row("wind speed") << 0 << L{"100", "120", "90", "100"} << none << L{"28"} << "";
    row("wind direction, tailwind") << 1 << L{"120", "100", "90", "90"} << none << L{"270"} << "";
    row("heading, GS, WCA") << 2 << L{"20", "90", "100", "0"} << none << L{"12", "98", "12"} << "";
    // A 150 wind against a 100 airspeed cannot be corrected for, so every result falls back to "0"
    // and the note says the wind is too strong.
    row("wind too strong") << 2 << L{"150", "90", "100", "0"} << none << L{"0", "0", "0"} << "too strong";
    row("no airspeed") << 2 << L{"20", "90", "", "0"} << none << L{"0", "0", "0"} << "true airspeed";
    row("empty heading panel") << 2 << L{"", "", "", ""} << none << L{"0", "0", "0"} << "";
    // Panel 3 inverts panel 2. Feeding back heading 11.54 for wind 20 from 90 at airspeed 100
    // returns course 0, ground speed 98 and angle -12, the reverse of the row above.
    row("course back to 0") << 3 << L{"20", "90", "100", "11.54"} << none << L{"0", "98", "-12"} << "";
    // A course below zero wraps around, so 357 is shown rather than -3.
    row("course across north") << 3 << L{"8.75", "92", "100", "2"} << none << L{"357", "100", "-5"} << "";
    row("CUSA variation") << 4 << L{"40", "42", "0", "74", "0", "0"} << none << L{"12.8"} << "";
    row("WE variation Berlin") << 6 << L{"52", "31", "12", "-13", "-24", ""} << none << L{"-5.2"} << "";
    // A null QString here means that run() checks only that there is one result, not its text.
    row("WE outside its area") << 6 << L{"20", "", "", "0", "", ""} << none << L{QString()} << "outside";
    row("density altitude in C") << 7 << L{"5000", "30"} << secondUnits << L{"7801"} << "";
    row("density altitude in F") << 7 << L{"5000", "86"} << firstUnits << L{"7801"} << "";
    row("crosswind from the left") << 8 << L{"10", "350", "20"} << none << L{"7", "19", "left", "loss"} << "";
    row("crosswind from behind") << 8 << L{"90", "270", "20"} << none << L{"0", "20", "none", "gain"} << "";
    row("F to C") << 9 << L{"212"} << none << L{"100"} << "";
    row("C to F") << 10 << L{"-40"} << none << L{"-40"} << "";
    row("wind chill F and MPH") << 11 << L{"0", "15"} << firstUnits << L{"-31", "-35"} << "";
    // -17.7778 °C is 0 °F and 13.02587 knots is 15 MPH, so this row must match the Fahrenheit and
    // MPH row above.
    row("wind chill C and knots") << 11 << L{"-17.7778", "13.02587"} << secondUnits << L{"-31", "-35"} << "";
    row("negative wind") << 11 << L{"0", "-15"} << firstUnits << L{"0", "0"} << "negative";
    row("heat index") << 12 << L{"90", "50"} << firstUnits << L{"95", "35"} << "";
    row("dew point in C") << 13 << L{"20", "50"} << secondUnits << L{"49", "9"} << "";
    row("dew point without humidity") << 13 << L{"20", ""} << secondUnits << L{"0", "0"} << "humidity";
    row("relative humidity") << 14 << L{"20", "9.27"} << secondUnits << L{"50"} << "";
    // Mixed flags read the temperature as Fahrenheit; 68 °F equals 20 °C, so the result matches
    // the row above.
    row("relative humidity F and C") << 14 << L{"68", "9.27"} << Units{true, false, false, true} << L{"50"} << "";
    // Flag 0 or flag 1 picks the direction of the conversion, and the unit name is part of the
    // result text.
    row("millibars to inches") << 15 << L{"1013.25"} << Units{true, false, false, false} << L{"29.92 in Hg"} << "";
    row("inches to millibars") << 15 << L{"29.92"} << Units{false, true, false, false} << L{"1013.21 Millibars"}
                               << "";
    // "1013,25" is read only as far as 1013, which gives 29.91 instead of 29.92, and the note
    // points at the decimal point.
    row("comma in pressure") << 15 << L{"1013,25"} << Units{true, false, false, false} << L{"29.91 in Hg"}
                             << "decimal point";
    row("MPH to knots") << 16 << L{"100"} << none << L{"86.90"} << "";
    row("knots to MPH") << 17 << L{"100"} << none << L{"115.08"} << "";
    row("true airspeed") << 18 << L{"100", "5000"} << none << L{"110.00"} << "";
    row("letters after a number") << 0 << L{"100kt", "120", "90", "100"} << none << L{"28"} << "read as 100";
    // An input flagged as too large yields zero results and a note instead of a computed value.
    row("huge input") << 16 << L{"1e39"} << none << L{"0.00"} << "too large";
    row("45 digits") << 18 << L{QString(45, QLatin1Char('9')), "1000"} << none << L{"0.00"} << "too large";
    row("huge crosswind") << 8 << L{"10", "350", "1e40"} << none << L{"0", "0", "ahead", "loss"} << "too large";
    // 3e38 knots is about 3.45e38 MPH, past the float maximum of about 3.4e38; this row expects
    // "0.00" and no note.
    row("result beyond float") << 17 << L{"3e38"} << none << L{"0.00"} << "";
}

void TestE6BPanels::run()
{
    QFETCH(int, n);
    QFETCH(QStringList, inputs);
    QFETCH(Units, units);
    QFETCH(QStringList, results);
    QFETCH(QString, hint);
    // RunE6BCalculation takes a fixed array of four flags, so every Units column must hold at
    // least four entries.
    const std::array<bool, 4> unitArray{units[0], units[1], units[2], units[3]};
    // The C locale keeps '.' as the decimal separator, whatever the system locale is.
    const E6BRunResult run = RunE6BCalculation(n, inputs, unitArray, QLocale::c());
    if (results.size() == 1 && results[0].isNull())
        QCOMPARE(run.results.size(), 1);
    else
        QCOMPARE(run.results, results);
    // An empty hint column demands an empty note; otherwise the fragment need only appear
    // somewhere in the note, in any letter case.
    if (hint.isEmpty())
        QCOMPARE(run.hint, QString());
    else
        QVERIFY2(run.hint.contains(hint, Qt::CaseInsensitive), qPrintable(run.hint));
}

// Whatever is typed, every panel answers with as many results as it has boxes, and never
// with "nan" or "inf".
void TestE6BPanels::everyPanelCopesWithAnyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("letters") << "abc";
    QTest::newRow("comma") << "1,5";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-500";
    QTest::newRow("large") << "3e38";
    QTest::newRow("huge") << "1e300";
    QTest::newRow("minus huge") << "-1e300";
    QTest::newRow("tiny") << "1e-44";
}

void TestE6BPanels::everyPanelCopesWithAnyText()
{
    QFETCH(QString, text);
    // Every panel is run under both unit patterns, with every one of its input boxes filled with
    // the same text.
    for (int n = 0; n < kE6BCalculatorCount; ++n) {
        const E6BPanelPlan& panel = E6BPanel(n);
        for (const std::array<bool, 4>& units :
             {std::array<bool, 4>{true, false, true, false}, std::array<bool, 4>{false, true, false, true}}) {
            // QList<QString>(count, text) repeats the text inputCount times.
            const E6BRunResult run =
                RunE6BCalculation(n, QStringList(QList<QString>(panel.inputCount, text)), units, QLocale::c());
            QCOMPARE(run.results.size(), panel.resultCount);
            for (const QString& result : run.results) {
                QVERIFY2(!result.contains(QLatin1String("nan"), Qt::CaseInsensitive) &&
                             !result.contains(QLatin1String("inf"), Qt::CaseInsensitive),
                         qPrintable(QStringLiteral("panel %1: %2").arg(n).arg(result)));
            }
        }
    }
}

// The titles count must equal kE6BCalculatorCount, and indices 0, 6 and the last are pinned to
// known titles.
void TestE6BPanels::panelTable()
{
    const QStringList titles = E6BCalculatorTitles();
    QCOMPARE(titles.size(), kE6BCalculatorCount);
    QCOMPARE(titles.first(), QStringLiteral("Wind Speed"));
    QCOMPARE(titles[6], QStringLiteral("Magnetic Variation (Western Europe)"));
    QCOMPARE(titles.last(), QStringLiteral("True Airspeed"));
    for (int n = 0; n < kE6BCalculatorCount; ++n) {
        const E6BPanelPlan& panel = E6BPanel(n);
        // Every box belongs to exactly one row and every result box to one sentence.
        QList<int> inputs;
        // Sorted input box indices must be exactly 0 to inputCount-1, which rules out both gaps
        // and boxes placed in two rows.
        for (const E6BInputRow& row : panel.inputRows)
            inputs += row.boxes;
        std::sort(inputs.begin(), inputs.end());
        QCOMPARE(inputs.size(), panel.inputCount);
        for (int i = 0; i < inputs.size(); ++i)
            QCOMPARE(inputs[i], i);
        QList<int> outputs;
        for (const auto& line : panel.resultLines)
            for (const E6BResultPiece& piece : line)
                if (piece.box >= 0)
                    outputs.append(piece.box);
        std::sort(outputs.begin(), outputs.end());
        QCOMPARE(outputs.size(), panel.resultCount);
        for (int i = 0; i < outputs.size(); ++i)
            QCOMPARE(outputs[i], i);
        // Each result box needs its own default text.
        QCOMPARE(panel.resultDefaults.size(), panel.resultCount);
    }
}

WN_TEST_MAIN(TestE6BPanels)
#include "test_e6b_panels.moc"
