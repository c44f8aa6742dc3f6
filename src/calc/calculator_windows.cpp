/*
 * Shows each calculator as a modal dialog on the stack, so every call builds a new window and
 * destroys it after exec returns.
 */
#include "calc/calculator_windows.h"
#include "calc/e6b_window.h"
#include "calc/simple_calculator_window.h"

namespace wn {

void ShowE6BCalculator(QWidget* parent)
{
    E6BWindow window(parent);
    window.exec();
}

void ShowSimpleCalculator(QWidget* parent)
{
    SimpleCalculatorWindow window(parent);
    window.exec();
}

} // namespace wn
