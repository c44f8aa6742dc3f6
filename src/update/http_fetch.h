#pragma once
#include <QString>

#include <functional>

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

// The program's one HTTP routine: GETs url (http:// or https://), streams the body into
// destinationPath and returns the first 4,096 bytes of the body as text.
//
// status receives a TransferStatus. The destination is written under a temporary name and
// only replaces the file when the whole body arrived with a 2xx answer and the expected
// size, so a failed, short or cancelled download never leaves a partial file behind, and
// an existing file stays as it was. With an empty destinationPath the body is only read
// for its head.
//
// progress may be null. expectedSize > 0 is checked against the body's length; it is also
// the progress total (else the Content-Length header; neither: a busy bar). The receive
// time-out (no byte for that long) is 2 * timeoutMs (timeoutMs 0: one hour), at most the
// stall time of transferLimits(). Pending events are processed while the body streams, so
// the screen repaints and Cancel (CancelRequested) works.
//
// Reading stops, and the fetch fails, once the body grows beyond expectedSize plus a small
// margin, or beyond maxBytes when no size is expected (0: no bound); a body that comes
// too slowly fails too, and a download that would not fit on the disk is not started.
// Redirects are followed only within the same host (and from http to https of it). why,
// when given, receives the reason of such a failure in words a user can read.
QString HttpFetch(const QString& url, int& status, const QString& destinationPath, ProgressDisplay* progress,
                  qint64 expectedSize, int fileNumber, int fileCount, int timeoutMs, qint64 maxBytes = 0,
                  QString* why = nullptr);

// The receive time-out HttpFetch sets for a caller's time-out value.
int ReceiveTimeoutFor(int timeoutMs);

// A byte count for messages: "512 bytes", "80.0 KB", "2.0 GB".
QString ByteCountText(qint64 bytes);

} // namespace wn
