// wingnote-e6b-preview: opens one calculator window on its own, for looking at the screens
// and taking screenshots without the rest of the program.
//   wingnote-e6b-preview            the E6B calculators
//   wingnote-e6b-preview --example  the E6B with a worked wind-triangle example filled in
//   wingnote-e6b-preview --panel N  the E6B with calculator N (0 to 18) selected
//   wingnote-e6b-preview --simple   the simple calculator
#include "calc/e6b_window.h"
#include "calc/simple_calculator_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();

    if (args.contains(QStringLiteral("--simple"))) {
        wn::SimpleCalculatorWindow calculator;
        calculator.show();
        return QApplication::exec();
    }

    wn::E6BWindow window;
    if (args.contains(QStringLiteral("--example"))) {
        // Course 360, wind 20 kt from 090, 100 kt true airspeed.
        window.findChild<QListWidget*>(QStringLiteral("calculatorList"))->setCurrentRow(2);
        const char* const values[] = {"20", "90", "100", "0"};
        for (int i = 0; i < 4; ++i)
            window.findChild<QLineEdit*>(QStringLiteral("inputEdit2_%1").arg(i))
                ->setText(QString::fromLatin1(values[i]));
        window.findChild<QPushButton*>(QStringLiteral("commandButton2_0"))->click();
    }
    const qsizetype panel = args.indexOf(QStringLiteral("--panel"));
    if (panel >= 0 && panel + 1 < args.size())
        window.findChild<QListWidget*>(QStringLiteral("calculatorList"))
            ->setCurrentRow(args[panel + 1].toInt());
    window.show();
    return QApplication::exec();
}
