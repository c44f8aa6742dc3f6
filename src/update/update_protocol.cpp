#include "update/update_protocol.h"
#include "util/text.h"

#include "content/generated_files.h"
#include "update/http_fetch.h"
#include "update/transfer_status.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#ifndef WINGNOTE_UPDATE_BASE_URL
#define WINGNOTE_UPDATE_BASE_URL "http://127.0.0.1:8642/"
#endif

namespace wn {

namespace {

using QueryItems = std::initializer_list<std::pair<const char*, QString>>;

QString scriptRequest(QueryItems items)
{
    QString text = QStringLiteral("getupdates.asp");
    QChar separator = QLatin1Char('?');
    for (const auto& [key, value] : items) {
        text += separator + QLatin1String(key) + QLatin1Char('=') + PercentEncoded(value);
        separator = QLatin1Char('&');
    }
    return text;
}

} // namespace

QString ProgramVersion()
{
    return QStringLiteral("2.27");
}

QString UpdateBaseUrl()
{
    // A server named for this run only (the demo start script uses it) wins over the
    // settings, which it must not change.
    QString url = qEnvironmentVariable("WINGNOTE_UPDATE_URL").trimmed();
    if (url.isEmpty())
        url = SettingsStore::get(QStringLiteral("Wingnote"), QStringLiteral("Updates"), QStringLiteral("ServerUrl"))
                  .trimmed();
    if (url.isEmpty())
        url = QStringLiteral(WINGNOTE_UPDATE_BASE_URL);
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

QString VersionRequest()
{
    return scriptRequest({{"ver", ProgramVersion()}});
}

QString InstallRequest(qint64 groupId, const QString& groupCode)
{
    return scriptRequest({{"gid", QString::number(groupId)},
                          {"gcode", groupCode},
                          {"inst", QStringLiteral("1")},
                          {"definitions", QStringLiteral("1")}});
}

QString UpdateRequest(qint64 groupId, const QString& groupCode, const QString& dateOfRelease)
{
    return scriptRequest({{"gid", QString::number(groupId)},
                          {"gcode", groupCode},
                          {"lu", dateOfRelease},
                          {"definitions", QStringLiteral("1")}});
}

QString FileRequest(const QString& fileName)
{
    return scriptRequest({{"filename", fileName}});
}

QString DeleteNotice(const QString& fileName)
{
    return scriptRequest({{"del", fileName}});
}

bool IsFailedReply(const QString& text)
{
    if (text.isEmpty())
        return true;
    static const char* const markers[] = {"<TITLE>ERROR</TITLE>", "Could not find file", "SERVICE UNAVAILABLE",
                                          "<TITLE>THE PAGE CANNOT BE FOUND</TITLE>"};
    for (const char* marker : markers) {
        if (text.contains(QLatin1String(marker), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool IsNoDataReply(const QString& reply, bool groupRequest)
{
    const QString lower = reply.toLower();
    return lower == QLatin1String("nodata") || (groupRequest && lower == QLatin1String("notready"));
}

QStringList ReplyLines(const QString& reply)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    return reply.split(lineEnd);
}

QString RunASP(const QString& requestText, int& status, int timeoutMs)
{
    if (timeoutMs == 0)
        timeoutMs = 30000;
    const QString reply = HttpFetch(UpdateBaseUrl() + requestText, status, QString(), nullptr, 0, 1, 1, timeoutMs);
    if (status == TransferStatus::Ok && IsFailedReply(reply))
        status = TransferStatus::BadReply;
    return reply;
}

int DownloadFile(const QString& fileName, qint64 expectedSize, const QString& destination, ProgressDisplay* progress,
                 int fileNumber, int fileCount, QString* detail)
{
    QCoreApplication::processEvents();
    int status = TransferStatus::Ok;
    const QString head = HttpFetch(UpdateBaseUrl() + FileRequest(fileName), status, destination, progress,
                                   expectedSize, fileNumber, fileCount, 30000);
    QCoreApplication::processEvents();
    if (status == TransferStatus::Unexpected && detail)
        *detail = head;
    // An error page delivered as a 2xx answer is no file either.
    if (status == TransferStatus::Ok && IsFailedReply(head)) {
        status = TransferStatus::BadReply;
        if (!destination.isEmpty())
            QFile::remove(destination);
    }
    return status;
}

QString SafeFileName(const QString& name)
{
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    return safe;
}

QStringList DownloadedHelpPagePaths()
{
    const QString base = folders().tempFolder + QLatin1Char('/') + ProductFilePrefix();
    return {base + QStringLiteral("-HowToUseDL.htm"), base + QStringLiteral("-UpdateHelpDL.htm"),
            base + QStringLiteral("-ChCheckDL.htm")};
}

void DownloadHelpPages()
{
    static const char* const pages[] = {"APP/HowToUse.htm", "APP/UpdateProblem.htm", "APP/CheckrideChecklist.htm"};
    const QStringList targets = DownloadedHelpPagePaths();
    for (int i = 0; i < 3; ++i) {
        int status = TransferStatus::Ok;
        const QString head =
            HttpFetch(UpdateBaseUrl() + QLatin1String(pages[i]), status, targets[i], nullptr, 0, 1, 1, 30000);
        // The fetch replaced the page already; an error page that came as a 2xx answer is
        // taken away again, so the built-in page is shown instead.
        if (status == TransferStatus::Ok && IsFailedReply(head))
            QFile::remove(targets[i]);
    }
}

QString ErrorMessageText(int status, ErrorKind kind, const QString& groupName, const QString& detail)
{
    QString action, subject;
    switch (kind) {
    case ErrorKind::UpdateGroup:
        action = QStringLiteral("update");
        subject = groupName;
        break;
    case ErrorKind::InstallGroup:
        action = QStringLiteral("install");
        subject = groupName;
        break;
    case ErrorKind::DownloadProgram:
        action = QStringLiteral("download");
        subject = QStringLiteral("latest version of this program");
        break;
    }
    switch (status) {
    case TransferStatus::Unexpected:
    case TransferStatus::NoConnection: {
        QString text = QStringLiteral(
            "There was an error while attempting to {{WhatDo}} {{Group}}. Make sure you are connected to the "
            "Internet and try again. If the problem persists, our servers may be temporarily down. In that case, "
            "please wait a few hours and try again.");
        text.replace(QStringLiteral("{{WhatDo}}"), action).replace(QStringLiteral("{{Group}}"), subject);
        if (status == TransferStatus::Unexpected && !detail.isEmpty())
            text += QStringLiteral("\r\n\r\n(") + detail + QLatin1Char(')');
        return text;
    }
    case TransferStatus::BadReply:
        return QStringLiteral(
            "Uh-oh.. I can't seem to be able to connect to the server at this time.  Please make sure you are "
            "connected to the Internet and try again.\r\n\r\n"
            "Our servers may be temporarily down for maintenance. If so, please wait a little while and try "
            "again.\r\n\r\n"
            "Security software on this computer (a firewall or an anti-virus program) may also be preventing "
            "Wingnote from connecting. It can usually be told to allow Wingnote to connect to the Internet.");
    case TransferStatus::Corrupt:
        return QStringLiteral("Error in ") +
               (kind == ErrorKind::InstallGroup ? QStringLiteral("installing data") : QStringLiteral("updating data")) +
               QStringLiteral(" : The database is corrupted!");
    default:
        return {};
    }
}

} // namespace wn
