#pragma once
#include "content/main_menu_images.h"

#include <QString>

class QLabel;

namespace wn {

class GroupFiles;
class PictureCache;

// Shows the current group's user-interface picture of that description in target. Missing
// picture: target hidden when hideWhenMissing, otherwise left as it is; an unreadable
// picture or file leaves it as it is. True when a picture was loaded. With pictures, the
// decoded picture is kept there under its bytes' digest.
bool PutImage(const GroupFiles& groups, const QString& description, QLabel* target, bool hideWhenMissing,
              PictureCache* pictures = nullptr);

// Moves the year picture to its position (relative to its parent) and fills it and the
// top-left picture from the current group's file ("MAINMENUYEAR", "mainmenu"). Either
// label may be null.
void PlaceMainMenuImages(const GroupFiles& groups, QLabel* yearImage, QLabel* topLeft,
                         double pixelsPerTwip = 1.0 / kTwipsPerPixel, PictureCache* pictures = nullptr);

} // namespace wn
