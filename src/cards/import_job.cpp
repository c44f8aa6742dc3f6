/*
 * Runs a card import either on a worker thread owned by an ImportJob or on the calling thread
 * through the static run. start makes a thread that calls run with the job's own source, columns
 * and target. It forwards each progress step as the progress signal and stores the result in
 * outcome_, which finished delivers once the thread has ended. run checks the column choice, opens
 * or creates a personal group file, refuses publisher groups, plans the cards against those
 * already there and adds them. cancel only sets the flag that run hands to AddPersonalCards.
 */
#include "cards/import_job.h"

#include "cards/cards_log.h"
#include "store/database_ops.h"
#include "util/files.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace wn {

ImportJob::ImportJob(ImportSource source, ImportColumns columns, ImportTarget target, QObject* parent)
    : QObject(parent), source_(std::move(source)), columns_(columns), target_(std::move(target))
{
    // Registering the type lets finished carry an ImportOutcome over queued connections to
    // receivers in other threads.
    qRegisterMetaType<wn::ImportOutcome>();
}

ImportJob::~ImportJob()
{
    // The flag is set before waiting so the running AddPersonalCards is handed a cancelled flag;
    // the wait keeps the worker from touching members after they are destroyed.
    cancel();
    if (thread_)
        thread_->wait();
}

void ImportJob::start()
{
    // A job starts at most once; later calls do nothing, even after the worker has finished.
    if (thread_)
        return;
    // The lambda runs on the worker and writes outcome_; outcome_ is read only in the finished
    // handler, after the thread has ended.
    thread_ = QThread::create([this] {
        outcome_ = run(
            source_, columns_, target_, [this](int done, int total) { emit progress(done, total); },
            &cancel_);
    });
    thread_->setParent(this);
    // With the job as context object this handler runs in the job's thread, so finished is emitted
    // there, while progress is emitted from the worker.
    connect(thread_, &QThread::finished, this, [this] { emit finished(outcome_); });
    thread_->start();
}

void ImportJob::cancel()
{
    cancel_ = true;
}

bool ImportJob::isRunning() const
{
    return thread_ && thread_->isRunning();
}

ImportOutcome ImportJob::run(const ImportSource& source, const ImportColumns& columns,
                             const ImportTarget& target, const std::function<void(int, int)>& progress,
                             const std::atomic_bool* cancel)
{
    ImportOutcome outcome;
    // Every failure path returns through this lambda: it logs, clears ok and sets the message
    // naming the file.
    const auto failed = [&](const QString& why) {
        qCWarning(lcCards, "import of %s failed: %s", qUtf8Printable(source.fileName), qUtf8Printable(why));
        outcome.ok = false;
        outcome.message = QStringLiteral("Nothing was imported from %1: %2").arg(source.fileName, why);
        return outcome;
    };
    // A negative index means no column was chosen; one column for both would make each question
    // its own answer.
    if (columns.front < 0 || columns.back < 0 || columns.front == columns.back)
        return failed(QStringLiteral("choose one column for the questions and another for the answers."));
    QString path = target.groupPath;
    bool created = false;
    // An empty groupPath asks for a new group; created marks that, so undo deletes only a file
    // made here and never an existing group.
    if (path.isEmpty()) {
        const Result<QString> made = CreatePersonalGroup(target.dataFolder, target.newGroupName);
        if (!made)
            return failed(made.message());
        path = *made;
        created = true;
    }
    const auto undo = [&] {
        if (created)
            DeleteFileQuiet(path);
    };
    QString why;
    DatabasePtr db = OpenProtected(path, &why);
    if (!db) {
        undo();
        return failed(
            QStringLiteral("the group file %1 cannot be opened (%2).").arg(QFileInfo(path).fileName(), why));
    }
    if (!IsPersonalGroupId(GroupIdOfFile(*db))) {
        undo();
        return failed(
            QStringLiteral("%1 is a publisher's group; cards are imported into your own groups only.")
                .arg(QFileInfo(path).fileName()));
    }
    const Result<std::vector<PersonalCard>> existing = ReadAllPersonalCards(*db);
    if (!existing) {
        undo();
        return failed(existing.message());
    }
    const ImportPlan plan = PlanImport(source, columns, *existing);
    if (plan.cards.empty()) {
        // The connection is closed before undo so the file is no longer open when it is deleted;
        // the same order holds after adding.
        db.reset();
        undo();
        return failed(QStringLiteral("no row holds a card. %1").arg(ImportReportText(plan)));
    }
    // total counts planned cards, not source rows; rows that were skipped appear only in
    // ImportReportText.
    const int total = int(plan.cards.size());
    // A first call with 0 lets a listener show the full range before any card is added.
    if (progress)
        progress(0, total);
    const Status added = AddPersonalCards(
        *db, plan.cards,
        [&](int done) {
            if (progress)
                progress(done, total);
        },
        cancel);
    db.reset();
    if (!added) {
        undo();
        return failed(added.message());
    }
    outcome.ok = true;
    outcome.imported = total;
    outcome.groupPath = path;
    outcome.message = ImportReportText(plan);
    return outcome;
}

} // namespace wn
