/*
 * Describes the updates plug-in and loads its screens through the shared plug-in loader; a failed
 * load, or an instance that is not UpdateScreens, gives null.
 */
#include "app/updates_loader.h"

#include "app/plugin_loader.h"
#include "shell/update_screens.h"

namespace wn {

const PluginKind& UpdatesPlugin()
{
    // Built on the first call and kept for the run; it sets no prepare routine.
    static const PluginKind kind{
        QStringLiteral(WINGNOTE_UPDATES_FILE), QStringLiteral(WINGNOTE_UPDATE_SCREENS_IID), BuiltInUpdates(),
        QStringLiteral("Wingnote cannot open its updates screen: its part for it could not be loaded.")};
    return kind;
}

UpdateScreens* LoadUpdateScreens(const Folders& folders, QWidget* owner)
{
    return qobject_cast<UpdateScreens*>(LoadPlugin(UpdatesPlugin(), folders, owner));
}

} // namespace wn
