#pragma once
#include "util/result.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace wn {

class ProgressDisplay;

// The bounds every transfer keeps. One set for the program; tests shorten the times and
// shrink the sizes so that a stalled or flooding server is caught in a second.
struct TransferLimits
{
    int stallMs = 30000;              // no byte for this long ends a transfer
    int graceMs = 60000;              // the first minute is free of the speed rule; after it
    qint64 minBytesPerSecond = 20000; // the body must come at least this fast on average
    qint64 sizeMargin = 64 * 1024;    // read this far beyond an announced size, then stop
    qint64 fileLimit = 512LL * 1024 * 1024; // a file whose size was not announced
    qint64 pageLimit = 16LL * 1024 * 1024;  // a help page
    // Free bytes in a folder (empty: asked of the file system).
    std::function<qint64(const QString& folder)> freeSpace;
};
TransferLimits& transferLimits();

// One GET: what to fetch, where the body goes and the bounds it must keep.
struct FetchRequest
{
    QString url;             // http:// or https://
    QString destinationPath; // empty: the body is only read for its head
    qint64 expectedSize = 0; // > 0: checked against the body's length, and the progress total
    int fileNumber = 1;      // for the progress line ("File 2 of 3")
    int fileCount = 1;
    int timeoutMs = 0;       // the caller's time-out; the receive time-out is twice it (0: one hour)
    qint64 maxBytes = 0;     // the most the body may be when no size is expected (0: no bound)
};

// What a fetch ended with. status is a TransferStatus; head is the first 4,096 bytes of the
// body as text (also of an error page, which callers judge by its text); reason, when known,
// says in words a user can read why the fetch failed. For status 1 (Unexpected) without a
// reason, head holds the description of the failure.
struct FetchResult
{
    int status = 0;
    QString head;
    QString reason;

    bool ok() const { return status == 0; }
    // The head, or the failure with its reason and the status as the code.
    Result<QString> body() const;
};

// The program's one HTTP transfer: GETs a url and streams the body into the destination,
// without blocking the thread it runs on. start() begins it; finished() comes exactly once,
// also for a request that never went out (from the event loop, never from within start()).
//
// The destination is written under a temporary name and only replaces the file when the
// whole body arrived with a 2xx answer and the expected size, so a failed, short or
// cancelled download never leaves a partial file behind, and an existing file stays as it
// was. Reading stops, and the fetch fails, once the body grows beyond expectedSize plus a
// small margin, or beyond maxBytes when no size is expected; a body that comes too slowly
// fails too, and a download that would not fit on the disk is not started. Redirects are
// followed only within the same host (and from http to https of it).
class HttpFetchJob : public QObject
{
    Q_OBJECT
public:
    explicit HttpFetchJob(FetchRequest request, QObject* parent = nullptr);
    ~HttpFetchJob() override;

    // Shows the progress on display too (may be null), at most every 40 ms.
    void setProgressDisplay(ProgressDisplay* display) { display_ = display; }
    void start();
    // Ends the transfer; finished() follows with status Cancelled.
    void cancel();
    bool isRunning() const;
    const FetchRequest& request() const { return request_; }

signals:
    // received bytes of total (0: the total is not known).
    void progress(qint64 received, qint64 total);
    void finished(const wn::FetchResult& result);

private:
    struct State;
    void finish(FetchResult result);
    void onFinished();

    FetchRequest request_;
    ProgressDisplay* display_ = nullptr;
    std::unique_ptr<State> state_;
    bool done_ = false;
};

// The receive time-out a fetch sets for a caller's time-out value.
int ReceiveTimeoutFor(int timeoutMs);

// A byte count for messages: "512 bytes", "80.0 KB", "2.0 GB".
QString ByteCountText(qint64 bytes);

} // namespace wn

Q_DECLARE_METATYPE(wn::FetchResult)
