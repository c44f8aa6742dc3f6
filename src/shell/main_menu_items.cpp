/*
 * Maps main menu item indexes to their captions. The homepage caption is built from
 * MakerSiteName(). HiddenItem and any index outside 1 to 5 get an empty string.
 */
#include "shell/main_menu_items.h"

#include "content/site.h"

namespace wn {

QString MainMenuItemCaption(int index)
{
    switch (index) {
    case HowToUseItem:
        return QStringLiteral("How to Use this Software");
    case StudyItem:
        return QStringLiteral("Study Flashcards");
    case UpdateItem:
        return QStringLiteral("Update/Select Aircraft");
    case HomepageItem:
        return MakerSiteName() + QStringLiteral(" Homepage");
    case ExitItem:
        return QStringLiteral("&Exit");
    default:
        return {};
    }
}

QString ProgressItemCaption()
{
    return QStringLiteral("My Progress");
}

} // namespace wn
