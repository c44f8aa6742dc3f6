/*
 * Runs the calculator on the display text. Digit and DecimalPoint build the entry as a string that
 * carries the separator. Operator and Percent read that text back into doubles through
 * ReadTypedNumber, and Plain writes results back. numOps_ counts the operands seen, from 0 to 2,
 * and lastInput_ records the kind of the previous key. opFlag_ holds the operator still waiting
 * for its right operand. When a number can't be read or a result is not finite, Overflowed clears
 * everything.
 */
#include "calc/simple_calculator_logic.h"
#include "calc/calc_log.h"
#include "calc/typed_number.h"

#include <algorithm>
#include <cmath>

namespace wn {

namespace {
const QChar kMinus = QLatin1Char('-');
}

SimpleCalculatorLogic::SimpleCalculatorLogic(QChar separator)
    : separator_(separator)
{
    Reset();
}

QString SimpleCalculatorLogic::AtRest() const
{
    return QStringLiteral("0") + separator_;
}

void SimpleCalculatorLogic::Reset()
{
    decimalFlag_ = false;
    numOps_ = 0;
    lastInput_ = Last::None;
    opFlag_ = QLatin1Char(' ');
    display_ = AtRest();
}

void SimpleCalculatorLogic::Digit(int digit)
{
    const QChar d = QLatin1Char(char('0' + std::clamp(digit, 0, 9)));
    // If the key before this one was not a digit, a new entry begins from a bare separator.
    if (lastInput_ != Last::Nums) {
        display_ = QString(separator_);
        decimalFlag_ = false;
    }
    if (decimalFlag_) {
        display_ += d;
    } else {
        // For example, display "12." and digit 3 give whole "12" and display "123.". The separator
        // stays last until DecimalPoint sets decimalFlag_, after which digits go behind it.
        QString whole = display_.left(display_.indexOf(separator_));
        // A leading zero is replaced, not kept: 0 then 7 reads "7.", not "07.".
        if (whole == QLatin1String("0") || whole == QLatin1String("-0"))
            whole.chop(1);
        display_ = whole + d + separator_;
    }
    // After a leading minus, the fresh entry gets its sign back, so minus then 7 gives "-7.".
    if (lastInput_ == Last::Neg)
        display_.prepend(kMinus);
    lastInput_ = Last::Nums;
}

void SimpleCalculatorLogic::DecimalPoint()
{
    if (lastInput_ == Last::Neg)
        display_ = QStringLiteral("-0") + separator_;
    else if (lastInput_ != Last::Nums)
        display_ = AtRest();
    decimalFlag_ = true;
    lastInput_ = Last::Nums;
}

SimpleCalculatorLogic::Outcome SimpleCalculatorLogic::Operator(QChar op)
{
    tempReadout_ = display_;
    // Counted only up to two: a percent followed by another entry would otherwise push the
    // count past two, where no key does anything until C.
    if (lastInput_ == Last::Nums)
        numOps_ = std::min(numOps_ + 1, 2);

    Outcome outcome = Outcome::Ok;
    // With no operand yet, only a minus does anything: it becomes the sign of the first number.
    if (numOps_ == 0) {
        if (op == kMinus && lastInput_ != Last::Neg) {
            display_.prepend(kMinus);
            lastInput_ = Last::Neg;
        }
    } else if (numOps_ == 1) {
        if (!ValueOf(display_, op1_))
            return Overflowed();
        // A minus right after an operator starts a negative second operand. opFlag_ is left as it
        // was below, so the pending operator survives.
        if (op == kMinus && lastInput_ != Last::Nums && opFlag_ != QLatin1Char('=')) {
            display_ = QString(kMinus);
            lastInput_ = Last::Neg;
        }
    } else {
        if (!ValueOf(tempReadout_, op2_))
            return Overflowed();
        // Applies the pending operator to the running result and to the entry saved in
        // tempReadout_. For example, after 2 + the pending op is '+', so 3 X shows 5 and leaves
        // 'X' waiting, and then 4 = gives 20. '=' just takes the new entry, and '%' multiplies
        // because Percent has already divided its entry by 100.
        double result = op1_;
        switch (opFlag_.unicode()) {
        case '+': result = op1_ + op2_; break;
        case '-': result = op1_ - op2_; break;
        case 'X':
        case '%': result = op1_ * op2_; break;
        case '=': result = op2_; break;
        case '/':
            if (op2_ == 0)
                outcome = Outcome::DivideByZero;
            else
                result = op1_ / op2_;
            break;
        default: break;
        }
        if (!std::isfinite(result))
            return Overflowed();
        op1_ = result;
        display_ = Plain(op1_);
        numOps_ = 1;
    }
    // While lastInput_ is Neg, the next digit or point builds on the sign.
    if (lastInput_ != Last::Neg) {
        lastInput_ = Last::Ops;
        opFlag_ = op;
    }
    return outcome;
}

SimpleCalculatorLogic::Outcome SimpleCalculatorLogic::Percent()
{
    double value = 0;
    // For example, 200 X 10 % shows 0.1 and leaves '%' pending, and = then multiplies 200 by 0.1
    // for 20.
    if (!ValueOf(display_, value) || !std::isfinite(value / 100.0))
        return Overflowed();
    display_ = Plain(value / 100.0);
    // Only an entry makes an operand; a second "%" in a row would otherwise count one too
    // many and leave the calculator dead until C.
    if (lastInput_ == Last::Nums)
        numOps_ = std::min(numOps_ + 1, 2);
    lastInput_ = Last::Ops;
    opFlag_ = QLatin1Char('%');
    decimalFlag_ = true;
    return Outcome::Ok;
}

void SimpleCalculatorLogic::Clear()
{
    op1_ = 0;
    op2_ = 0;
    Reset();
}

void SimpleCalculatorLogic::ClearEntry()
{
    display_ = AtRest();
    decimalFlag_ = false;
    // With lastInput_ set to ClearEntry, the next digit starts a fresh entry, and the cleared
    // display is not counted as an operand.
    lastInput_ = Last::ClearEntry;
}

SimpleCalculatorLogic::Outcome SimpleCalculatorLogic::Overflowed()
{
    qCDebug(lcCalc, "calculator: the result overflowed; the display is cleared");
    Clear();
    return Outcome::Overflow;
}

bool SimpleCalculatorLogic::ValueOf(const QString& text, double& value) const
{
    QString plain = text;
    // The display uses the locale separator, but the reader only knows the point, so the separator
    // is swapped for a point first.
    plain.replace(separator_, QLatin1Char('.'));
    const TypedNumber number = ReadTypedNumber(plain);
    // Beyond the double range the reader gives 0 together with tooLarge.
    if (number.tooLarge && number.value == 0)
        return false;
    value = number.value;
    return true;
}

QString SimpleCalculatorLogic::Plain(double value) const
{
    // Zero is written as "0", so a negative zero shows as "0" too.
    if (value == 0)
        return QStringLiteral("0");
    // Uses 15 significant digits in 'g' form. Large results come out like "1.5E+20", which
    // ReadTypedNumber reads back because it accepts E.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    text.replace(QLatin1Char('.'), separator_);
    return text;
}

} // namespace wn
