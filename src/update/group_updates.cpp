#include "update/group_updates.h"
#include "store/app_context.h" // transitional: the run's context until this takes it

#include "content/group_codes.h"
#include "shell/error_report.h"
#include "store/database_ops.h"
#include "store/run_state.h"
#include "update/downloaded_database.h"
#include "update/group_merge.h"
#include "update/self_update.h"
#include "update/transfer_status.h"
#include "update/update_host.h"
#include "update/update_log.h"
#include "update/update_protocol.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/settings_store.h"
#include "util/text.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");
const QString kModule = QStringLiteral("modUpdates");

void storeUpToDate(int row, const QString& value)
{
    runState().catalog.rows[std::size_t(row)].UpToDate = value;
    settingsStore().put(kApp, QStringLiteral("Updates"), QStringLiteral("UpToDate%1").arg(row), value);
}

QString groupsWord(int n, const char* one, const char* many)
{
    return QString::number(n) + QStringLiteral(" test ") + QLatin1String(n == 1 ? one : many);
}

// A file name for a new group that is not taken yet: an existing file is never replaced.
QString freeGroupPath(const QString& folder, const QString& baseName)
{
    QString path = folder + QLatin1Char('/') + baseName + QStringLiteral(".dat");
    for (int n = 2; PathExists(path); ++n)
        path = folder + QLatin1Char('/') + baseName + QStringLiteral(" (%1).dat").arg(n);
    return path;
}

// A reply that is not the three lines every file offer has.
QString shortReplyText(const QString& reply)
{
    return QStringLiteral("Its answer \"%1\" is not the three lines of a file offer.")
        .arg(reply.left(60).simplified());
}

} // namespace

QString UpdatesDatabasePath()
{
    return folders().userFolder + QStringLiteral("/Updates.mdb");
}

QString UpdateReportText(const UpdateCounts& c)
{
    QString partA, partB;
    if (c.updatedCount > 0)
        partA = groupsWord(c.updatedCount, "group was", "groups were") + QStringLiteral(" successfully updated.");
    if (c.upToDateCount > 0)
        AppendWithSeparator(partA,
                            groupsWord(c.upToDateCount, "group was", "groups were") + QStringLiteral(" checked and ") +
                                QLatin1String(c.upToDateCount == 1 ? "it is" : "they are") + QStringLiteral(" up to date."),
                            QStringLiteral("\r\n"));
    if (c.installedCount > 0)
        partB = groupsWord(c.installedCount, "group was", "groups were") + QStringLiteral(" successfully installed.");
    if (c.notAvailableCount > 0)
        AppendWithSeparator(partB,
                            groupsWord(c.notAvailableCount, "group is", "groups are") + QStringLiteral(" not yet available."),
                            QStringLiteral("\r\n"));
    QString body = partA;
    if (!partA.isEmpty() && !partB.isEmpty())
        body += QStringLiteral("\r\n\r\n");
    body += partB;
    QString report;
    if (!body.isEmpty())
        report = QStringLiteral("Number of test groups processed: %1\r\n\r\n").arg(c.chosenCount) + body;
    if (c.installedCount + c.updatedCount > 0)
        report += QStringLiteral("\r\n\r\nAfter you press 'OK', this program will restart so that you can begin using "
                                 "the updated data.");
    report = ReplaceNoCase(report, QStringLiteral("test groups"), QStringLiteral("aircraft"));
    return ReplaceNoCase(report, QStringLiteral("test group"), QStringLiteral("aircraft"));
}

bool InstallGroup(int row, int fileNumber, int fileCount, int& status, UpdateHost& host)
{
    TestGroupEntry& entry = runState().catalog.rows[std::size_t(row)];
    const qint64 gid = qint64(LeadingNumber(entry.GroupID));
    QString detail;
    const QString reply = RunASP(InstallRequest(gid, runState().catalog.GroupCode(gid)), status, 0, &detail);
    if (status >= 1) {
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::InstallGroup, entry.GroupName, detail));
        return false;
    }
    if (IsNoDataReply(reply, true)) {
        qCInfo(lcUpdate, "group %lld is not offered by the server yet", gid);
        entry.Installed = QStringLiteral("-1");
        status = TransferStatus::NotReady;
        return false;
    }
    const QStringList parts = ReplyLines(reply);
    if (parts.size() < 3) {
        status = TransferStatus::BadReply;
        ShowErrorMessage(host,
                         ErrorMessageText(status, ErrorKind::InstallGroup, entry.GroupName, shortReplyText(reply)));
        return false;
    }
    const QString fileName = parts[0];
    const QString releaseDate = parts[1];
    const qint64 size = ParseAnnouncedSize(parts[2], &detail);
    if (size < 0) {
        status = TransferStatus::BadReply;
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::InstallGroup, entry.GroupName, detail));
        return false;
    }

    // The download lands under a name the catalog does not read, and becomes a group file
    // only once it opens as the group that was asked for.
    const QString dataFolder = folders().dataFolder;
    CreateFolderPath(dataFolder);
    const QString baseName = SafeFileName(entry.GroupName);
    const QString partial = dataFolder + QStringLiteral("/.") + baseName + QStringLiteral(".download");
    status = DownloadFile(fileName, size, partial, host.progressDisplay(), fileNumber, fileCount, &detail);
    if (status == TransferStatus::Ok && !CheckDownloadedDatabase(partial, true, gid, &detail))
        status = TransferStatus::Corrupt;
    if (status != TransferStatus::Ok) {
        DeleteFileQuiet(partial);
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::InstallGroup, entry.GroupName, detail));
        return false;
    }
    const QString target = freeGroupPath(dataFolder, baseName);
    if (!QFile::rename(partial, target)) {
        qCWarning(lcUpdate, "%s cannot be renamed to %s", qUtf8Printable(partial), qUtf8Printable(target));
        DeleteFileQuiet(partial);
        status = TransferStatus::Unexpected;
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::InstallGroup, entry.GroupName,
                                   QStringLiteral("Cannot create %1").arg(target)));
        return false;
    }
    qCInfo(lcUpdate, "group %lld installed as %s", gid, qUtf8Printable(target));
    entry.Installed = QStringLiteral("1");
    entry.DatabasePath = target;
    entry.DateOfRelease = releaseDate;
    QCoreApplication::processEvents();
    CompactDB(target, true);
    host.showRowInstalled(row);
    storeUpToDate(row, QStringLiteral("1"));
    QCoreApplication::processEvents();
    return true;
}

bool GetUpdates(int row, int fileNumber, int fileCount, int& status, UpdateHost& host)
{
    TestGroupEntry& entry = runState().catalog.rows[std::size_t(row)];
    const qint64 gid = qint64(LeadingNumber(entry.GroupID));
    const QString groupPath = entry.DatabasePath;
    const QString updatesPath = UpdatesDatabasePath();
    status = TransferStatus::Ok;

    // The user's own file: when it does not open it is left alone, and reported.
    {
        QString why;
        if (!OpenProtected(groupPath, &why)) {
            status = TransferStatus::Unexpected;
            host.warn(ErrorReportText(3044, QStringLiteral("The file %1 does not open (%2). It was left as it is")
                                                .arg(groupPath, why),
                                      20, QStringLiteral("GetUpdates"), kModule, false));
            return false;
        }
    }
    QString detail;
    const QString reply = RunASP(UpdateRequest(gid, runState().catalog.GroupCode(gid), entry.DateOfRelease), status, 0, &detail);
    if (status >= 1) {
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::UpdateGroup, entry.GroupName, detail));
        return false;
    }
    if (IsNoDataReply(reply, true)) {
        qCInfo(lcUpdate, "%s is up to date", qUtf8Printable(groupPath));
        host.showRowUpToDate(row);
        QCoreApplication::processEvents();
        storeUpToDate(row, QStringLiteral("1"));
        status = TransferStatus::Ok;
        return false;
    }
    const QStringList parts = ReplyLines(reply);
    if (parts.size() < 3) {
        status = TransferStatus::BadReply;
        ShowErrorMessage(host,
                         ErrorMessageText(status, ErrorKind::UpdateGroup, entry.GroupName, shortReplyText(reply)));
        return false;
    }
    const QString fileName = parts[0];
    // A size that is no number disables the size check (the file is still checked whole,
    // and bounded by the file limit); a number that is no size is refused.
    qint64 size = ParseAnnouncedSize(parts[2], &detail);
    if (size < 0 && LeadingNumber(parts[2]) != 0) {
        status = TransferStatus::BadReply;
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::UpdateGroup, entry.GroupName, detail));
        return false;
    }
    size = std::max<qint64>(size, 0);
    storeUpToDate(row, QStringLiteral("0"));
    QCoreApplication::processEvents();

    status = DownloadFile(fileName, size, updatesPath, host.progressDisplay(), fileNumber, fileCount, &detail);
    if (status == TransferStatus::Ok && !CheckDownloadedDatabase(updatesPath, false, gid, &detail))
        status = TransferStatus::Corrupt;
    bool merged = false;
    if (status != TransferStatus::Ok) {
        ShowErrorMessage(host, ErrorMessageText(status, ErrorKind::UpdateGroup, entry.GroupName, detail));
    } else {
        MergeError error;
        {
            QString why;
            DatabasePtr db = OpenProtected(groupPath, &why);
            if (!db)
                error = {QStringLiteral("GetUpdates"), 110, why};
            else
                merged = GroupMerge(*db).Merge(updatesPath, &error);
        }
        if (!merged) {
            status = TransferStatus::Unexpected;
            // A refused update is the publisher's fault, not a failure of this program.
            const QString report =
                error.refused
                    ? QStringLiteral("The update %1 that the server sent for %2 cannot be used: %3.")
                          .arg(fileName, entry.GroupName, error.description)
                    : ErrorReportText(5, error.description, error.line, error.procedure, kModule, false);
            host.warn(report + QStringLiteral("\r\n\r\nNothing was changed in %1.").arg(entry.GroupName));
        } else {
            // The server may now drop the file; whether it hears of it does not matter.
            int ignored = 0;
            RunASP(DeleteNotice(fileName), ignored, 3000);
            CompactDB(groupPath, true);
            storeUpToDate(row, QStringLiteral("1"));
            host.showRowUpToDate(row);
            QCoreApplication::processEvents();
        }
    }
    DeleteFileQuiet(updatesPath);
    return merged;
}

UpdateCounts ProcessGroups(int target, UpdateHost& host)
{
    UpdateCounts counts;
    if (!host.askYesNo(QStringLiteral("Do you want to check for, download, and install available updates now?")))
        return counts;
    if (!ProgramManagedByPackage() && UpdateEXE(true, host) != 0)
        return counts;
    host.BeginBusy();

    std::vector<TestGroupEntry>& rows = runState().catalog.rows;
    const auto takesPart = [&](int i) {
        if (i == target)
            return true;
        return target == -1 && host.isRowTicked(i) && rows[std::size_t(i)].Available == QLatin1String("1");
    };
    if (target >= 0) {
        counts.chosenCount = 1;
    } else {
        for (int i = 0; i < int(rows.size()); ++i)
            counts.chosenCount += takesPart(i) ? 1 : 0;
    }

    int position = 0;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (!takesPart(i) || rows[std::size_t(i)].GroupID.isEmpty())
            continue;
        ++position;
        const TestGroupEntry& row = rows[std::size_t(i)];
        int status = TransferStatus::Ok;
        bool ran = false;
        if (row.Installed == QLatin1String("1") && row.UpToDate != QLatin1String("1")) {
            ran = true;
            if (GetUpdates(i, position, counts.chosenCount, status, host))
                ++counts.updatedCount;
            else if (status == TransferStatus::Ok)
                ++counts.upToDateCount;
        } else if (row.Installed == QLatin1String("0")) {
            ran = true;
            if (InstallGroup(i, position, counts.chosenCount, status, host))
                ++counts.installedCount;
            else if (status == TransferStatus::NotReady)
                ++counts.notAvailableCount;
        } else if (row.UpToDate == QLatin1String("1")) {
            ++counts.upToDateCount;
        }
        if (ran) {
            QCoreApplication::processEvents();
            if (status == TransferStatus::Cancelled) {
                counts.cancelled = true;
                break;
            }
        }
    }
    if (!counts.cancelled)
        DownloadHelpPages();

    const QString report = UpdateReportText(counts);
    host.RefreshGroups();
    host.EndBusy();
    if (!report.isEmpty())
        host.inform(report);
    if (counts.installedCount + counts.updatedCount > 0) {
        if (!host.startAndQuit(QCoreApplication::applicationFilePath(), {QStringLiteral("forcestart")}))
            host.warn(QStringLiteral("Wingnote could not restart itself. Please close it and start it again to use "
                                     "the new data."));
    }
    return counts;
}

} // namespace wn
