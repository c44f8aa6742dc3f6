#pragma once
#include <QString>

namespace wn {

class GroupFiles;

// Position of the main menu's year picture in twips (1/1440 inch).
struct YearImagePosition
{
    int top = 1710;
    int left = 4380;
};

// From the stored texts: each read as a number and rounded. A group gives its own position
// only with both values above 0; otherwise both defaults apply.
YearImagePosition MainMenuYearPosition(const QString& topText, const QString& leftText);
// The same from the current group's text constants YEAR_IMAGE_TOP and YEAR_IMAGE_LEFT.
YearImagePosition MainMenuYearPosition(const GroupFiles& groups);

// Twips per device-independent pixel: stored positions are in twips, Qt lays out in pixels.
constexpr double kTwipsPerPixel = 15.0;

} // namespace wn
