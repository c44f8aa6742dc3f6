#pragma once
#include <QSize>
#include <QString>

class QWidget;

namespace wn {

class SettingsStore;

// The smallest screen every window must fit, in logical pixels: 1280×720 less the window's
// title bar and a desktop panel. At 200 % a 2560×1440 screen offers the same.
constexpr QSize kSmallestScreen{1280, 720};
constexpr QSize kWindowRoom{1280, 720 - 64};

// Gives the window back the size and position it had when it was last hidden (section
// "Windows" of the "Wingnote" settings, key `name`) when it is first shown, and stores them
// each time it hides. The window's own placement stands when nothing is stored yet or the
// stored value cannot be read; a stored place off every screen is moved onto one.
void RememberGeometry(QWidget* window, SettingsStore& settings, const QString& name);
// Resizes the window to `preferred`, or to less where its screen's free area (less a title
// bar) is smaller.
void ResizeWithinScreen(QWidget* window, QSize preferred);

} // namespace wn
