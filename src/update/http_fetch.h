#pragma once
#include <QString>

namespace wn {

class ProgressDisplay;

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
// time-out is 2 * timeoutMs (timeoutMs 0: one hour). Pending events are processed while
// the body streams, so the screen repaints and Cancel (CancelRequested) works.
QString HttpFetch(const QString& url, int& status, const QString& destinationPath, ProgressDisplay* progress,
                  qint64 expectedSize, int fileNumber, int fileCount, int timeoutMs);

// The receive time-out HttpFetch sets for a caller's time-out value.
int ReceiveTimeoutFor(int timeoutMs);

} // namespace wn
