#pragma once
class QWidget;

namespace wn {

// Centres a top-level window on the screen it belongs to (the parent's screen, else the
// primary one).
void CenterOnScreen(QWidget* window);

} // namespace wn
