#pragma once
#include <QColor>
#include "pages/view_scheme.h"

#include <QString>

namespace wn {

// The application style sheet from the shell's resources (empty if it is missing); the dark
// scheme adds its own rules to the shared ones.
QString ApplicationStyleSheet(ColorScheme scheme = ColorScheme::Light);

// Applies it to the running application; the program does this once at start-up, and so do
// the preview tools and the tests that look at styled widgets.
void UseApplicationStyleSheet(ColorScheme scheme = ColorScheme::Light);

// Puts the application into the scheme the choice asks for: the desktop's palette for
// System, a light or dark palette otherwise, and the matching style sheet. Returns the
// scheme now in use.
ColorScheme ApplyViewChoice(ViewChoice choice);

// The scheme the application's palette is in now.
ColorScheme CurrentColorScheme();

// The main menu's own colours: its text stands on its background picture, not on the palette.
struct MainMenuColours
{
    bool dark = false;
    QColor backgroundTop, background; // the left side behind the welcome text (dark scheme only)
    QColor menuBarTop, menuBarBottom;
    QColor text; // welcome and due line
    QColor link; // the own-cards links
};
MainMenuColours MainMenuColoursFor(ColorScheme scheme);

// Reads the system's fonts and finds the fallbacks of the application font: the first text a
// window draws waits for both (some milliseconds). Safe on any thread once the QApplication
// exists; Qt keeps the results for all threads.
void PrepareTextDrawing();

} // namespace wn
