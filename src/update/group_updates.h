#pragma once
#include <QStringList>
#include "update/update_context.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace wn {

class UpdateHost;
class UpdateTransfers;

// What one run of the group updates did.
struct UpdateCounts
{
    int chosenCount = 0;
    int installedCount = 0;
    int updatedCount = 0;
    int upToDateCount = 0;
    int notAvailableCount = 0;
    bool cancelled = false;
    QStringList installedNames; // the aircraft installed, in the order they were
    QStringList updatedNames;
};

// The closing report ("Number of aircraft processed: ...") with "test group(s)" already
// worded as "aircraft", naming the aircraft installed and updated; "" when there is
// nothing to report.
QString UpdateReportText(const UpdateCounts& counts);

// The path of the update database while it is merged.
QString UpdatesDatabasePath(const QString& userFolder);

// The update operations of the updates screen: installing and updating groups and the
// program's own update. Each runs without blocking: it starts a transfer, goes on when it
// ends, and says with a signal when it is done. One operation runs at a time (start one
// only while isBusy() is false); cancel() ends the running transfer, and the operation
// then ends as cancelled, leaving the installed files as they were.
class UpdateOperations : public QObject
{
    Q_OBJECT
public:
    UpdateOperations(const UpdateContext& context, UpdateHost& host, QObject* parent = nullptr);
    ~UpdateOperations() override;

    // Installs or updates the target row (-1: every ticked, available row), reports, and
    // restarts the program with "forcestart" when data changed. The user is asked first, and
    // the program itself must be current (see updateProgram). Ends with groupsProcessed.
    void processGroups(int target);

    // Asks the server for a newer program and, when the user agrees, downloads it, checks it
    // and hands over to the swap program. beforeData: called before a data update (other
    // wording; a declined program update stops the data update). Ends with programChecked:
    // 0 the program is current, kProgramReplaced this run is ending, else it failed or the
    // user declined.
    void updateProgram(bool beforeData);

    // Downloads a group that is not installed into the data folder. Ends with stepDone: true
    // when installed; the status is a TransferStatus (6: the server does not offer the
    // group yet).
    void installGroup(int row, int fileNumber, int fileCount);

    // Fetches the group's update, if any, and merges it. Ends with stepDone: true when the
    // group was updated; false with status 0 when it was current already.
    void getUpdates(int row, int fileNumber, int fileCount);

    bool isBusy() const { return busy_; }
    // Ends the running transfer; the operation ends as cancelled (and says so with its signal).
    void cancel();
    // Ends the running operation without another word to the host: its transfer stops,
    // nothing of it is reported, and a merge under way completes on its own.
    void abandon();

signals:
    void busyChanged(bool busy);
    // The running download's progress: received bytes of total (0: not known).
    void progress(qint64 received, qint64 total);
    void groupsProcessed(const wn::UpdateCounts& counts);
    void programChecked(int result);
    void stepDone(bool done, int status);

private:
    using StepThen = std::function<void(bool done, int status)>;
    bool begin();
    void end();
    void processNext(int target, int index, int position, std::shared_ptr<UpdateCounts> counts);
    void finishGroups(std::shared_ptr<UpdateCounts> counts);
    void installThen(int row, int fileNumber, int fileCount, StepThen then);
    void updatesThen(int row, int fileNumber, int fileCount, StepThen then);
    void mergeThen(int row, const QString& fileName, StepThen then);
    void programThen(bool beforeData, std::function<void(int result)> then);
    void storeUpToDate(int row, const QString& value);
    bool takesPart(int target, int row) const;

    UpdateContext context_;
    UpdateHost& host_;
    UpdateTransfers* transfers_ = nullptr;
    bool busy_ = false;
};

} // namespace wn

Q_DECLARE_METATYPE(wn::UpdateCounts)
