#pragma once
#include <QString>
#include <QStringList>

namespace wn {

class ProgressDisplay;

// The program's own version, offered to the server with "ver=" and shown on the screen.
QString ProgramVersion();

// The folder URL of the update server's script, ending in "/". A build constant; the
// settings store (application "Wingnote", section "Updates", key "ServerUrl") may name
// another server, for a publisher's own server or a test.
QString UpdateBaseUrl();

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

// Asks the server; returns its reply text and a TransferStatus (an error page is status 3,
// and so is an answer no request of ours has: an HTML page, or more text than any reply).
// timeoutMs 0 means 30,000. why receives the reason of a failure when it is known.
QString RunASP(const QString& requestText, int& status, int timeoutMs = 0, QString* why = nullptr);

// The size a reply announces (whole bytes; a fraction is rounded, like the first release
// did), or -1 when the text is no size or an absurd one. why names the fault.
qint64 ParseAnnouncedSize(const QString& text, QString* why = nullptr);

// Fetches a file the server named into destination, with progress. Returns a
// TransferStatus; detail receives the reason of a failure when it is known (a full disk,
// a flood, a stall). Without an expected size the body is bounded by the file limit.
int DownloadFile(const QString& fileName, qint64 expectedSize, const QString& destination,
                 ProgressDisplay* progress, int fileNumber, int fileCount, QString* detail = nullptr);

// The group name as a file name: "/" cannot be part of one.
QString SafeFileName(const QString& name);

// The downloaded help pages in TempFolder (how-to-use, update help, checklist).
QStringList DownloadedHelpPagePaths();
// Fetches the three help pages; a page that fails, or is not a page, keeps the file that
// was there: each lands under a temporary name beside it and replaces it only once checked.
void DownloadHelpPages();

enum class ErrorKind { UpdateGroup = 0, InstallGroup = 1, DownloadProgram = 2 };
// The message for a failed step, "" when the status needs none (0, 5, 6). detail, when
// given, is appended for statuses 1 to 3, so that a full disk or a stall is named as such.
// Status 3 says that the server's answer could not be used: the connection worked.
QString ErrorMessageText(int status, ErrorKind kind, const QString& groupName, const QString& detail = {});

} // namespace wn
