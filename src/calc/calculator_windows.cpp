#include "calc/calculator_windows.h"
#include "calc/frm_e6b.h"
#include "calc/frm_simple_calculator.h"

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
