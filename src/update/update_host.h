#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace wn {

class ProgressDisplay;
class GroupFiles;

// What the update operations need from the screen that runs them and from the desktop:
// the ticked rows, the busy state, the row pictures, the progress display, message boxes
// and the restart. The updates screen is the program's one host; tests have their own.
class UpdateHost
{
public:
    virtual ~UpdateHost() = default;

    virtual ProgressDisplay* progressDisplay() { return nullptr; }
    virtual bool isRowTicked(int /*row*/) const { return false; }
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
    // Rebuilds the catalog (and the rows), keeping the current group: the groups changed.
    virtual void RefreshGroups() {}
    // A row's first action now selects the group (it was installed).
    virtual void showRowInstalled(int /*row*/) {}
    // A row's second action now shows the group as up to date.
    virtual void showRowUpToDate(int /*row*/) {}

    // Message boxes titled "Wingnote".
    virtual bool askYesNo(const QString& text) = 0;
    virtual void inform(const QString& text) = 0;
    virtual void warn(const QString& text) = 0;

    // Starts program with arguments, detached, after the settings are on disk, and ends
    // this run. False (and the run goes on) when it could not be started.
    virtual bool startAndQuit(const QString& program, const QStringList& arguments) = 0;
};

// Shows a failed step's message; statuses that need none (cancel, not yet available)
// give an empty text, and nothing is shown.
void ShowErrorMessage(UpdateHost& host, const QString& text);

// Rebuilds the catalog from the data folder; the current group stays current by its
// GroupID. Returns the new index of the row that had rememberedIndex (or -1).
int RefreshCatalog(GroupFiles& groups, const QString& dataFolder, int rememberedIndex = -1);

} // namespace wn
