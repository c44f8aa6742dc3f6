#include "selection/quiz_settings_screen.h"

#include "selection/quiz_settings_window.h"

namespace wn {

void OpenQuizSettings(AppContext& context, QWidget* owner)
{
    // Not a dialog: the screen is hidden while a run is on the quiz screen, and hiding a
    // dialog ends its exec(). It lives until it unloads.
    auto* screen = new QuizSettingsWindow(context, owner);
    screen->setWindowModality(Qt::ApplicationModal);
    QObject::connect(screen, &QuizSettingsWindow::unloaded, screen, &QObject::deleteLater);
    screen->Load();
    if (screen->isUnloaded())
        return;
    if (!screen->isVisible())
        screen->show();
}

} // namespace wn
