#pragma once
#include <QString>

namespace wn {

// The text behind help icon `index` of the settings screen: 2 the question pool, 3 the main
// rotor, 4 the presentation options, 5 multiple choice; "" for any other index.
QString QuizSettingsHelpText(int index);

} // namespace wn
