#pragma once
#include "calc/simple_calculator_logic.h"

#include <QDialog>

#include <array>

class QGridLayout;
class QLabel;
class QPushButton;

namespace wn {

// The pocket calculator window: a display and nineteen keys, also usable from the
// keyboard (digits, "." or ",", + - * x /, = or Enter, %, Esc for C, Delete for CE).
class SimpleCalculatorWindow : public QDialog
{
    Q_OBJECT
public:
    explicit SimpleCalculatorWindow(QWidget* parent = nullptr);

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
    QLabel* display = nullptr;
    std::array<QPushButton*, 10> digitButtons{};
    std::array<QPushButton*, 5> operatorButtons{};
    QPushButton* decimalButton = nullptr;
    QPushButton* percentButton = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* clearEntryButton = nullptr;
    bool centred_ = false;
};

} // namespace wn
