#pragma once
#include <QString>

class QWidget;

namespace wn {

class WebViews;

// The windows with a browser, loaded on first use from the plug-in beside the program (or in
// its installed library folder). Null when it cannot be loaded: the user is told why, over
// owner, each time it is asked for.
WebViews* LoadWebViews(QWidget* owner);

// The plug-in's file for the program in programFolder.
QString WebViewsPluginPath(const QString& programFolder);

} // namespace wn
