#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace wn {

struct Folders;

// One plug-in of this build (see cmake/WingnotePlugins.cmake).
struct PluginKind
{
    // Its file name beside the program, e.g. "wingnote-webviews.so".
    QString fileName;
    // The interface its class must implement.
    QString iid;
    // Its file as built, carried inside the program.
    QByteArrayView builtIn;
    // What the user is told when it cannot be loaded, before the reasons.
    QString lacking;
    // Run right before the plug-in is loaded the first time (may be null).
    void (*prepare)() = nullptr;
};

// Where the plug-ins of this build are looked for.
struct PluginPlaces
{
    // The plug-in beside the program, else in the installed private library folder.
    QString programFolder;
    // Where the copy the program carries is written when that plug-in is missing or of
    // another build: the first folder that takes it.
    QStringList copyFolders;
};

// The places of the running program: its folder, the per-user cache folder (else the user's
// Temp folder).
PluginPlaces RunningProgramPlaces(const Folders& folders);

// The plug-in's file for the program in programFolder.
QString PluginPathBeside(const PluginKind& kind, const QString& programFolder);

// The plug-in file of this build: the one beside the program when it is of this build, else
// the copy built into the program, written once per build into a copy folder (copies of other
// builds there are removed). "" with *why naming each file and its fault when neither can be
// used. Only metadata is read: no file of another build or of no plug-in is ever loaded.
QString FindPlugin(const PluginKind& kind, const PluginPlaces& places, QString* why);

// The plug-in's instance from the running program's places, loaded on first use. Null when
// it cannot be loaded: the user is told why, over owner, each time it is asked for.
QObject* LoadPlugin(const PluginKind& kind, const Folders& folders, QWidget* owner);

} // namespace wn
