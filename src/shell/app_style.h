#pragma once

#include <QString>

namespace wn {

// The application style sheet from the shell's resources (empty if it is missing).
QString ApplicationStyleSheet();

// Applies it to the running application; the program does this once at start-up, and so do
// the preview tools and the tests that look at styled widgets.
void UseApplicationStyleSheet();

} // namespace wn
