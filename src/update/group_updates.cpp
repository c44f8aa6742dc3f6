/*
 * Runs the network side of installing and updating the catalog's test groups, and reports the
 * outcome. UpdateOperations runs one operation at a time: begin() sets busy_ and creates fresh
 * transfers, and each callback chain ends with end() and a signal. installThen downloads a new
 * group to a hidden partial file, checks it and renames it into place. updatesThen downloads an
 * update file, which mergeThen merges on a worker thread. processGroups walks the chosen rows one
 * by one through processNext, tallying outcomes in a shared UpdateCounts that UpdateReportText
 * turns into the closing message.
 */
#include "update/group_updates.h"

#include "content/group_codes.h"
#include "store/group_files.h"
#include "store/database_ops.h"
#include "store/catalog.h"
#include "store/personal_group.h"
#include "update/downloaded_database.h"
#include "update/group_merge.h"
#include "update/self_update.h"
#include "update/transfer_status.h"
#include "update/update_host.h"
#include "update/update_log.h"
#include "update/update_protocol.h"
#include "util/error_report_text.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/settings_store.h"
#include "util/text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");
const QString kModule = QStringLiteral("modUpdates");

// With n = 3, one = "group was" and many = "groups were", this gives "3 test groups were".
QString groupsWord(int n, const char* one, const char* many)
{
    return QString::number(n) + QStringLiteral(" test ") + QLatin1String(n == 1 ? one : many);
}

// A file name for a new group that is not taken yet: an existing file is never replaced.
QString freeGroupPath(const QString& folder, const QString& baseName)
{
    // For baseName "Name" it tries Name.dat, then Name (2).dat, Name (3).dat and so on, until a
    // path is free.
    QString path = folder + QLatin1Char('/') + baseName + QStringLiteral(".dat");
    for (int n = 2; PathExists(path); ++n)
        path = folder + QLatin1Char('/') + baseName + QStringLiteral(" (%1).dat").arg(n);
    return path;
}

// A reply that is not the three lines every file offer has.
QString shortReplyText(const QString& reply)
{
    // Shows at most the first 60 characters of the reply, with runs of whitespace collapsed to
    // single spaces.
    return QStringLiteral("Its answer \"%1\" is not the three lines of a file offer.")
        .arg(reply.left(60).simplified());
}

// Runs work on a thread of its own and then, back on receiver's thread, then: disk work
// that takes long (a merge, a compaction) leaves the screen free meanwhile.
template <typename T>
void runOnWorker(QObject* receiver, std::function<T()> work, std::function<void(T)> then)
{
    // The result sits in shared storage held by both lambdas: the worker writes it, and the
    // receiver's slot reads it after the thread has finished.
    auto result = std::make_shared<T>();
    QThread* thread = QThread::create([work = std::move(work), result] { *result = work(); });
    // The thread deletes itself when finished. finished is emitted on the worker, so the second
    // connection runs queued on receiver's thread, and it is dropped if receiver is destroyed
    // first.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, receiver,
                     [result, then = std::move(then)] { then(std::move(*result)); });
    thread->start();
}

} // namespace

QString UpdatesDatabasePath(const QString& userFolder)
{
    return userFolder + QStringLiteral("/Updates.mdb");
}

QString UpdateReportText(const UpdateCounts& c)
{
    // The program's words say "aircraft"; the names stand as the publisher wrote them.
    const auto aircraft = [](QString text) {
        text = ReplaceNoCase(text, QStringLiteral("test groups"), QStringLiteral("aircraft"));
        return ReplaceNoCase(text, QStringLiteral("test group"), QStringLiteral("aircraft"));
    };
    const auto names = [](const QString& caption, const QStringList& list) {
        // Each list starts on its own line, after its caption; an empty list adds nothing.
        return list.isEmpty() ? QString() : QStringLiteral("\r\n") + caption + list.join(QStringLiteral(", "));
    };
    QString partA, partB;
    // Part A covers existing groups (updated, up to date) and part B new ones (installed, not
    // available). A blank line separates the two when both are present.
    if (c.updatedCount > 0)
        partA = aircraft(groupsWord(c.updatedCount, "group was", "groups were") + QStringLiteral(" successfully updated.")) +
                names(QStringLiteral("Updated: "), c.updatedNames);
    if (c.upToDateCount > 0)
        AppendWithSeparator(partA,
                            aircraft(groupsWord(c.upToDateCount, "group was", "groups were") + QStringLiteral(" checked and ") +
                                     QLatin1String(c.upToDateCount == 1 ? "it is" : "they are") +
                                     QStringLiteral(" up to date.")),
                            QStringLiteral("\r\n"));
    if (c.installedCount > 0)
        partB = aircraft(groupsWord(c.installedCount, "group was", "groups were") +
                         QStringLiteral(" successfully installed.")) +
                names(QStringLiteral("Installed: "), c.installedNames);
    if (c.notAvailableCount > 0)
        AppendWithSeparator(partB,
                            aircraft(groupsWord(c.notAvailableCount, "group is", "groups are") +
                                     QStringLiteral(" not yet available.")),
                            QStringLiteral("\r\n"));
    QString body = partA;
    if (!partA.isEmpty() && !partB.isEmpty())
        body += QStringLiteral("\r\n\r\n");
    body += partB;
    QString report;
    // Example: 3 chosen, 2 updated and 1 up to date gives "Number of aircraft processed: 3", a
    // blank line, then "2 aircraft were successfully updated." followed by the names.
    if (!body.isEmpty())
        report = aircraft(QStringLiteral("Number of test groups processed: %1\r\n\r\n").arg(c.chosenCount)) + body;
    if (c.installedCount + c.updatedCount > 0)
        report += QStringLiteral("\r\n\r\nAfter you press 'OK', this program will restart so that you can begin using "
                                 "the updated data.");
    return report;
}

UpdateOperations::UpdateOperations(const UpdateContext& context, UpdateHost& host, QObject* parent)
    : QObject(parent), context_(context), host_(host)
{
    // Registered so that UpdateCounts can be passed through queued signal connections.
    qRegisterMetaType<wn::UpdateCounts>();
}

UpdateOperations::~UpdateOperations() = default;

bool UpdateOperations::begin()
{
    // A second operation started while one runs is ignored: the caller gets false, and no signal
    // is emitted.
    if (busy_)
        return false;
    busy_ = true;
    // Every operation has transfers of its own: a cancel ends that operation only.
    if (transfers_)
        transfers_->deleteLater();
    transfers_ = nullptr;
    transfers_ = new UpdateTransfers(context_, this);
    // The progress of whichever transfer runs is forwarded as this object's own progress signal.
    connect(transfers_, &UpdateTransfers::progress, this, &UpdateOperations::progress);
    emit busyChanged(true);
    return true;
}

void UpdateOperations::end()
{
    busy_ = false;
    emit busyChanged(false);
}

void UpdateOperations::cancel()
{
    if (transfers_)
        transfers_->cancel();
}

void UpdateOperations::abandon()
{
    // The steps still to come hang off the transfers: with them they are gone, and the
    // running transfer ends without leaving a file behind.
    delete transfers_;
    transfers_ = nullptr;
    // end() runs only when an operation was in progress, so busyChanged(false) is not emitted
    // twice.
    if (busy_)
        end();
}

void UpdateOperations::storeUpToDate(int row, const QString& value)
{
    // Keeps the in-memory catalog row and the persisted setting UpToDate<row> in step. The row
    // index is part of the key, so the setting follows row order.
    context_.groups.catalog.rows[std::size_t(row)].UpToDate = value;
    context_.settings.put(kApp, QStringLiteral("Updates"), QStringLiteral("UpToDate%1").arg(row), value);
}

void UpdateOperations::installGroup(int row, int fileNumber, int fileCount)
{
    if (!begin())
        return;
    // end() runs before the signal, so a slot that starts another operation finds busy_ already
    // false.
    installThen(row, fileNumber, fileCount, [this](bool done, int status) {
        end();
        emit stepDone(done, status);
    });
}

void UpdateOperations::getUpdates(int row, int fileNumber, int fileCount)
{
    if (!begin())
        return;
    updatesThen(row, fileNumber, fileCount, [this](bool done, int status) {
        end();
        emit stepDone(done, status);
    });
}

void UpdateOperations::updateProgram(bool beforeData)
{
    if (!begin())
        return;
    programThen(beforeData, [this](int result) {
        end();
        emit programChecked(result);
    });
}

void UpdateOperations::installThen(int row, int fileNumber, int fileCount, StepThen then)
{
    const qint64 gid = qint64(LeadingNumber(context_.groups.catalog.rows[std::size_t(row)].GroupID));
    const QString groupName = context_.groups.catalog.rows[std::size_t(row)].GroupName;
    // Each failure shows the error to the user, then reports (false, status) to the caller's
    // continuation.
    const auto fail = [this, groupName, then](int status, const QString& detail) {
        ShowErrorMessage(host_, ErrorMessageText(status, ErrorKind::InstallGroup, groupName, detail));
        then(false, status);
    };
    transfers_->ask(InstallRequest(gid, context_.groups.catalog.GroupCode(gid)), 0, [=, this](const ServerReply& reply) {
        // A status of 1 or more is a transfer failure; the reply text is read only when the status
        // is below 1.
        if (reply.status >= 1)
            return fail(reply.status, reply.reason);
        // A no-data reply sets Installed to "-1", which neither processNext's install branch ("0")
        // nor its update branch ("1") picks up.
        if (IsNoDataReply(reply.text, true)) {
            qCInfo(lcUpdate, "group %lld is not offered by the server yet", gid);
            context_.groups.catalog.rows[std::size_t(row)].Installed = QStringLiteral("-1");
            return then(false, TransferStatus::NotReady);
        }
        // The offer is the file name, the release date and the size, one per line; any further
        // lines are ignored.
        const QStringList parts = ReplyLines(reply.text);
        if (parts.size() < 3)
            return fail(TransferStatus::BadReply, shortReplyText(reply.text));
        const QString fileName = parts[0];
        const QString releaseDate = parts[1];
        // Unlike an update, an install stops when the size does not parse.
        const Result<qint64> size = ParseAnnouncedSize(parts[2]);
        if (!size)
            return fail(TransferStatus::BadReply, size.message());

        // The download lands under a name the catalog does not read, and becomes a group file
        // only once it opens as the group that was asked for.
        const QString dataFolder = context_.folders.dataFolder;
        CreateFolderPath(dataFolder);
        const QString baseName = SafeFileName(groupName);
        // The partial file looks like ".Name.download", so it never ends in .dat.
        const QString partial = dataFolder + QStringLiteral("/.") + baseName + QStringLiteral(".download");
        transfers_->download(
            fileName, *size, partial, host_.progressDisplay(), fileNumber, fileCount,
            [=, this](int status, const QString& downloadDetail) {
                QString detail = downloadDetail;
                if (status == TransferStatus::Ok) {
                    // Checked as a protected file that must belong to gid, so a file for another
                    // group is refused.
                    if (const Status checked = CheckDownloadedDatabase(partial, true, gid); !checked) {
                        status = TransferStatus::Corrupt;
                        detail = checked.message();
                    }
                }
                if (status != TransferStatus::Ok) {
                    // On any failure the partial file is removed before the error is shown.
                    DeleteFileQuiet(partial);
                    return fail(status, detail);
                }
                // The final name is chosen only after the check, so a refused download never takes
                // a name.
                const QString target = freeGroupPath(dataFolder, baseName);
                if (!QFile::rename(partial, target)) {
                    qCWarning(lcUpdate, "%s cannot be renamed to %s", qUtf8Printable(partial), qUtf8Printable(target));
                    DeleteFileQuiet(partial);
                    return fail(TransferStatus::Unexpected, QStringLiteral("Cannot create %1").arg(target));
                }
                qCInfo(lcUpdate, "group %lld installed as %s", gid, qUtf8Printable(target));
                // The row is filled from the offer. Its release date is what the next update
                // request for this group sends.
                TestGroupEntry& installed = context_.groups.catalog.rows[std::size_t(row)];
                installed.Installed = QStringLiteral("1");
                installed.DatabasePath = target;
                installed.DateOfRelease = releaseDate;
                // Compaction runs on a worker with transfers_ as receiver, so abandon() drops the
                // continuation. Its result is ignored, and the install counts as done either way.
                runOnWorker<bool>(
                    transfers_, [target] { return CompactDB(target, true) == CompactResult::Compacted; },
                    [this, row, then](bool) {
                        host_.showRowInstalled(row);
                        storeUpToDate(row, QStringLiteral("1"));
                        then(true, TransferStatus::Ok);
                    });
            });
    });
}

void UpdateOperations::updatesThen(int row, int fileNumber, int fileCount, StepThen then)
{
    // Copies are taken from the row and captured by value in the lambdas below, which run after
    // this function has returned.
    const TestGroupEntry& entry = context_.groups.catalog.rows[std::size_t(row)];
    const qint64 gid = qint64(LeadingNumber(entry.GroupID));
    const QString groupPath = entry.DatabasePath;
    const QString groupName = entry.GroupName;
    const QString releaseDate = entry.DateOfRelease;
    const QString updatesPath = UpdatesDatabasePath(context_.folders.userFolder);

    // The user's own file: when it does not open it is left alone, and reported.
    {
        QString why;
        // This only tests that the file opens: the connection ends with the statement, and the
        // merge later opens its own on the worker.
        if (!OpenProtected(groupPath, &why)) {
            host_.warn(ErrorReportText(3044, QStringLiteral("The file %1 does not open (%2). It was left as it is")
                                                 .arg(groupPath, why),
                                       20, QStringLiteral("GetUpdates"), kModule, false));
            // then is queued rather than called at once, so it runs after this function returns,
            // as it does on the network paths.
            QMetaObject::invokeMethod(
                transfers_, [then] { then(false, TransferStatus::Unexpected); }, Qt::QueuedConnection);
            return;
        }
    }
    const auto fail = [this, groupName, then](int status, const QString& detail) {
        ShowErrorMessage(host_, ErrorMessageText(status, ErrorKind::UpdateGroup, groupName, detail));
        then(false, status);
    };
    transfers_->ask(UpdateRequest(gid, context_.groups.catalog.GroupCode(gid), releaseDate), 0, [=, this](const ServerReply& reply) {
        if (reply.status >= 1)
            return fail(reply.status, reply.reason);
        // Nothing newer is offered: the row is shown and stored as up to date, and then gets
        // (false, Ok), which processNext counts as up to date.
        if (IsNoDataReply(reply.text, true)) {
            qCInfo(lcUpdate, "%s is up to date", qUtf8Printable(groupPath));
            host_.showRowUpToDate(row);
            storeUpToDate(row, QStringLiteral("1"));
            return then(false, TransferStatus::Ok);
        }
        const QStringList parts = ReplyLines(reply.text);
        if (parts.size() < 3)
            return fail(TransferStatus::BadReply, shortReplyText(reply.text));
        const QString fileName = parts[0];
        // A size that is no number disables the size check (the file is still checked whole,
        // and bounded by the file limit); a number that is no size is refused.
        const Result<qint64> announced = ParseAnnouncedSize(parts[2]);
        // When parsing fails and LeadingNumber gives 0, the size passes as 0 and is not checked.
        // max also turns any parsed negative value into 0.
        if (!announced && LeadingNumber(parts[2]) != 0)
            return fail(TransferStatus::BadReply, announced.message());
        const qint64 size = std::max<qint64>(announced.valueOr(0), 0);
        // The row is marked not up to date before the download, so after a failed update or an
        // interrupted run, the group is asked about again.
        storeUpToDate(row, QStringLiteral("0"));

        // Each update downloads to the same Updates.mdb path, which is deleted after a failed
        // check, a failed merge or a finished one.
        transfers_->download(fileName, size, updatesPath, host_.progressDisplay(), fileNumber, fileCount,
                             [=, this](int status, const QString& downloadDetail) {
                                 QString detail = downloadDetail;
                                 if (status == TransferStatus::Ok) {
                                     // An update is checked unprotected, with an empty key, and
                                     // must name the same group id.
                                     if (const Status checked = CheckDownloadedDatabase(updatesPath, false, gid);
                                         !checked) {
                                         status = TransferStatus::Corrupt;
                                         detail = checked.message();
                                     }
                                 }
                                 if (status != TransferStatus::Ok) {
                                     DeleteFileQuiet(updatesPath);
                                     return fail(status, detail);
                                 }
                                 mergeThen(row, fileName, then);
                             });
    });
}

void UpdateOperations::mergeThen(int row, const QString& fileName, StepThen then)
{
    const TestGroupEntry& entry = context_.groups.catalog.rows[std::size_t(row)];
    const QString groupPath = entry.DatabasePath;
    const QString groupName = entry.GroupName;
    const QString updatesPath = UpdatesDatabasePath(context_.folders.userFolder);
    // Carries the merge outcome by value from the worker thread to the receiver's thread.
    struct Merged
    {
        bool ok = false;
        MergeError error;
    };
    // The merge and the compaction are disk work only: they run beside the screen.
    runOnWorker<Merged>(
        transfers_,
        [groupPath, updatesPath] {
            Merged merged;
            QString why;
            // A connection of the worker's own, closed when db goes out of scope at the end of the
            // lambda.
            DatabasePtr db = OpenProtected(groupPath, &why);
            if (!db)
                merged.error = {QStringLiteral("GetUpdates"), 110, why};
            else
                merged.ok = GroupMerge(*db).Merge(updatesPath, &merged.error);
            return merged;
        },
        [=, this](Merged merged) {
            if (!merged.ok) {
                // The downloaded file is removed, and the report says the group was not changed.
                DeleteFileQuiet(updatesPath);
                // A refused update is the publisher's fault, not a failure of this program.
                const QString report =
                    merged.error.refused
                        ? QStringLiteral("The update %1 that the server sent for %2 cannot be used: %3.")
                              .arg(fileName, groupName, merged.error.description)
                        : ErrorReportText(5, merged.error.description, merged.error.line, merged.error.procedure,
                                          kModule, false);
                host_.warn(report + QStringLiteral("\r\n\r\nNothing was changed in %1.").arg(groupName));
                return then(false, TransferStatus::Unexpected);
            }
            // The server may now drop the file; whether it hears of it does not matter.
            transfers_->ask(DeleteNotice(fileName), 3000, [=, this](const ServerReply&) {
                // Whatever reply the notice gets, compaction follows; its outcome does not change
                // the result.
                runOnWorker<bool>(
                    transfers_, [groupPath] { return CompactDB(groupPath, true) == CompactResult::Compacted; },
                    [=, this](bool) {
                        // The row is stored as up to date only on this success path, after
                        // compaction.
                        storeUpToDate(row, QStringLiteral("1"));
                        host_.showRowUpToDate(row);
                        DeleteFileQuiet(updatesPath);
                        then(true, TransferStatus::Ok);
                    });
            });
        });
}

bool UpdateOperations::takesPart(int target, int row) const
{
    // The user's own groups are no publisher's: never offered, updated or removed here.
    if (IsPersonalGroupId(qint64(LeadingNumber(context_.groups.catalog.rows[std::size_t(row)].GroupID))))
        return false;
    // A row passed directly as target takes part even when it is neither ticked nor Available. A
    // target of -1 takes each ticked row whose Available is "1".
    if (row == target)
        return true;
    return target == -1 && host_.isRowTicked(row) &&
           context_.groups.catalog.rows[std::size_t(row)].Available == QLatin1String("1");
}

void UpdateOperations::processGroups(int target)
{
    // No signal is emitted when busy, but groupsProcessed is emitted with zero counts when the
    // user declines.
    if (busy_)
        return;
    if (!host_.askYesNo(QStringLiteral("Do you want to check for, download, and install available updates now?"))) {
        emit groupsProcessed(UpdateCounts{});
        return;
    }
    if (!begin())
        return;
    // The counts are shared by every continuation of the chain, which outlives this call.
    auto counts = std::make_shared<UpdateCounts>();
    const auto run = [this, target, counts] {
        host_.BeginBusy();
        if (target >= 0) {
            // chosenCount is fixed before the first step and passed to each download as the file
            // count, while position numbers the groups in turn.
            counts->chosenCount = takesPart(target, target) ? 1 : 0;
        } else {
            for (int i = 0; i < int(context_.groups.catalog.rows.size()); ++i)
                counts->chosenCount += takesPart(target, i) ? 1 : 0;
        }
        processNext(target, 0, 0, counts);
    };
    // When a package manages the program, its own update check is skipped. Otherwise the program
    // is checked first, and a nonzero result ends the operation with empty counts.
    if (ProgramManagedByPackage()) {
        run();
        return;
    }
    programThen(true, [this, counts, run](int result) {
        if (result != 0) {
            end();
            emit groupsProcessed(*counts);
            return;
        }
        run();
    });
}

void UpdateOperations::processNext(int target, int index, int position, std::shared_ptr<UpdateCounts> counts)
{
    const std::vector<TestGroupEntry>& rows = context_.groups.catalog.rows;
    for (int i = index; i < int(rows.size()); ++i) {
        // Rows with an empty GroupID are skipped and do not advance position.
        if (!takesPart(target, i) || rows[std::size_t(i)].GroupID.isEmpty())
            continue;
        ++position;
        const TestGroupEntry& row = rows[std::size_t(i)];
        // Each group's continuation resumes the loop at the next row. A cancel, reported by the
        // step or by the transfers, stops the chain and reports what was done so far.
        const auto next = [this, target, i, position, counts](int status) {
            if (status == TransferStatus::Cancelled || transfers_->isCancelled()) {
                counts->cancelled = true;
                return finishGroups(counts);
            }
            processNext(target, i + 1, position, counts);
        };
        // An installed group not marked up to date is updated, and a row with Installed "0" is
        // installed. Any other row already marked up to date is only counted, without a request to
        // the server.
        if (row.Installed == QLatin1String("1") && row.UpToDate != QLatin1String("1")) {
            // return leaves the loop: the continuation calls processNext again, so only one group
            // is handled at a time.
            return updatesThen(i, position, counts->chosenCount, [counts, next, name = row.GroupName](bool done, int status) {
                if (done) {
                    ++counts->updatedCount;
                    counts->updatedNames << name;
                }
                else if (status == TransferStatus::Ok)
                    ++counts->upToDateCount;
                next(status);
            });
        }
        if (row.Installed == QLatin1String("0")) {
            return installThen(i, position, counts->chosenCount, [counts, next, name = row.GroupName](bool done, int status) {
                if (done) {
                    ++counts->installedCount;
                    counts->installedNames << name;
                }
                else if (status == TransferStatus::NotReady)
                    ++counts->notAvailableCount;
                next(status);
            });
        }
        if (row.UpToDate == QLatin1String("1"))
            ++counts->upToDateCount;
    }
    // Reached once no row is left; the help pages are fetched before the report is shown.
    transfers_->downloadHelpPages([this, counts] { finishGroups(counts); });
}

void UpdateOperations::finishGroups(std::shared_ptr<UpdateCounts> counts)
{
    // The report is built from the counts before the catalog is refreshed and busy_ is cleared.
    const QString report = UpdateReportText(*counts);
    host_.RefreshGroups();
    host_.EndBusy();
    end();
    if (!report.isEmpty())
        host_.inform(report);
    // The program restarts itself with forcestart only when data changed. If startAndQuit reports
    // failure, the user is asked to restart by hand.
    if (counts->installedCount + counts->updatedCount > 0) {
        if (!host_.startAndQuit(QCoreApplication::applicationFilePath(), {QStringLiteral("forcestart")}))
            host_.warn(QStringLiteral("Wingnote could not restart itself. Please close it and start it again to use "
                                      "the new data."));
    }
    // groupsProcessed is emitted last, after any restart attempt.
    emit groupsProcessed(*counts);
}

} // namespace wn
