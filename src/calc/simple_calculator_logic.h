#pragma once
// The pocket calculator behind SimpleCalculatorWindow: strictly left to right (2 + 3 X 4 is 20),
// a leading minus, a decimal point, percent, C and CE. One method per key; the window only
// forwards keys and shows display() and the warnings.
#include <QChar>
#include <QString>

namespace wn {

class SimpleCalculatorLogic
{
public:
    enum class Outcome { Ok, DivideByZero, Overflow };

    // separator: the decimal separator shown in the display (the user's locale's).
    explicit SimpleCalculatorLogic(QChar separator = QLatin1Char('.'));

    void Reset();
    void Digit(int digit);
    void DecimalPoint();
    // op: '/', '+', 'X', '-' or '='. DivideByZero leaves the running result as it was;
    // Overflow (a number beyond the double range) starts over as after C.
    Outcome Operator(QChar op);
    Outcome Percent();
    void Clear();
    void ClearEntry();

    QString display() const { return display_; }
    QChar separator() const { return separator_; }

private:
    enum class Last { None, Nums, Ops, Neg, ClearEntry };

    bool ValueOf(const QString& text, double& value) const;
    QString Plain(double value) const;
    QString AtRest() const;
    Outcome Overflowed();

    QChar separator_;
    QString display_;
    double op1_ = 0;
    double op2_ = 0;
    bool decimalFlag_ = false;
    int numOps_ = 0;
    Last lastInput_ = Last::None;
    QChar opFlag_ = QLatin1Char(' ');
    QString tempReadout_;
};

} // namespace wn
