/*
 * Shows the E6B calculators as a dialog: a list of titles on the left and a stacked widget with
 * one group box per panel, each built from its E6BPanel plan. Choosing a row switches the page.
 * Calculate, Clear and Enter in an input box all go to RunCalculator. RunCalculator resets the
 * panel for Clear; otherwise it passes the input texts and unit states to RunE6BCalculation and
 * copies the returned texts and hint back. panels_ keeps each panel's widgets between BuildPanel,
 * which fills it, and RunCalculator, which reads it. Object names encode panel and index so the
 * preview tool can find widgets with findChild.
 */
#include "calc/calc_resources.h"
#include "calc/e6b_run.h"
#include "calc/e6b_window.h"
#include "calc/window_placement.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace wn {

namespace {

// The role selectors match the "role" property that BuildPanel sets on buttons and the hint label.
// The readOnly selector styles only the result boxes.
const char* const kStyle = R"(
QListWidget#calculatorList { font-size: 13px; }
QListWidget#calculatorList::item { padding: 4px 6px; border: none; color: #10243a; }
QListWidget#calculatorList::item:selected { background: #2f5f8f; color: white; }
QGroupBox { font-weight: bold; font-size: 14px; border: 1px solid #b8c4d0; border-radius: 6px;
            margin-top: 14px; padding: 14px 12px 10px 12px; background: #fbfcfe; }
QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; color: #1f3f5f; }
QGroupBox QLabel, QGroupBox QRadioButton, QGroupBox QPushButton, QGroupBox QLineEdit { font-weight: normal;
            font-size: 13px; }
QLineEdit[readOnly="true"] { background: #eaf0f6; color: #10243a; font-weight: bold; border: 1px solid #b8c4d0;
            border-radius: 3px; padding: 2px 4px; }
QLabel[role="hint"] { color: #8a4b00; background: #fff6e5; border: 1px solid #f0d199; border-radius: 4px;
            padding: 6px; }
QPushButton[role="calculate"] { background: #2f5f8f; color: white; border-radius: 4px; padding: 6px 14px; }
QPushButton[role="calculate"]:pressed { background: #24496e; }
QPushButton[role="clear"] { padding: 6px 14px; }
)";

// Gives the label an object name so each caption can be looked up by panel and position.
QLabel* Caption(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

// The panels must exist before the connection and setCurrentRow(0), because ShowPanel switches
// stack_ pages. The minimum height is set last, once the items exist: row height times nineteen
// plus both frame edges, so every title shows without a vertical scroll bar.
E6BWindow::E6BWindow(QWidget* parent) : QDialog(parent)
{
    EnsureCalcResources();
    setObjectName(QStringLiteral("E6BWindow"));
    setWindowTitle(QStringLiteral("E6B Calculators"));
    setWindowIcon(QIcon(QStringLiteral(":/calc/e6b.svg")));
    setStyleSheet(QString::fromUtf8(kStyle));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(14);

    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    auto* selectLabel = new QLabel(QStringLiteral("Select Calculator:"), this);
    selectLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    left->addWidget(selectLabel);
    calculatorList = new QListWidget(this);
    calculatorList->setObjectName(QStringLiteral("calculatorList"));
    calculatorList->addItems(E6BCalculatorTitles());
    // The width of the widest title plus 30 pixels of room for padding; the horizontal bar is
    // turned off to match.
    calculatorList->setMinimumWidth(calculatorList->sizeHintForColumn(0) + 30);
    calculatorList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    selectLabel->setBuddy(calculatorList);
    left->addWidget(calculatorList, 1);
    layout->addLayout(left);

    stack_ = new QStackedWidget(this);
    for (int n = 0; n < kE6BCalculatorCount; ++n)
        stack_->addWidget(BuildPanel(n));
    layout->addWidget(stack_, 1);

    connect(calculatorList, &QListWidget::currentRowChanged, this, &E6BWindow::ShowPanel);
    calculatorList->setCurrentRow(0);
    calculatorList->setMinimumHeight(calculatorList->sizeHintForRow(0) * kE6BCalculatorCount +
                                     2 * calculatorList->frameWidth());
}

// Input boxes are created in index order before the rows are laid out, so each row can fetch its
// boxes by number from panel.inputEdits. The group box has no parent here and is reparented when
// the constructor adds it to the stack.
QGroupBox* E6BWindow::BuildPanel(int n)
{
    const E6BPanelPlan& plan = E6BPanel(n);
    Panel& panel = panels_[std::size_t(n)];

    auto* box = new QGroupBox(plan.title);
    box->setObjectName(QStringLiteral("panelBox_%1").arg(n));
    panel.panelBox = box;
    auto* column = new QVBoxLayout(box);
    column->setSpacing(12);

    // Inputs: "Enter" [box] caption [units], one row each.
    auto* inputs = new QGridLayout;
    inputs->setHorizontalSpacing(10);
    inputs->setVerticalSpacing(8);
    for (int i = 0; i < plan.inputCount; ++i) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("inputEdit%1_%2").arg(n).arg(i));
        edit->setAlignment(Qt::AlignRight);
        panel.inputEdits.append(edit);
        // Enter in any input box runs the calculation, the same as button 0.
        connect(edit, &QLineEdit::returnPressed, this, [this, n] { RunCalculator(n, 0); });
    }
    for (int u = 0; u < plan.unitCaptions.size(); ++u) {
        auto* option = new QRadioButton(plan.unitCaptions[u], box);
        option->setObjectName(QStringLiteral("%1_%2").arg(plan.unitName).arg(u));
        panel.units.append(option);
    }
    // Choices 2g and 2g+1 share one exclusive button group, so the two rows on panel 14 switch
    // independently. The first of each pair starts checked, which is also what Clear restores.
    for (int group = 0; group * 2 < panel.units.size(); ++group) {
        auto* buttons = new QButtonGroup(box);
        buttons->addButton(panel.units[group * 2]);
        buttons->addButton(panel.units[group * 2 + 1]);
        panel.units[group * 2]->setChecked(true);
    }

    const QStringList positionMarks = {QStringLiteral("\u00B0"), QStringLiteral("\u2032"), QStringLiteral("\u2033")};
    const QStringList positionTips = {QStringLiteral("Degrees"), QStringLiteral("Minutes"), QStringLiteral("Seconds")};
    // Grid columns are: 0 for "Enter", 1 for the boxes, 2 for the caption, 3 and 4 for the unit
    // pair. Column 5 takes the spare width.
    for (int row = 0; row < plan.inputRows.size(); ++row) {
        const E6BInputRow& input = plan.inputRows[row];
        inputs->addWidget(
            Caption(QStringLiteral("Enter"), QStringLiteral("leftLabel%1_%2").arg(n).arg(row), box), row, 0);
        auto* boxes = new QHBoxLayout;
        boxes->setSpacing(4);
        for (int k = 0; k < input.boxes.size(); ++k) {
            QLineEdit* edit = panel.inputEdits[input.boxes[k]];
            // Position rows get narrow boxes with degree, minute and second marks; their
            // accessible names join row and part, such as "Latitude (North Degrees) Minutes".
            if (input.boxes.size() > 1) {
                edit->setFixedWidth(52);
                edit->setToolTip(positionTips.value(k));
                edit->setAccessibleName(input.caption + QLatin1Char(' ') + positionTips.value(k));
                boxes->addWidget(edit);
                boxes->addWidget(new QLabel(positionMarks.value(k), box));
            } else {
                edit->setFixedWidth(120);
                edit->setAccessibleName(input.caption.trimmed());
                boxes->addWidget(edit);
            }
        }
        boxes->addStretch();
        inputs->addLayout(boxes, row, 1);
        inputs->addWidget(Caption(input.caption, QStringLiteral("rightLabel%1_%2").arg(n).arg(row), box), row,
                          2);
        if (input.unitGroup >= 0) {
            inputs->addWidget(panel.units[input.unitGroup * 2], row, 3);
            inputs->addWidget(panel.units[input.unitGroup * 2 + 1], row, 4);
        }
    }
    inputs->setColumnStretch(5, 1);
    column->addLayout(inputs);

    auto* buttons = new QHBoxLayout;
    const QString roles[2] = {QStringLiteral("calculate"), QStringLiteral("clear")};
    const QString captions[2] = {plan.calculateCaption, plan.clearCaption};
    for (int b = 0; b < 2; ++b) {
        auto* button = new QPushButton(captions[b], box);
        button->setObjectName(QStringLiteral("commandButton%1_%2").arg(n).arg(b));
        button->setProperty("role", roles[b]);
        // With auto-default off, the dialog has no default button for Enter to press, so Enter in
        // an input box is handled only by the returnPressed connection.
        button->setAutoDefault(false);
        // b 0 is Calculate and b 1 is Clear; RunCalculator tells them apart by this number.
        connect(button, &QPushButton::clicked, this, [this, n, b] { RunCalculator(n, b); });
        panel.commandButtons[std::size_t(b)] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch();
    column->addLayout(buttons);

    auto* rule = new QFrame(box);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);

    for (int i = 0; i < plan.resultCount; ++i) {
        // Result boxes start with the plan's defaults and take focus only on a click, so Tab skips
        // them. Panel 15 gets a wider box for the unit suffix, as in "29.92 in Hg".
        auto* out = new QLineEdit(plan.resultDefaults.value(i), box);
        out->setObjectName(QStringLiteral("outputEdit%1_%2").arg(n).arg(i));
        out->setReadOnly(true);
        out->setFocusPolicy(Qt::ClickFocus);
        out->setAlignment(Qt::AlignCenter);
        out->setFixedWidth(n == 15 ? 130 : 80);
        panel.outputEdits.append(out);
    }
    // Sentences of the form "caption [box]" line up in a grid; longer sentences (crosswind,
    // the two-temperature panels) read left to right.
    bool simpleLines = true;
    // A panel uses the grid only if every line is exactly caption then box. Panels 0 to 7 and 15
    // to 18 qualify; panels 8 to 14 have longer lines or open with a box.
    for (const QList<E6BResultPiece>& line : plan.resultLines)
        simpleLines = simpleLines && line.size() == 2 && line[0].box < 0 && line[1].box >= 0;
    int captionIndex = 0;
    // captionIndex runs across all lines, so output labels are numbered in reading order for the
    // whole panel.
    auto addCaption = [&](const QString& text) {
        return Caption(text, QStringLiteral("outputLabel%1_%2").arg(n).arg(captionIndex++), box);
    };
    QLayout* results = nullptr;
    if (simpleLines) {
        auto* grid = new QGridLayout;
        grid->setHorizontalSpacing(10);
        grid->setVerticalSpacing(8);
        for (int row = 0; row < plan.resultLines.size(); ++row) {
            const QList<E6BResultPiece>& line = plan.resultLines[row];
            QLineEdit* out = panel.outputEdits[line[1].box];
            out->setAccessibleName(line[0].caption.trimmed());
            grid->addWidget(addCaption(line[0].caption), row, 0);
            grid->addWidget(out, row, 1);
        }
        grid->setColumnStretch(2, 1);
        results = grid;
    } else {
        auto* lines = new QVBoxLayout;
        lines->setSpacing(8);
        for (const QList<E6BResultPiece>& line : plan.resultLines) {
            auto* sentence = new QHBoxLayout;
            sentence->setSpacing(6);
            QString lastCaption;
            for (const E6BResultPiece& piece : line) {
                if (piece.box >= 0) {
                    QLineEdit* out = panel.outputEdits[piece.box];
                    // A box takes its accessible name from the caption before it; a box that opens
                    // a line, as on panels 9 and 10, gets an empty name.
                    out->setAccessibleName(lastCaption.trimmed());
                    sentence->addWidget(out);
                } else {
                    lastCaption = piece.caption;
                    sentence->addWidget(addCaption(piece.caption));
                }
            }
            sentence->addStretch();
            lines->addLayout(sentence);
        }
        results = lines;
    }
    column->addLayout(results);

    // The hint label stays hidden until a calculation returns a non-empty hint.
    panel.hint = new QLabel(box);
    panel.hint->setObjectName(QStringLiteral("hintLabel%1").arg(n));
    panel.hint->setProperty("role", "hint");
    panel.hint->setWordWrap(true);
    panel.hint->hide();
    column->addWidget(panel.hint);
    column->addStretch();
    return box;
}

// The range check drops the -1 that currentRowChanged reports when the list has no current row.
void E6BWindow::ShowPanel(int k)
{
    if (k < 0 || k >= kE6BCalculatorCount)
        return;
    // The stack hides every other panel, so tab order and screen readers see only this one.
    stack_->setCurrentIndex(k);
}

void E6BWindow::RunCalculator(int n, int button)
{
    if (n < 0 || n >= kE6BCalculatorCount)
        return;
    const E6BPanelPlan& plan = E6BPanel(n);
    Panel& panel = panels_[std::size_t(n)];

    // Clear empties the inputs and restores the result defaults. Checking the first of each pair
    // also unchecks its partner through the exclusive group, and the hint is hidden again.
    if (button == 1) {
        for (QLineEdit* edit : panel.inputEdits)
            edit->clear();
        for (int i = 0; i < panel.outputEdits.size(); ++i)
            panel.outputEdits[i]->setText(plan.resultDefaults.value(i));
        for (int u = 0; u < panel.units.size(); u += 2)
            panel.units[u]->setChecked(true);
        panel.hint->clear();
        panel.hint->hide();
        return;
    }

    QStringList inputs;
    for (QLineEdit* edit : panel.inputEdits)
        inputs.append(edit->text());
    std::array<bool, 4> units{};
    // Panels with fewer than four choices leave the rest false; the runner only reads the members
    // its panel has.
    for (int u = 0; u < panel.units.size() && u < 4; ++u)
        units[std::size_t(u)] = panel.units[u]->isChecked();

    // No locale is passed, so decimals follow the default QLocale.
    const E6BRunResult run = RunE6BCalculation(n, inputs, units);
    // A box with no matching result text is emptied, because QStringList::value returns an empty
    // string past the end.
    for (int i = 0; i < panel.outputEdits.size(); ++i)
        panel.outputEdits[i]->setText(run.results.value(i));
    panel.hint->setText(run.hint);
    panel.hint->setVisible(!run.hint.isEmpty());
}

void E6BWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show centres the window, so a window the user moved stays where it was when
    // it is shown again.
    if (!centred_) {
        centred_ = true;
        CenterOnScreen(this);
    }
}

} // namespace wn
