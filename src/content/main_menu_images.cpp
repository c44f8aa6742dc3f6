#include "content/main_menu_images.h"

#include "content/images.h"
#include "content/text_constants.h"
#include "util/text.h"

#include <QLabel>

#include <cmath>

namespace wn {

YearImagePosition MainMenuYearPosition(const QString& topText, const QString& leftText)
{
    const int top = LeadingInt(topText);
    const int left = LeadingInt(leftText);
    if (top <= 0 || left <= 0)
        return {};
    return {top, left};
}

YearImagePosition MainMenuYearPosition(const GroupFiles& groups)
{
    return MainMenuYearPosition(GetTextConst(groups, QStringLiteral("YEAR_IMAGE_TOP")),
                                GetTextConst(groups, QStringLiteral("YEAR_IMAGE_LEFT")));
}

void PlaceMainMenuImages(const GroupFiles& groups, QLabel* yearImage, QLabel* topLeft, double pixelsPerTwip)
{
    if (yearImage) {
        const YearImagePosition position = MainMenuYearPosition(groups);
        yearImage->move(int(std::lround(position.left * pixelsPerTwip)), int(std::lround(position.top * pixelsPerTwip)));
        PutImage(groups, QStringLiteral("MAINMENUYEAR"), yearImage, false);
    }
    if (topLeft)
        PutImage(groups, QStringLiteral("mainmenu"), topLeft, false);
}

} // namespace wn
