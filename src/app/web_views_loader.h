#pragma once
#include <QByteArrayView>

class QWidget;

namespace wn {

struct Folders;
struct PluginKind;

class WebViews;

// The plug-in with the windows that embed a browser.
const PluginKind& WebViewsPlugin();

// The windows with a browser, loaded on first use from the running program's places (see
// LoadPlugin). Null when they cannot be loaded: the user is told why, over owner.
WebViews* LoadWebViews(const Folders& folders, QWidget* owner);

// The plug-in file built into the program.
QByteArrayView BuiltInWebViews();

} // namespace wn
