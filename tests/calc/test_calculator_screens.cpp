// The two calculator windows with real widgets: panel switching, calculate and clear, units,
// notes for odd input, keys and the division-by-zero warning.
#include "calc/calculator_windows.h"
#include "calc/e6b_window.h"
#include "calc/simple_calculator_window.h"
#include "support/test_environment.h"

#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace wn;

namespace {

// Looks a child widget up by type and object name anywhere below window. A missing or mistyped
// name aborts the whole run through qFatal rather than returning null, so every caller may
// dereference the result directly.
template <typename T>
T* Find(QWidget* window, const QString& name)
{
    T* child = window->findChild<T*>(name);
    if (!child)
        qFatal("no control %s", qPrintable(name));
    return child;
}

// Runs action, which is expected to open a modal window; inspect sees that window and must
// close it. After five seconds without a modal window every open dialog is closed, so that
// a missing or unrecognised window cannot hang the test.
QString WithModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inspect)
{
    // found, deadline and the poll function are held in shared_ptrs because each
    // QTimer::singleShot stores its own copy of the lambda. Sharing them keeps one result string
    // and one deadline across all rescheduled copies.
    auto found = std::make_shared<QString>();
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    auto poll = std::make_shared<std::function<void()>>();
    // The lambda keeps only a weak reference to its own std::function, so it can reschedule itself
    // without a reference cycle. Once WithModal returns and poll is destroyed, a still-queued copy
    // finds lock() empty and stops.
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [found, deadline, self, inspect] {
        // activeModalWidget is non-null only while a modal loop runs. The first poll that sees one
        // records its object name, or its class name when the name is empty, hands it to inspect
        // and schedules nothing further.
        if (QWidget* modal = QApplication::activeModalWidget()) {
            *found = modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                                   : modal->objectName();
            inspect(modal);
            return;
        }
        // Until the 5000 ms deadline has passed, the next poll is queued 20 ms later.
        if (!deadline->hasExpired()) {
            if (auto next = self.lock())
                QTimer::singleShot(20, *next);
            return;
        }
        // Closing every visible QDialog ends any modal loop action may be blocked in. found stays
        // empty, so a caller comparing the returned name fails instead of hanging.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && qobject_cast<QDialog*>(window))
                window->close();
    };
    // The first poll must be queued before action runs, because action blocks inside the modal
    // loop and the timer fires from within that loop.
    QTimer::singleShot(20, *poll);
    action();
    // This is read only after action returns, that is after the modal window was closed; it is
    // empty when no modal window was seen.
    return *found;
}

} // namespace

// Each private slot runs as one case in declaration order, after initTestCase. A slot with a _data
// twin runs once per row added there and reads the row's columns with QFETCH.
class TestCalculatorScreens : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void e6bOpensOnTheFirstPanel();
    void e6bShowsOnlyTheSelectedPanel();
    void e6bPressureConversion();
    void e6bClearRestoresUnitsAndTexts_data();
    void e6bClearRestoresUnitsAndTexts();
    void e6bNotesOddInput_data();
    void e6bNotesOddInput();
    void e6bEnterCalculates();
    void e6bCaptions();
    void simpleCalculatorButtons();
    void simpleCalculatorKeyboard();
    void simpleCalculatorDivideByZero();
    void entryPointsOpenModalWindows();
};

void TestCalculatorScreens::initTestCase()
{
    // With the C locale as default, locale-aware parsing and formatting use '.' as the decimal
    // point. This keeps texts such as "1013.25" and "29.92 in Hg" independent of the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
}

void TestCalculatorScreens::e6bOpensOnTheFirstPanel()
{
    E6BWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("E6B Calculators"));
    auto* list = Find<QListWidget>(&window, QStringLiteral("calculatorList"));
    // There are 19 list entries, one for each panel panelBox_0 to panelBox_18. Row 0 is selected
    // on opening.
    QCOMPARE(list->count(), 19);
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(Find<QGroupBox>(&window, QStringLiteral("panelBox_0"))->isVisible());
    QCOMPARE(Find<QGroupBox>(&window, QStringLiteral("panelBox_0"))->title(), QStringLiteral("Wind Speed"));
}

void TestCalculatorScreens::e6bShowsOnlyTheSelectedPanel()
{
    E6BWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* list = Find<QListWidget>(&window, QStringLiteral("calculatorList"));
    // The rows are visited out of order and include both ends, 0 and 18, so each switch must hide
    // the panel shown before as well as show the new one. Every panel's title must equal the text
    // of its list entry.
    for (int k : {15, 8, 0, 18}) {
        list->setCurrentRow(k);
        for (int n = 0; n < 19; ++n) {
            auto* panel = Find<QGroupBox>(&window, QStringLiteral("panelBox_%1").arg(n));
            QCOMPARE(panel->isVisible(), n == k);
            QCOMPARE(panel->title(), list->item(n)->text());
        }
    }
}

void TestCalculatorScreens::e6bPressureConversion()
{
    E6BWindow window;
    window.show();
    Find<QListWidget>(&window, QStringLiteral("calculatorList"))->setCurrentRow(15);
    // Unit option 0 is checked by default on panel 15, so the input is read as millibars: 1013.25
    // becomes "29.92 in Hg", with two decimals and the unit name.
    QVERIFY(Find<QRadioButton>(&window, QStringLiteral("unitOption15_0"))->isChecked());
    QTest::keyClicks(Find<QLineEdit>(&window, QStringLiteral("inputEdit15_0")), QStringLiteral("1013.25"));
    QTest::mouseClick(Find<QPushButton>(&window, QStringLiteral("commandButton15_0")), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>(&window, QStringLiteral("outputEdit15_0"))->text(),
             QStringLiteral("29.92 in Hg"));

    // Checking option 1 reads the input as inches of mercury. 29.92 gives 1013.21 rather than
    // 1013.25 because 29.92 is itself a rounded value.
    Find<QRadioButton>(&window, QStringLiteral("unitOption15_1"))->setChecked(true);
    Find<QLineEdit>(&window, QStringLiteral("inputEdit15_0"))->setText(QStringLiteral("29.92"));
    // click() emits the button's signal directly, while the first half used a real mouse click;
    // both paths must calculate.
    Find<QPushButton>(&window, QStringLiteral("commandButton15_0"))->click();
    QCOMPARE(Find<QLineEdit>(&window, QStringLiteral("outputEdit15_0"))->text(),
             QStringLiteral("1013.21 Millibars"));
    QVERIFY(Find<QLineEdit>(&window, QStringLiteral("outputEdit15_0"))->isReadOnly());
}

// Each row gives a panel n, the prefix of its unit radio buttons, their count, and the text every
// output must hold after Clear. Crosswind (8) has no unit options, and its third and fourth
// outputs return to "ahead" and "loss" instead of empty.
void TestCalculatorScreens::e6bClearRestoresUnitsAndTexts_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<int>("unitCount");
    QTest::addColumn<QStringList>("clearedResults");
    QTest::newRow("wind chill") << 11 << "unitOption11" << 4 << QStringList{"", ""};
    QTest::newRow("relative humidity") << 14 << "unitOption14" << 4 << QStringList{""};
    QTest::newRow("density altitude") << 7 << "unitOption7" << 2 << QStringList{""};
    QTest::newRow("crosswind") << 8 << "" << 0 << QStringList{"", "", "ahead", "loss"};
}

void TestCalculatorScreens::e6bClearRestoresUnitsAndTexts()
{
    QFETCH(int, n);
    QFETCH(QString, unitName);
    QFETCH(int, unitCount);
    QFETCH(QStringList, clearedResults);
    E6BWindow window;
    window.show();
    Find<QListWidget>(&window, QStringLiteral("calculatorList"))->setCurrentRow(n);
    // This checks each odd-indexed option: 1 and 3 when there are four, 1 when there are two, none
    // when zero. It moves every choice away from the even-indexed defaults that Clear must
    // restore.
    for (int u = 1; u < unitCount; u += 2)
        Find<QRadioButton>(&window, QStringLiteral("%1_%2").arg(unitName).arg(u))->setChecked(true);
    // The condition declares input, so the loop fills inputEdit n_0, n_1 and so on with 10, 20, 30
    // and stops at the first missing index. It therefore suits panels with any number of inputs.
    for (int i = 0;
         auto* input = window.findChild<QLineEdit*>(QStringLiteral("inputEdit%1_%2").arg(n).arg(i)); ++i)
        input->setText(QStringLiteral("%1").arg(10 * (i + 1)));
    // On every panel, button _0 calculates and _1 clears. A non-empty first output shows the
    // calculation ran before Clear is checked.
    Find<QPushButton>(&window, QStringLiteral("commandButton%1_0").arg(n))->click();
    QVERIFY(!Find<QLineEdit>(&window, QStringLiteral("outputEdit%1_0").arg(n))->text().isEmpty());

    Find<QPushButton>(&window, QStringLiteral("commandButton%1_1").arg(n))->click();
    for (int i = 0;
         auto* input = window.findChild<QLineEdit*>(QStringLiteral("inputEdit%1_%2").arg(n).arg(i)); ++i)
        QCOMPARE(input->text(), QString());
    for (int i = 0; i < clearedResults.size(); ++i)
        QCOMPARE(Find<QLineEdit>(&window, QStringLiteral("outputEdit%1_%2").arg(n).arg(i))->text(),
                 clearedResults[i]);
    // After Clear exactly the even-indexed options are checked again. With four options, 0 and 2
    // are on and 1 and 3 are off.
    for (int u = 0; u < unitCount; ++u)
        QCOMPARE(Find<QRadioButton>(&window, QStringLiteral("%1_%2").arg(unitName).arg(u))->isChecked(), u % 2 == 0);
}

// An empty note means the hint must stay hidden, as for the plain 212 on panel 9, which reads 100.
// "12abc" on the same panel is read as 12 and gives -11, consistent with the same conversion.
void TestCalculatorScreens::e6bNotesOddInput_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("note");
    QTest::newRow("letters after a number") << 9 << QStringList{"12abc"} << "-11" << "read as 12";
    QTest::newRow("comma") << 16 << QStringList{"1,5"} << "0.87" << "decimal point";
    QTest::newRow("letters alone") << 10 << QStringList{"warm"} << "32" << "read as 0";
    QTest::newRow("huge") << 17 << QStringList{"1e60"} << "0.00" << "too large";
    QTest::newRow("wind too strong") << 2 << QStringList{"150", "90", "100", "0"} << "0" << "too strong";
    QTest::newRow("plain number") << 9 << QStringList{"212"} << "100" << "";
}

void TestCalculatorScreens::e6bNotesOddInput()
{
    QFETCH(int, n);
    QFETCH(QStringList, inputs);
    QFETCH(QString, result);
    QFETCH(QString, note);
    E6BWindow window;
    window.show();
    Find<QListWidget>(&window, QStringLiteral("calculatorList"))->setCurrentRow(n);
    for (int i = 0; i < inputs.size(); ++i)
        Find<QLineEdit>(&window, QStringLiteral("inputEdit%1_%2").arg(n).arg(i))->setText(inputs[i]);
    Find<QPushButton>(&window, QStringLiteral("commandButton%1_0").arg(n))->click();
    QCOMPARE(Find<QLineEdit>(&window, QStringLiteral("outputEdit%1_0").arg(n))->text(), result);
    auto* hint = Find<QLabel>(&window, QStringLiteral("hintLabel%1").arg(n));
    // The window is shown, so isVisible reflects the label's own state. contains leaves all of the
    // hint except the key phrase free, and the full text is printed on failure.
    QCOMPARE(hint->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QVERIFY2(hint->text().contains(note), qPrintable(hint->text()));

    // Clear takes the note away again.
    Find<QPushButton>(&window, QStringLiteral("commandButton%1_1").arg(n))->click();
    QVERIFY(!hint->isVisible());
}

void TestCalculatorScreens::e6bEnterCalculates()
{
    E6BWindow window;
    window.show();
    // Panel 18 takes IAS in its first field and altitude in its second. 100 at 5000 gives 110.00,
    // the value the formula cases expect from CalcTrueAirspeed.
    Find<QListWidget>(&window, QStringLiteral("calculatorList"))->setCurrentRow(18);
    auto* ias = Find<QLineEdit>(&window, QStringLiteral("inputEdit18_0"));
    auto* altitude = Find<QLineEdit>(&window, QStringLiteral("inputEdit18_1"));
    QTest::keyClicks(ias, QStringLiteral("100"));
    QTest::keyClicks(altitude, QStringLiteral("5000"));
    // Return in the last field must run the calculation that the calculate button runs.
    QTest::keyClick(altitude, Qt::Key_Return);
    QCOMPARE(Find<QLineEdit>(&window, QStringLiteral("outputEdit18_0"))->text(), QStringLiteral("110.00"));
    QVERIFY(window.isVisible()); // Enter calculates; it does not close the window
    // The inputs stay as typed.
    QCOMPARE(ias->text(), QStringLiteral("100"));
}

void TestCalculatorScreens::e6bCaptions()
{
    // The window is never shown, because captions and initial texts exist from construction. The
    // comparisons are exact, so doubled and trailing spaces are part of each expected caption.
    E6BWindow window;
    QCOMPARE(Find<QPushButton>(&window, QStringLiteral("commandButton13_1"))->text(),
             QStringLiteral("Clear Dewpoint  Values"));
    QCOMPARE(Find<QPushButton>(&window, QStringLiteral("commandButton8_0"))->text(),
             QStringLiteral("Calculate Crosswind "));
    QCOMPARE(Find<QLabel>(&window, QStringLiteral("outputLabel13_0"))->text(),
             QStringLiteral("Calculated Dewpoint  ="));
    QCOMPARE(Find<QRadioButton>(&window, QStringLiteral("unitOption7_0"))->text(), QStringLiteral("F°"));
    QCOMPARE(Find<QRadioButton>(&window, QStringLiteral("unitOption11_3"))->text(), QStringLiteral("Knots "));
    QCOMPARE(Find<QLabel>(&window, QStringLiteral("rightLabel4_0"))->text(),
             QStringLiteral("Latitude (North Degrees)"));
    QCOMPARE(Find<QLabel>(&window, QStringLiteral("leftLabel0_0"))->text(), QStringLiteral("Enter"));
    // The third crosswind output starts as "ahead", the same text Clear restores.
    QCOMPARE(Find<QLineEdit>(&window, QStringLiteral("outputEdit8_2"))->text(), QStringLiteral("ahead"));
}

void TestCalculatorScreens::simpleCalculatorButtons()
{
    SimpleCalculatorWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Calculator"));
    // The readout shows "0." when empty, both at start and after clear.
    auto* readout = Find<QLabel>(&window, QStringLiteral("display"));
    QCOMPARE(readout->text(), QStringLiteral("0."));
    auto click = [&](const char* name) { QTest::mouseClick(Find<QPushButton>(&window, QLatin1String(name)), Qt::LeftButton); };
    // The readout shows 20, consistent with applying each operator when the next one is pressed.
    // The keyboard case shows the same left-to-right order: 12+3*2 gives 30, not 18.
    for (const char* name : {"digitButton_2", "operatorButton_1", "digitButton_3", "operatorButton_2",
                             "digitButton_4", "operatorButton_4"})
        click(name);
    QCOMPARE(readout->text(), QStringLiteral("20"));
    // Percent turns 10 into 0.1, as 50% becomes 0.5 on the keyboard, and 200 with 0.1 gives 20.
    for (const char* name : {"digitButton_2", "digitButton_0", "digitButton_0", "operatorButton_2",
                             "digitButton_1", "digitButton_0", "percentButton", "operatorButton_4"})
        click(name);
    QCOMPARE(readout->text(), QStringLiteral("20"));
    click("clearButton");
    QCOMPARE(readout->text(), QStringLiteral("0."));
    // Clear entry drops only the 3 just typed, so the pending 5 and its operator survive and 5
    // then 4 read 9.
    for (const char* name : {"digitButton_5", "operatorButton_1", "digitButton_3", "clearEntryButton",
                             "digitButton_4", "operatorButton_4"})
        click(name);
    QCOMPARE(readout->text(), QStringLiteral("9"));
    QCOMPARE(Find<QPushButton>(&window, QStringLiteral("decimalButton"))->text(), QStringLiteral("."));
}

void TestCalculatorScreens::simpleCalculatorKeyboard()
{
    SimpleCalculatorWindow window;
    window.show();
    auto* readout = Find<QLabel>(&window, QStringLiteral("display"));
    // Keys are sent to the window itself rather than to a button, and Return acts as equals: 12+3
    // gives 15, then times 2 gives 30.
    QTest::keyClicks(&window, QStringLiteral("12+3*2"));
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(readout->text(), QStringLiteral("30"));
    QVERIFY(window.isVisible());
    // Escape clears the readout to "0." and must not close the window.
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(readout->text(), QStringLiteral("0."));
    QVERIFY(window.isVisible()); // Escape clears, it does not close
    // 'x' is accepted as multiplication and '=' as equals, so -1.5 x 4 reads -6.
    QTest::keyClicks(&window, QStringLiteral("-1.5x4="));
    QCOMPARE(readout->text(), QStringLiteral("-6"));
    QTest::keyClicks(&window, QStringLiteral("7"));
    // Delete clears the 7 just typed and returns the readout to "0.".
    QTest::keyClick(&window, Qt::Key_Delete);
    QCOMPARE(readout->text(), QStringLiteral("0."));
    QTest::keyClicks(&window, QStringLiteral("9"));
    QTest::keyClick(&window, Qt::Key_Escape);
    QCOMPARE(readout->text(), QStringLiteral("0."));
    // '%' divides the entry by 100, so 50% reads 0.5.
    QTest::keyClicks(&window, QStringLiteral("50%"));
    QCOMPARE(readout->text(), QStringLiteral("0.5"));
}

void TestCalculatorScreens::simpleCalculatorDivideByZero()
{
    SimpleCalculatorWindow window;
    window.show();
    QString title;
    QString text;
    bool warningIcon = false;
    // Typing 9/0= opens a modal window. The inspector copies its title, text and icon before
    // closing it, and closing it is what lets keyClicks, and so WithModal, return.
    const QString seen = WithModal([&] { QTest::keyClicks(&window, QStringLiteral("9/0=")); },
                                   [&](QWidget* modal) {
                                       // The cast is checked, so a modal window of another type
                                       // leaves the strings empty and the comparisons below fail
                                       // with plain messages.
                                       if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                           title = box->windowTitle();
                                           text = box->text();
                                           warningIcon = box->icon() == QMessageBox::Warning;
                                       }
                                       modal->close();
                                   });
    QCOMPARE(seen, QStringLiteral("QMessageBox"));
    QCOMPARE(title, QStringLiteral("Calculator"));
    QCOMPARE(text, QStringLiteral("Can't divide by zero"));
    QVERIFY(warningIcon);
    // After the warning, the readout keeps the dividend, 9.
    QCOMPARE(Find<QLabel>(&window, QStringLiteral("display"))->text(), QStringLiteral("9"));
}

void TestCalculatorScreens::entryPointsOpenModalWindows()
{
    QString title;
    // Both entry points open their window modally with a null parent. Each inspector reads the
    // title and closes the window so the call returns; title is overwritten by the second
    // inspector.
    QCOMPARE(WithModal([] { ShowE6BCalculator(nullptr); },
                       [&](QWidget* modal) {
                           title = modal->windowTitle();
                           modal->close();
                       }),
             QStringLiteral("E6BWindow"));
    QCOMPARE(title, QStringLiteral("E6B Calculators"));
    QCOMPARE(WithModal([] { ShowSimpleCalculator(nullptr); },
                       [&](QWidget* modal) {
                           title = modal->windowTitle();
                           modal->close();
                       }),
             QStringLiteral("SimpleCalculatorWindow"));
    QCOMPARE(title, QStringLiteral("Calculator"));
}

WN_TEST_MAIN(TestCalculatorScreens)
#include "test_calculator_screens.moc"
