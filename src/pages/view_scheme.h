#pragma once
#include <QColor>
#include <QString>

#include <vector>

namespace wn {

class SettingsStore;

// The View choice the user makes; System follows the desktop.
enum class ViewChoice { System, Light, Dark };
// What the screens and pages are drawn in.
enum class ColorScheme { Light, Dark };

// Stored as "System", "Light" or "Dark" under [View] ColorScheme of the program's INI; any
// other text reads as System.
ViewChoice ReadViewChoice(const SettingsStore& settings);
void WriteViewChoice(SettingsStore& settings, ViewChoice choice);
QString ViewChoiceText(ViewChoice choice);
ViewChoice ViewChoiceFromText(const QString& text);

// The desktop's scheme: the platform's own answer where it gives one (desktopHint 1 light,
// 2 dark, as Qt::ColorScheme), else a dark window colour means a dark desktop.
ColorScheme DesktopScheme(int desktopHint, const QColor& windowColor);
ColorScheme EffectiveScheme(ViewChoice choice, ColorScheme desktop);

// WCAG 2 relative luminance and contrast ratio (1 to 21); AA asks 4.5 for body text.
double RelativeLuminance(const QColor& color);
double ContrastRatio(const QColor& a, const QColor& b);

// The colours the generated pages use for text on their own backgrounds, so that each pair
// can be checked for contrast.
struct PageColours
{
    QColor pageBackground;   // the body behind the cards
    QColor hintText;         // "Press SPACE ..." and the flag banner's words
    QColor hintBackground;   // the band behind them, so no cloud ever shows through
    QColor cardBackground;   // the card box
    QColor cardText;
    QColor mutedText;        // reference line, the other choices
    QColor linkText;         // links on the card, continue links of a choice page
    QColor rightText;        // "Correct!"
    QColor wrongText;        // "Incorrect."
    QColor choiceHover;      // a choice row under the mouse or with the focus
    QColor focusRing;
    QColor buttonBackground; // the feedback buttons
    QColor buttonText;
};
PageColours PageColoursFor(ColorScheme scheme);

struct ColourPair
{
    QString name;
    QColor text;
    QColor background;
};
// Every text colour of the pages with the background it stands on.
std::vector<ColourPair> PageColourPairs(ColorScheme scheme);

// A style block for card and help pages in that scheme. Its rules outrank the colours a
// page writes into its markup.
QString PageSchemeStyle(ColorScheme scheme);

} // namespace wn
