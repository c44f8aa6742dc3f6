/*
 * Builds the calculator dialog: a display label above a grid of push buttons, each wired to one
 * SimpleCalculatorLogic method. Every key, whether clicked or typed, runs through its button's
 * clicked handler, because keyPressEvent only finds the matching button and clicks it. Operator
 * and percent handlers go through Show so that their outcome can raise a warning, and the other
 * handlers just Refresh the label from logic_.display().
 */
#include "calc/calc_resources.h"
#include "calc/simple_calculator_window.h"
#include "calc/window_placement.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace wn {

namespace {
const char* const kOperatorCaptions[] = {"/", "+", "X", "-", "="};
}

// QLocale's decimal point is read as a string; its first character becomes the separator, or a
// point when the string is empty.
SimpleCalculatorWindow::SimpleCalculatorWindow(QWidget* parent)
    : QDialog(parent),
      logic_(QLocale().decimalPoint().isEmpty() ? QLatin1Char('.') : QLocale().decimalPoint()[0])
{
    EnsureCalcResources();
    setObjectName(QStringLiteral("SimpleCalculatorWindow"));
    setWindowTitle(QStringLiteral("Calculator"));
    setWindowIcon(QIcon(QStringLiteral(":/calc/calculator.svg")));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    display = new QLabel(this);
    display->setObjectName(QStringLiteral("display"));
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Long entries are cut on the left instead of widening the window.
    display->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    display->setMinimumHeight(48);
    display->setStyleSheet(
        QStringLiteral("QLabel { background: #f4f7f2; color: #1d2b1f; border: 1px solid #9aa79c;"
                       " border-radius: 4px; padding: 4px 8px; font-size: 22px;"
                       " font-family: monospace; }"));
    layout->addWidget(display);

    keys_ = new QGridLayout;
    keys_->setSpacing(6);
    layout->addLayout(keys_);

    clearButton = AddKey(QStringLiteral("C"), QStringLiteral("clearButton"), 0, 0);
    clearEntryButton = AddKey(QStringLiteral("CE"), QStringLiteral("clearEntryButton"), 0, 1);
    percentButton = AddKey(QStringLiteral("%"), QStringLiteral("percentButton"), 0, 2);
    // Down the right column: "/", "X", "-", "+", "=".
    const int operatorRow[5] = {0, 3, 1, 2, 4};
    // Index i follows kOperatorCaptions, and keyPressEvent relies on that order: 0 is '/', 1 '+',
    // 2 'X', 3 '-' and 4 '='.
    for (int i = 0; i < 5; ++i)
        operatorButtons[std::size_t(i)] =
            AddKey(QString::fromLatin1(kOperatorCaptions[i]), QStringLiteral("operatorButton_%1").arg(i),
                   operatorRow[i], 3);
    // Digits are laid out like a keypad, with 7 to 9 on row 1 and 1 to 3 on row 3. For example, d
    // = 8 gives row 3 - 7/3 = 1 and column 7 % 3 = 1.
    for (int d = 1; d <= 9; ++d)
        digitButtons[std::size_t(d)] =
            AddKey(QString::number(d), QStringLiteral("digitButton_%1").arg(d), 3 - (d - 1) / 3, (d - 1) % 3);
    // Zero spans the first two columns, leaving column 2 for the decimal key, which shows the
    // locale separator.
    digitButtons[0] = AddKey(QStringLiteral("0"), QStringLiteral("digitButton_0"), 4, 0, 2);
    decimalButton = AddKey(QString(logic_.separator()), QStringLiteral("decimalButton"), 4, 2);

    // Only the '=' key is coloured.
    operatorButtons[4]->setStyleSheet(
        QStringLiteral("QPushButton { background: #2f6f4f; color: white; font-weight: bold; }"
                       "QPushButton:pressed { background: #24583e; }"));

    for (int d = 0; d <= 9; ++d)
        connect(digitButtons[std::size_t(d)], &QPushButton::clicked, this, [this, d] {
            logic_.Digit(d);
            Refresh();
        });
    // The first character of the caption is the op that the logic switches on, so the multiply
    // caption has to stay "X".
    for (int i = 0; i < 5; ++i)
        connect(operatorButtons[std::size_t(i)], &QPushButton::clicked, this,
                [this, i] { Show(logic_.Operator(QLatin1Char(kOperatorCaptions[i][0]))); });
    connect(decimalButton, &QPushButton::clicked, this, [this] {
        logic_.DecimalPoint();
        Refresh();
    });
    connect(percentButton, &QPushButton::clicked, this, [this] { Show(logic_.Percent()); });
    connect(clearButton, &QPushButton::clicked, this, [this] {
        logic_.Clear();
        Refresh();
    });
    connect(clearEntryButton, &QPushButton::clicked, this, [this] {
        logic_.ClearEntry();
        Refresh();
    });

    // The dialog takes the size of its layout and can't be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Shows the starting "0" with the separator.
    Refresh();
}

QPushButton* SimpleCalculatorWindow::AddKey(const QString& caption, const QString& name, int row, int column,
                                            int columnSpan)
{
    auto* key = new QPushButton(caption, this);
    key->setObjectName(name);
    key->setAccessibleName(caption);
    // The two-column zero key gets a wider minimum width.
    key->setMinimumSize(columnSpan == 1 ? 52 : 110, 40);
    // Keys never take the focus: Enter and Space always mean "=" and nothing else.
    key->setFocusPolicy(Qt::NoFocus);
    // With autoDefault off, no key becomes a default button for Enter to press.
    key->setAutoDefault(false);
    keys_->addWidget(key, row, column, 1, columnSpan);
    return key;
}

void SimpleCalculatorWindow::Refresh()
{
    display->setText(logic_.display());
    // The accessible description follows the display, so assistive tools read the current value.
    display->setAccessibleDescription(logic_.display());
}

void SimpleCalculatorWindow::Show(SimpleCalculatorLogic::Outcome outcome)
{
    // The label is refreshed before the modal warning, so it already shows the cleared or
    // unchanged value.
    Refresh();
    if (outcome == SimpleCalculatorLogic::Outcome::DivideByZero)
        QMessageBox::warning(this, QStringLiteral("Calculator"), QStringLiteral("Can't divide by zero"));
    else if (outcome == SimpleCalculatorLogic::Outcome::Overflow)
        QMessageBox::warning(this, QStringLiteral("Calculator"),
                             QStringLiteral("The number is too large; the calculator starts over."));
}

void SimpleCalculatorWindow::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    const int key = event->key();
    QPushButton* target = nullptr;
    // Digits are matched by key code and most other keys by their typed text. "." and "," are both
    // accepted as well as the locale separator. Escape is taken here as C, so QDialog's handler
    // never sees it and can't close the dialog.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        target = digitButtons[std::size_t(key - Qt::Key_0)];
    else if (text == QLatin1String(".") || text == QLatin1String(",") || text == QString(logic_.separator()))
        target = decimalButton;
    else if (text == QLatin1String("/"))
        target = operatorButtons[0];
    else if (text == QLatin1String("+"))
        target = operatorButtons[1];
    else if (text == QLatin1String("*") || text.compare(QLatin1String("x"), Qt::CaseInsensitive) == 0)
        target = operatorButtons[2];
    else if (text == QLatin1String("-"))
        target = operatorButtons[3];
    else if (text == QLatin1String("=") || key == Qt::Key_Return || key == Qt::Key_Enter)
        target = operatorButtons[4];
    else if (text == QLatin1String("%"))
        target = percentButton;
    else if (key == Qt::Key_Escape)
        target = clearButton;
    else if (key == Qt::Key_Delete)
        target = clearEntryButton;

    // Keys with no button keep the dialog's usual handling.
    if (!target) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Clicking the button reuses its clicked handler, so keyboard and mouse take the same path.
    target->click();
    event->accept();
}

void SimpleCalculatorWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the window only on the first show; later shows keep the window wherever it was left.
    if (!centred_) {
        centred_ = true;
        CenterOnScreen(this);
    }
}

} // namespace wn
