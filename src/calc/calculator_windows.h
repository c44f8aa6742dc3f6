#pragma once
class QWidget;

namespace wn {

// Open the calculators as modal windows over parent and return when the user closes them.
// Each opening starts from a fresh window.
void ShowE6BCalculator(QWidget* parent);
void ShowSimpleCalculator(QWidget* parent);

} // namespace wn
