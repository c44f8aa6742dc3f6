#pragma once

class QWidget;

namespace wn {

struct AppContext;

// Opens the quiz settings screen for the current group; it deletes itself when it is closed.
// The owner (the main menu) is hidden meanwhile and shown again afterwards.
void OpenQuizSettings(AppContext& context, QWidget* owner);

} // namespace wn
