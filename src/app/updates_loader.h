#pragma once
#include <QByteArrayView>

class QWidget;

namespace wn {

struct Folders;
struct PluginKind;

class UpdateScreens;

// The plug-in with the updates screen and the update operations.
const PluginKind& UpdatesPlugin();

// The updates screen, loaded on first use from the running program's places (see LoadPlugin).
// Null when it cannot be loaded: the user is told why, over owner.
UpdateScreens* LoadUpdateScreens(const Folders& folders, QWidget* owner);

// The plug-in file built into the program.
QByteArrayView BuiltInUpdates();

} // namespace wn
