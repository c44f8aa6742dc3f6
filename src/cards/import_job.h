#pragma once
#include "cards/card_import.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

namespace wn {

// Where an import goes: an existing personal group file, or a new personal group made in
// dataFolder (removed again when the import fails).
struct ImportTarget
{
    QString groupPath;
    QString newGroupName;
    QString dataFolder;
};

// The outcome of an import: the report for the user, and the group file it went into.
struct ImportOutcome
{
    bool ok = false;
    QString message; // the report, or why nothing was imported
    QString groupPath;
    int imported = 0;
};

// Runs one import on a worker thread: plans the cards (skipping duplicates of the group's
// own cards), then adds them in one transaction. progress and finished arrive in the
// thread that owns the job. Destroying the job cancels it and waits for the worker.
class ImportJob : public QObject
{
    Q_OBJECT
public:
    ImportJob(ImportSource source, ImportColumns columns, ImportTarget target, QObject* parent = nullptr);
    ~ImportJob() override;

    void start();
    void cancel();
    bool isRunning() const;

    // The same work on the calling thread (the pack tool, tests).
    static ImportOutcome run(const ImportSource& source, const ImportColumns& columns,
                             const ImportTarget& target, const std::function<void(int, int)>& progress = {},
                             const std::atomic_bool* cancel = nullptr);

signals:
    void progress(int done, int total);
    void finished(const wn::ImportOutcome& outcome);

private:
    ImportSource source_;
    ImportColumns columns_;
    ImportTarget target_;
    std::atomic_bool cancel_{false};
    QThread* thread_ = nullptr;
    ImportOutcome outcome_;
};

} // namespace wn

Q_DECLARE_METATYPE(wn::ImportOutcome)
