#pragma once
#include <QString>

namespace wn {

// The main menu's items by index: 0 (hidden), 1 how to use, 2 study, 3 update/select
// aircraft, 4 the maker's home page, 5 exit. Captions as the hidden labels carry them.
QString MainMenuItemCaption(int index);

// The item beside them that opens the progress screen.
QString ProgressItemCaption();

enum MainMenuItem { HiddenItem = 0, HowToUseItem = 1, StudyItem = 2, UpdateItem = 3, HomepageItem = 4, ExitItem = 5 };

} // namespace wn
