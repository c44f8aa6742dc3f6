#pragma once
#include "calc/e6b_panels.h"

#include <QDialog>
#include <QList>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace wn {

// The E6B calculators: the list of the nineteen calculators and, beside it, the panel of the
// selected one. Control arrays carry the member index in their object names: panel n is
// "panelBox_<n>", its boxes "inputEdit<n>_<i>" and "outputEdit<n>_<i>", its buttons "commandButton<n>_0"
// (Calculate) and "commandButton<n>_1" (Clear), its unit choices "unitOption7_<i>" or "unitOption<n>_<i>",
// and its note line "hintLabel<n>".
class E6BWindow : public QDialog
{
    Q_OBJECT
public:
    explicit E6BWindow(QWidget* parent = nullptr);

    // button 0 calculates panel n, button 1 clears it.
    void RunCalculator(int n, int button);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Panel
    {
        QGroupBox* panelBox = nullptr;
        QList<QLineEdit*> inputEdits;
        QList<QLineEdit*> outputEdits;
        QList<QRadioButton*> units;
        std::array<QPushButton*, 2> commandButtons{};
        QLabel* hint = nullptr;
    };

    QGroupBox* BuildPanel(int n);
    void ShowPanel(int k);

    QListWidget* calculatorList = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<Panel, kE6BCalculatorCount> panels_;
    bool centred_ = false;
};

} // namespace wn
