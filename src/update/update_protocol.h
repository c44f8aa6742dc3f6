#pragma once
#include "update/http_fetch.h"
#include "update/update_context.h"
#include "util/result.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace wn {

class ProgressDisplay;
class SettingsStore;

// The program's own version, offered to the server with "ver=" and shown on the screen.
QString ProgramVersion();

// The folder URL of the update server's script, ending in "/". A build constant; the
// settings store (application "Wingnote", section "Updates", key "ServerUrl") may name
// another server, for a publisher's own server or a test.
QString UpdateBaseUrl(const SettingsStore& settings);

// Request texts relative to UpdateBaseUrl. Every value is percent-encoded: a release date
// such as "11/20/2026 10:00:00 AM" travels intact.
QString VersionRequest();
QString InstallRequest(qint64 groupId, const QString& groupCode);
QString UpdateRequest(qint64 groupId, const QString& groupCode, const QString& dateOfRelease);
QString FileRequest(const QString& fileName);
QString DeleteNotice(const QString& fileName);

// An empty reply or one of the server's error pages.
bool IsFailedReply(const QString& text);
// A reply that says there is nothing to fetch ("nodata", and for groups "notready").
bool IsNoDataReply(const QString& reply, bool groupRequest);
// The lines of a reply (CR LF; a bare LF is accepted as well).
QStringList ReplyLines(const QString& reply);

// True for an address whose traffic others on the network cannot read or change (https).
bool IsPrivateUrl(const QString& url);

// The size a reply announces (whole bytes; a fraction is rounded, like the first release
// did); the error names the fault when the text is no size or an absurd one.
Result<qint64> ParseAnnouncedSize(const QString& text);

// The group name as a file name: "/" cannot be part of one.
QString SafeFileName(const QString& name);

// The downloaded help pages in the temp folder (how-to-use, update help, checklist).
QStringList DownloadedHelpPagePaths(const QString& tempFolder);

// A reply of the update server to a request: its text, and a TransferStatus (an error page
// is status 3, and so is an answer no request of ours has: an HTML page, or more text than
// any reply). reason says why it failed when that is known.
struct ServerReply
{
    int status = 0;
    QString text;
    QString reason;
};

// The requests of one update operation, one at a time, against the server the settings
// name. Each call starts a transfer and calls back with its outcome from the event loop;
// cancel() ends the running transfer (its callback sees status 5) and every later one.
class UpdateTransfers : public QObject
{
    Q_OBJECT
public:
    explicit UpdateTransfers(const UpdateContext& context, QObject* parent = nullptr);

    // Asks the server (timeoutMs 0 means 30,000).
    void ask(const QString& requestText, int timeoutMs, std::function<void(const ServerReply&)> then);
    // Fetches a file the server named into destination, with progress. then receives a
    // TransferStatus and the reason of a failure when it is known (a full disk, a flood, a
    // stall). Without an expected size the body is bounded by the file limit.
    void download(const QString& fileName, qint64 expectedSize, const QString& destination, ProgressDisplay* progress,
                  int fileNumber, int fileCount, std::function<void(int status, const QString& detail)> then);
    // Fetches the three help pages; a page that fails, or is not a page, keeps the file that
    // was there: each lands under a temporary name beside it and replaces it only once checked.
    void downloadHelpPages(std::function<void()> then);

    void cancel();
    bool isCancelled() const { return cancelled_; }

signals:
    // The running download's progress: received bytes of total (0: not known).
    void progress(qint64 received, qint64 total);

private:
    // reportsProgress: the transfer's progress is the operation's (a download the user waits for).
    void fetch(FetchRequest request, ProgressDisplay* display, bool reportsProgress,
               std::function<void(const FetchResult&)> then);
    void helpPage(int index, std::function<void()> then);

    UpdateContext context_;
    QPointer<HttpFetchJob> current_;
    bool cancelled_ = false;
};

enum class ErrorKind { UpdateGroup = 0, InstallGroup = 1, DownloadProgram = 2 };
// The message for a failed step, "" when the status needs none (0, 5, 6). detail, when
// given, is appended for statuses 1 to 3, so that a full disk or a stall is named as such.
// Status 3 says that the server's answer could not be used: the connection worked.
QString ErrorMessageText(int status, ErrorKind kind, const QString& groupName, const QString& detail = {});

} // namespace wn
