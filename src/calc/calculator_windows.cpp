#include "calc/calculator_windows.h"
#include "calc/e6b_window.h"
#include "calc/simple_calculator_window.h"

namespace wn {

void ShowE6BCalculator(QWidget* parent)
{
    frmE6B window(parent);
    window.exec();
}

void ShowSimpleCalculator(QWidget* parent)
{
    frmSimpleCalculator window(parent);
    window.exec();
}

} // namespace wn
