/*
 * Gives the main menu's year picture position from two stored texts, or from the current group's
 * YEAR_IMAGE_TOP and YEAR_IMAGE_LEFT constants.
 */
#include "content/main_menu_images.h"

#include "content/text_constants.h"
#include "util/text.h"

namespace wn {

YearImagePosition MainMenuYearPosition(const QString& topText, const QString& leftText)
{
    const int top = LeadingInt(topText);
    const int left = LeadingInt(leftText);
    // A single non-positive value drops both, e.g. "0" and "200" give the defaults 1710 and 4380.
    if (top <= 0 || left <= 0)
        return {};
    return {top, left};
}

YearImagePosition MainMenuYearPosition(const GroupFiles& groups)
{
    return MainMenuYearPosition(GetTextConst(groups, QStringLiteral("YEAR_IMAGE_TOP")),
                                GetTextConst(groups, QStringLiteral("YEAR_IMAGE_LEFT")));
}

} // namespace wn
