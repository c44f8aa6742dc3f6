/*
 * Builds the request texts for the update server's script, sends them through HttpFetch, judges
 * the replies, and turns each transfer status into a log line or a user message. Every request is
 * relative to UpdateBaseUrl, which takes the server from the environment, then from the settings,
 * then from the build constant. RunASP turns an error page or an HTML page that arrived as a
 * success into BadReply, and so does DownloadFile for an error page. Both log failures and hand
 * the status back, and the logged request has its group code removed. DownloadHelpPages fetches
 * three pages, each into a side file that replaces the old page only once it checks out.
 * ErrorMessageText words a status for the user.
 */
#include "update/update_protocol.h"
#include "store/app_context.h" // transitional: the run's context until this takes it
#include "util/text.h"

#include "content/generated_files.h"
#include "update/http_fetch.h"
#include "update/transfer_status.h"
#include "update/update_log.h"
#include "util/folders.h"
#include "util/settings_store.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>
#include <cstdio>

#ifndef WINGNOTE_UPDATE_BASE_URL
// Used only when neither the WINGNOTE_UPDATE_URL environment variable nor the settings name a
// server.
#define WINGNOTE_UPDATE_BASE_URL "http://127.0.0.1:8642/"
#endif

namespace wn {

namespace {

using QueryItems = std::initializer_list<std::pair<const char*, QString>>;

// Keys go in as given and values go through PercentEncoded. The first pair follows '?' and each
// later pair follows '&': {{"ver","2.27"}} gives "getupdates.asp?ver=2.27". An empty list gives
// the bare script name.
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

// No reply of the update server comes near this; a longer one is not read on.
constexpr qint64 kReplyLimit = 4096;
// Larger than any group or program a publisher ships; a size above it is a server fault.
constexpr qint64 kLargestAnnouncedSize = 64LL * 1024 * 1024 * 1024;

// A status not listed here, Unexpected among them, appears in the log as "failed".
const char* statusName(int status)
{
    switch (status) {
    case TransferStatus::Ok:
        return "ok";
    case TransferStatus::NoConnection:
        return "no connection";
    case TransferStatus::BadReply:
        return "unusable reply";
    case TransferStatus::Corrupt:
        return "damaged file";
    case TransferStatus::Cancelled:
        return "cancelled";
    case TransferStatus::NotReady:
        return "not offered yet";
    default:
        return "failed";
    }
}

// A request as the log shows it: without the group code it carries.
QString loggedRequest(const QString& requestText)
{
    // The request text is parsed as a relative URL. Every gcode item is removed, so no group code
    // reaches the log, and all other items stay.
    QUrl url(requestText);
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("gcode"));
    url.setQuery(query);
    return url.toString();
}

// A failed transfer, for the log: the server's address without any user name in it.
void logTransferFailure(const char* what, const QString& name, int status, const QString& reason)
{
    // Ok logs nothing. Cancelled is logged at info level. Every other status is a warning with the
    // status word and, when known, the reason.
    if (status == TransferStatus::Ok)
        return;
    // RemoveUserInfo drops any user name and password from the logged address.
    const QString server = QUrl(UpdateBaseUrl()).toString(QUrl::RemoveUserInfo);
    if (status == TransferStatus::Cancelled) {
        qCInfo(lcUpdate, "%s %s from %s: cancelled", what, qUtf8Printable(name), qUtf8Printable(server));
        return;
    }
    qCWarning(lcUpdate, "%s %s from %s failed (%s)%s%s", what, qUtf8Printable(name), qUtf8Printable(server),
              statusName(status), reason.isEmpty() ? "" : ": ", qUtf8Printable(reason));
}

bool looksLikeHtmlPage(const QString& text)
{
    // Matches "<" plus optional spaces and then html, !doctype, body or head, in any case and
    // anywhere in the text. The \b keeps "<header" from counting as "head". The static pattern is
    // compiled once.
    static const QRegularExpression page(QStringLiteral("<\\s*(html|!doctype|body|head)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return page.match(text).hasMatch();
}

} // namespace

QString ProgramVersion()
{
    return QStringLiteral("2.27");
}

// Each source is trimmed, and an empty one falls through to the next, so a blank setting does not
// hide the build constant.
QString UpdateBaseUrl()
{
    // A server named for this run only (the demo start script uses it) wins over the
    // settings, which it must not change.
    QString url = qEnvironmentVariable("WINGNOTE_UPDATE_URL").trimmed();
    if (url.isEmpty())
        url = settingsStore().get(QStringLiteral("Wingnote"), QStringLiteral("Updates"), QStringLiteral("ServerUrl"))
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
    // gid is the decimal group number and gcode is the group code. Both inst and definitions are
    // sent as "1".
    return scriptRequest({{"gid", QString::number(groupId)},
                          {"gcode", groupCode},
                          {"inst", QStringLiteral("1")},
                          {"definitions", QStringLiteral("1")}});
}

QString UpdateRequest(qint64 groupId, const QString& groupCode, const QString& dateOfRelease)
{
    // The release date goes out as lu; its slashes, spaces and colons are encoded with the rest of
    // the value.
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
    // An empty reply counts as failed. Otherwise, any of the four markers found anywhere in the
    // text, in any case, marks the reply as failed, so "<title>Error</title>" matches the first
    // one.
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
    // The whole reply is compared after toLower: "NoData" matches but " nodata" with a space does
    // not. "notready" counts only when groupRequest is true.
    return lower == QLatin1String("nodata") || (groupRequest && lower == QLatin1String("notready"));
}

QStringList ReplyLines(const QString& reply)
{
    // Splits on LF with an optional CR before it. A reply ending in a line end gives a last empty
    // entry: "a\r\nb\r\n" gives "a", "b", "".
    static const QRegularExpression lineEnd(QStringLiteral("\r?\n"));
    return reply.split(lineEnd);
}

bool IsPrivateUrl(const QString& url)
{
    return QUrl(url).scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

QString RunASP(const QString& requestText, int& status, int timeoutMs, QString* why)
{
    // Zero means 30 seconds; any other value is used as given.
    if (timeoutMs == 0)
        timeoutMs = 30000;
    QString reason;
    // The reply is read into memory, since no destination is given, and kept within kReplyLimit
    // bytes.
    const QString reply =
        HttpFetch(UpdateBaseUrl() + requestText, status, QString(), nullptr, 0, 1, 1, timeoutMs, kReplyLimit, &reason);
    // A transport success can still fail. Error-page markers are checked first, then the HTML
    // check, which also supplies a reason for the user.
    if (status == TransferStatus::Ok && IsFailedReply(reply))
        status = TransferStatus::BadReply;
    // A web page where a short plain-text answer belongs: a sign-in page of the network, or
    // a server that is not the update server.
    if (status == TransferStatus::Ok && looksLikeHtmlPage(reply)) {
        status = TransferStatus::BadReply;
        reason = QStringLiteral("The update server sent a web page instead of an answer.");
    }
    // The caller still receives the reply text when the status is a failure.
    logTransferFailure("request", loggedRequest(requestText), status, reason);
    if (why)
        *why = reason;
    return reply;
}

qint64 ParseAnnouncedSize(const QString& text, QString* why)
{
    // Accepts 1 to 15 digits with an optional fraction, padded by whitespace. Fifteen digits stay
    // below 2^53, so the double conversion below keeps every whole number exact.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d{1,15})(\\.\\d*)?\\s*$"));
    const auto match = number.match(text);
    const auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return qint64(-1);
    };
    // The text quoted in the message is cut to 40 characters. Failure returns -1, while "0" is a
    // valid size of 0.
    if (!match.hasMatch())
        return fail(QStringLiteral("The update server gave \"%1\" as the size of the file, which is no size.")
                        .arg(text.left(40)));
    // The trimmed match is rounded half away from zero: "1023.5" gives 1024 and "12." gives 12.
    const qint64 size = qint64(std::llround(match.captured(0).trimmed().toDouble()));
    // The ceiling is 64 GiB, 68,719,476,736 bytes: "68719476737" fails, and the message quotes the
    // integer part.
    if (size > kLargestAnnouncedSize)
        return fail(QStringLiteral("The update server gave %1 bytes as the size of the file, more than any file it "
                                   "should send.")
                        .arg(match.captured(1)));
    return size;
}

int DownloadFile(const QString& fileName, qint64 expectedSize, const QString& destination, ProgressDisplay* progress,
                 int fileNumber, int fileCount, QString* detail)
{
    // Gives pending events a turn before and after the fetch.
    QCoreApplication::processEvents();
    int status = TransferStatus::Ok;
    QString reason;
    // The body is written to destination; head is the text HttpFetch returns. expectedSize and the
    // file number and count feed the progress display, and the body is bounded by
    // transferLimits().fileLimit.
    const QString head = HttpFetch(UpdateBaseUrl() + FileRequest(fileName), status, destination, progress,
                                   expectedSize, fileNumber, fileCount, 30000, transferLimits().fileLimit, &reason);
    QCoreApplication::processEvents();
    // For Unexpected with no known reason, the server's returned text serves as the detail; in
    // every other case the reason does, even when it is empty.
    if (detail)
        *detail = status == TransferStatus::Unexpected && reason.isEmpty() ? head : reason;
    // An error page delivered as a 2xx answer is no file either.
    if (status == TransferStatus::Ok && IsFailedReply(head)) {
        status = TransferStatus::BadReply;
        if (!destination.isEmpty())
            QFile::remove(destination);
    }
    // In the log, an Unexpected answer used as the reason is cut to 200 characters.
    logTransferFailure("download of", fileName, status,
                       status == TransferStatus::Unexpected && reason.isEmpty() ? head.left(200) : reason);
    return status;
}

QString SafeFileName(const QString& name)
{
    // Only '/' is replaced: "A/B 737" becomes "A_B 737". Every other character stays as it is.
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_'));
    return safe;
}

QStringList DownloadedHelpPagePaths()
{
    // Temp folder, then product prefix, then a fixed suffix. The order matches pages[] in
    // DownloadHelpPages, index for index.
    const QString base = folders().tempFolder + QLatin1Char('/') + ProductFilePrefix();
    return {base + QStringLiteral("-HowToUseDL.htm"), base + QStringLiteral("-UpdateHelpDL.htm"),
            base + QStringLiteral("-ChCheckDL.htm")};
}

void DownloadHelpPages()
{
    static const char* const pages[] = {"APP/HowToUse.htm", "APP/UpdateProblem.htm", "APP/CheckrideChecklist.htm"};
    const QStringList targets = DownloadedHelpPagePaths();
    // pages[i] is saved to targets[i]; both lists hold three entries.
    for (int i = 0; i < 3; ++i) {
        // The page that is there stays until the new one has arrived whole and is a page.
        const QString fresh = targets[i] + QStringLiteral(".download");
        int status = TransferStatus::Ok;
        const QString head = HttpFetch(UpdateBaseUrl() + QLatin1String(pages[i]), status, fresh, nullptr, 0, 1, 1,
                                       30000, transferLimits().pageLimit);
        // A page is kept only when the fetch succeeded, no error marker appears, and the text has
        // an HTML tag.
        const bool isPage = status == TransferStatus::Ok && !IsFailedReply(head) && looksLikeHtmlPage(head);
        if (status == TransferStatus::Ok && !isPage)
            qCWarning(lcUpdate, "%s is not used: the server's answer is no web page", pages[i]);
        // The log gets no reason here; only the status word is shown.
        logTransferFailure("download of", QLatin1String(pages[i]), status, {});
        // When the answer is no page or the rename fails, the side file is deleted and the
        // previous page stays in place.
        if (!isPage ||
            std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(targets[i]).constData()) != 0)
            QFile::remove(fresh);
    }
}

// kind chooses the verb and the subject; status then chooses the text.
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
    // Unexpected and NoConnection share the connection advice.
    switch (status) {
    case TransferStatus::Unexpected:
    case TransferStatus::NoConnection: {
        QString text = QStringLiteral(
            "There was an error while attempting to {{WhatDo}} {{Group}}. Make sure you are connected to the "
            "Internet and try again. If the problem persists, our servers may be temporarily down. In that case, "
            "please wait a few hours and try again.");
        // For InstallGroup on group "Alpha" with detail "disk full", this reads "...attempting to
        // install Alpha. ..." followed by a blank line and "(disk full)".
        text.replace(QStringLiteral("{{WhatDo}}"), action).replace(QStringLiteral("{{Group}}"), subject);
        if (!detail.isEmpty())
            text += QStringLiteral("\r\n\r\n(") + detail + QLatin1Char(')');
        return text;
    }
    // For InstallGroup on "Alpha" this reads "...could not install the Alpha."; any detail follows
    // after a space and before the advice.
    case TransferStatus::BadReply: {
        // The server answered: the line works, what came over it does not.
        QString text = QStringLiteral("The update server sent an answer that Wingnote cannot use, so Wingnote could "
                                      "not %1 the %2.")
                           .arg(action, subject);
        if (!detail.isEmpty())
            text += QLatin1Char(' ') + detail;
        return text + QStringLiteral(
                          "\r\n\r\nThe server may be having trouble or be down for maintenance. If so, please wait a "
                          "little while and try again.\r\n\r\n"
                          "If this computer is on a network that asks you to sign in first (in a hotel or at an "
                          "airport, for example), sign in with your web browser and try again.");
    }
    // UpdateGroup and DownloadProgram both get "updating data"; only InstallGroup gets "installing
    // data".
    case TransferStatus::Corrupt:
        return QStringLiteral("Error in ") +
               (kind == ErrorKind::InstallGroup ? QStringLiteral("installing data") : QStringLiteral("updating data")) +
               QStringLiteral(" : The database is corrupted!");
    // Ok, Cancelled, NotReady and any status not listed give an empty text.
    default:
        return {};
    }
}

} // namespace wn
