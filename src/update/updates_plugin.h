#pragma once
// The plug-in that holds the updates screen; the program loads it when the screen is first
// opened (app/updates_loader.cpp). Compiled through its moc file alone (see
// cmake/WingnotePlugins.cmake), so that a new build stamp always reaches the metadata.
#include "shell/update_screens.h"
#include "update/update_context.h"
#include "update/updates_screen.h"

#include <QObject>

namespace wn {

class UpdatesPlugin final : public QObject, public UpdateScreens
{
    Q_OBJECT
    // The build it was made with, which the program checks before it loads the plug-in.
    Q_PLUGIN_METADATA(IID WINGNOTE_UPDATE_SCREENS_IID FILE "updates_build.json")
    Q_INTERFACES(wn::UpdateScreens)
public:
    void openUpdates(QWidget* owner, bool modal, const UpdateContext& context) override
    {
        OpenUpdates(owner, modal, context);
    }
};

} // namespace wn
