#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QWidget;

namespace wn {

struct Folders;

class WebViews;

// Where the windows with a browser of this build are looked for.
struct WebViewsPlaces
{
    // Its plug-in beside the program, else in the installed private library folder.
    QString programFolder;
    // Where the copy the program carries is written when that plug-in is missing or of
    // another build: the first folder that takes it.
    QStringList copyFolders;
    QByteArrayView builtIn;
};

// The places of the running program: its folder, the per-user cache folder (else the user's
// Temp folder) and the plug-in built into it.
WebViewsPlaces RunningProgramWebViews(const Folders& folders);

// The plug-in file of this build: the one beside the program when it is of this build, else
// the copy built into the program, written once per build into a copy folder (copies of other
// builds there are removed). "" with *why naming each file and its fault when neither can be
// used. Only metadata is read: no file of another build or of no plug-in is ever loaded.
QString FindWebViews(const WebViewsPlaces& places, QString* why);

// The windows with a browser, loaded on first use from the running program's places. Null
// when they cannot be loaded: the user is told why, over owner, each time they are asked for.
WebViews* LoadWebViews(const Folders& folders, QWidget* owner);

// The plug-in's file for the program in programFolder.
QString WebViewsPluginPath(const QString& programFolder);

// The plug-in file built into the program.
QByteArrayView BuiltInWebViews();

} // namespace wn
