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
// "fraCalc_<n>", its boxes "txtIn<n>_<i>" and "txtOut<n>_<i>", its buttons "cmdCalc<n>_0"
// (Calculate) and "cmdCalc<n>_1" (Clear), its unit choices "optIn7_<i>" or "OptIn<n>_<i>",
// and its note line "lblHint<n>".
class frmE6B : public QDialog
{
    Q_OBJECT
public:
    explicit frmE6B(QWidget* parent = nullptr);

    // button 0 calculates panel n, button 1 clears it.
    void RunCalculator(int n, int button);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Panel
    {
        QGroupBox* fraCalc = nullptr;
        QList<QLineEdit*> txtIn;
        QList<QLineEdit*> txtOut;
        QList<QRadioButton*> units;
        std::array<QPushButton*, 2> cmdCalc{};
        QLabel* hint = nullptr;
    };

    QGroupBox* BuildPanel(int n);
    void ShowPanel(int k);

    QListWidget* lstCalc = nullptr;
    QStackedWidget* stack_ = nullptr;
    std::array<Panel, kE6BCalculatorCount> panels_;
    bool centred_ = false;
};

} // namespace wn
