#pragma once
#include <QString>

namespace wn {

// The five 19 x 18 pictures of the multiple-choice rows ("grey.png", "over.png",
// "green.png", "greenplus.png", "red.png"), written into folder; false when one could not
// be written.
bool WriteMultipleChoiceIcons(const QString& folder);

// The small flag the "Question Flagged" banner shows, on the page's blue, as a BMP file.
bool WriteFlagPicture(const QString& path);

} // namespace wn
