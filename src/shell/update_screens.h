#pragma once
#include <QtPlugin>

class QWidget;

namespace wn {

struct UpdateContext;

// The updates screen and the update operations behind it. They are in a plug-in of their own
// that the program loads when the screen is first opened, so that a start of the program
// never loads the network and signature libraries only they need.
class UpdateScreens
{
public:
    virtual ~UpdateScreens() = default;

    // The updates screen on context (see ScreenHooks::openUpdates); modal: returns when it
    // is closed. The plug-in keeps nothing of the context.
    virtual void openUpdates(QWidget* owner, bool modal, const UpdateContext& context) = 0;
};

} // namespace wn

#define WINGNOTE_UPDATE_SCREENS_IID "example.wingnote.UpdateScreens/1"
Q_DECLARE_INTERFACE(wn::UpdateScreens, WINGNOTE_UPDATE_SCREENS_IID)
