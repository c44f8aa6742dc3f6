#include "selection/quiz_settings_screen.h"

#include "selection/frm_quiz_settings.h"

#include <QEventLoop>

#include <memory>

namespace wn {

void OpenQuizSettings(QWidget* owner)
{
    // Not QDialog::exec(): the screen is hidden while a run is on the quiz screen, and hiding
    // a dialog ends its exec(). A loop of its own lasts exactly until the screen unloads.
    auto screen = std::make_unique<frmQuizSettings>(owner);
    screen->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(screen.get(), &frmQuizSettings::unloaded, &loop, &QEventLoop::quit);
    screen->Load();
    if (screen->isUnloaded())
        return;
    if (!screen->isVisible())
        screen->show();
    loop.exec();
}

} // namespace wn
