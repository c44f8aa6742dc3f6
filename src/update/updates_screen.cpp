/*
 * Creates an updates window that deletes itself when closed, then runs it modally or simply shows
 * it.
 */
#include "update/updates_screen.h"

#include "update/updates_window.h"

namespace wn {

void OpenUpdates(QWidget* owner, bool modal, const UpdateContext& context)
{
    auto* screen = new UpdatesWindow(context, owner);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    if (modal)
        screen->exec();
    else
        screen->show();
}

} // namespace wn
