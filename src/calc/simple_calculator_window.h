#pragma once
#include "calc/simple_calculator_logic.h"

#include <QDialog>

#include <array>

class QGridLayout;
class QLabel;
class QPushButton;

namespace wn {

// The pocket calculator window: display "Readout" and nineteen keys, also usable from the
// keyboard (digits, "." or ",", + - * x /, = or Enter, %, Esc for C, Delete for CE).
class frmSimpleCalculator : public QDialog
{
    Q_OBJECT
public:
    explicit frmSimpleCalculator(QWidget* parent = nullptr);

    const SimpleCalculatorLogic& logic() const { return logic_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* AddKey(const QString& caption, const QString& name, int row, int column, int columnSpan = 1);
    void Show(SimpleCalculatorLogic::Outcome outcome);
    void Refresh();

    SimpleCalculatorLogic logic_;
    QGridLayout* keys_ = nullptr;
    QLabel* Readout = nullptr;
    std::array<QPushButton*, 10> Number{};
    std::array<QPushButton*, 5> Operator{};
    QPushButton* cmdDecimal = nullptr;
    QPushButton* Percent = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* CancelEntry = nullptr;
    bool centred_ = false;
};

} // namespace wn
