#pragma once
#include <QString>
#include <QStringList>

class QWidget;

namespace wn {

class ProgressDisplay;

// What the update operations need from the screen that runs them and from the desktop:
// the ticked rows, the busy state, the row pictures, the progress display, message boxes
// and the restart. The updates screen is one (a MessageBoxUpdateHost); the defaults below
// stand for no screen (no rows, no progress).
class UpdateHost
{
public:
    virtual ~UpdateHost() = default;

    virtual QWidget* window() const { return nullptr; }
    virtual ProgressDisplay* progressDisplay() { return nullptr; }
    virtual bool isRowTicked(int row) const;
    virtual void BeginBusy() {}
    virtual void EndBusy() {}
    // Shows a failed step's message; statuses that need none (cancel, not yet available)
// give an empty text, and nothing is shown.
void ShowErrorMessage(UpdateHost& host, const QString& text);

// Rebuilds the catalog (and the rows), keeping the current group.
    virtual void RefreshGroups();
    // A row's first action now selects the group (it was installed).
    virtual void showRowInstalled(int /*row*/) {}
    // A row's second action now shows the group as up to date.
    virtual void showRowUpToDate(int /*row*/) {}

    // Messages for the user; the screen shows them as message boxes titled "Wingnote".
    virtual bool askYesNo(const QString& text) = 0;
    virtual void inform(const QString& text) = 0;
    virtual void warn(const QString& text) = 0;

    // Starts program with arguments, detached, after the settings are on disk, and ends
    // this run. False (and the run goes on) when it could not be started.
    virtual bool startAndQuit(const QString& program, const QStringList& arguments);
};

// Shows a failed step's message; statuses that need none (cancel, not yet available)
// give an empty text, and nothing is shown.
void ShowErrorMessage(UpdateHost& host, const QString& text);

// Rebuilds the catalog from the data folder; the current group stays current by its
// GroupID. Returns the new index of the row that had rememberedIndex (or -1).
int RefreshCatalog(int rememberedIndex = -1);

} // namespace wn
