#include "update/http_fetch.h"

#include "update/progress_display.h"
#include "update/transfer_status.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QCursor>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace wn {

namespace {

constexpr qint64 kHeadLength = 4096;
constexpr qint64 kWriteThreshold = 1048575;
// Bounds what the network layer keeps in memory when the disk is slower than the line;
// smaller buffers stall the transfer between reads.
constexpr qint64 kSocketBuffer = 4 * 1024 * 1024;
// The screen is updated at most this often; the bytes are handled as they come.
constexpr qint64 kProgressIntervalMs = 40;

class BusyCursor
{
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            active_ = true;
        }
    }
    ~BusyCursor()
    {
        if (active_)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool active_ = false;
};

// The state of one fetch while its reply streams in.
struct Fetch
{
    QNetworkReply* reply = nullptr;
    QSaveFile* file = nullptr;
    ProgressDisplay* progress = nullptr;
    QByteArray head;
    QByteArray buffer;
    qint64 count = 0;
    double total = 0;
    bool totalKnown = false;
    int fileNumber = 1;
    int fileCount = 1;
    bool cancelled = false;
    QString writeError;
    QElapsedTimer sinceProgress;
    // The most the body may grow to (0: no bound) and what a larger body means.
    qint64 limit = 0;
    QString limitReason;
    // Why the fetch was stopped, and the status that stands for it.
    QString stopReason;
    int stopStatus = TransferStatus::Ok;
    int redirects = 0;

    void stop(int statusForIt, const QString& reason)
    {
        if (stopStatus != TransferStatus::Ok)
            return;
        stopStatus = statusForIt;
        stopReason = reason;
        reply->abort();
    }

    void showProgress(bool force)
    {
        if (!progress || (!force && sinceProgress.isValid() && sinceProgress.elapsed() < kProgressIntervalMs))
            return;
        sinceProgress.start();
        if (!totalKnown) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > 0) {
                total = double(length.toLongLong());
                totalKnown = true;
            }
        }
        progress->setFraction(totalKnown ? double(count) / total : -1.0);
        progress->setText(ProgressText(double(count), totalKnown ? total : 0.0, fileNumber, fileCount));
    }

    bool flush()
    {
        if (!file || buffer.isEmpty())
            return true;
        if (file->write(buffer) != buffer.size()) {
            writeError = file->errorString();
            return false;
        }
        buffer.clear();
        return true;
    }

    void readAvailable()
    {
        if (!writeError.isEmpty() || cancelled || stopStatus != TransferStatus::Ok)
            return;
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(1024 * 1024);
            if (chunk.isEmpty())
                break;
            if (limit > 0 && count + chunk.size() > limit) {
                stop(TransferStatus::BadReply, limitReason);
                return;
            }
            if (head.size() < kHeadLength)
                head += chunk.left(kHeadLength - head.size());
            count += chunk.size();
            if (file) {
                buffer += chunk;
                if (buffer.size() > kWriteThreshold && !flush()) {
                    reply->abort();
                    return;
                }
            }
        }
        showProgress(false);
    }
};

qint64 freeSpaceFor(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const TransferLimits& limits = transferLimits();
    if (limits.freeSpace)
        return limits.freeSpace(folder);
    const QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

QString noSpaceText(const QString& path, qint64 needed, qint64 free)
{
    return QStringLiteral("There is not enough free disk space in %1 for this download: %2 needed, %3 free.")
        .arg(QFileInfo(path).absolutePath(), ByteCountText(needed), ByteCountText(free));
}

// A redirect stays with the server that was asked: the same host, scheme and port, or the
// same host over https when it was asked over http.
bool isAllowedRedirect(const QUrl& from, const QUrl& to)
{
    if (to.host().compare(from.host(), Qt::CaseInsensitive) != 0 || to.host().isEmpty())
        return false;
    const QString fromScheme = from.scheme().toLower(), toScheme = to.scheme().toLower();
    if (fromScheme == QLatin1String("http") && toScheme == QLatin1String("https"))
        return true;
    const int defaultPort = fromScheme == QLatin1String("https") ? 443 : 80;
    return fromScheme == toScheme && from.port(defaultPort) == to.port(defaultPort);
}

} // namespace

TransferLimits& transferLimits()
{
    static TransferLimits limits;
    return limits;
}

int ReceiveTimeoutFor(int timeoutMs)
{
    return timeoutMs == 0 ? 3600000 : 2 * timeoutMs;
}

QString ByteCountText(qint64 bytes)
{
    if (bytes < 10 * 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 10LL * 1024 * 1024)
        return QStringLiteral("%1 KB").arg(double(bytes) / 1024, 0, 'f', 1);
    if (bytes < 10LL * 1024 * 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / (1024.0 * 1024 * 1024), 0, 'f', 1);
}

QString HttpFetch(const QString& url, int& status, const QString& destinationPath, ProgressDisplay* progress,
                  qint64 expectedSize, int fileNumber, int fileCount, int timeoutMs, qint64 maxBytes, QString* why)
{
    BusyCursor busy;
    CancelRequested() = false;
    status = TransferStatus::Ok;
    if (why)
        why->clear();
    const TransferLimits& limits = transferLimits();

    // The scheme is kept as given: an https:// server is spoken to over TLS.
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        status = TransferStatus::NoConnection;
        return {};
    }

    // A download that cannot fit is not begun: a full disk helps nobody.
    if (!destinationPath.isEmpty() && expectedSize > 0) {
        const qint64 free = freeSpaceFor(destinationPath);
        if (free >= 0 && free < expectedSize) {
            status = TransferStatus::Unexpected;
            const QString text = noSpaceText(destinationPath, expectedSize, free);
            if (why)
                *why = text;
            return text;
        }
    }

    QSaveFile file(destinationPath);
    Fetch fetch;
    if (expectedSize > 0) {
        fetch.limit = expectedSize + limits.sizeMargin;
        fetch.limitReason =
            QStringLiteral("The update server sent more than the %1 it announced.").arg(ByteCountText(expectedSize));
    } else if (maxBytes > 0) {
        fetch.limit = maxBytes;
        fetch.limitReason =
            QStringLiteral("The update server sent more than %1, the most Wingnote takes for this request.")
                .arg(ByteCountText(maxBytes));
    }
    if (!destinationPath.isEmpty()) {
        if (!file.open(QIODevice::WriteOnly)) {
            status = TransferStatus::Unexpected;
            return QStringLiteral("Cannot write %1: %2").arg(destinationPath, file.errorString());
        }
        fetch.file = &file;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Internet Explorer"));
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);

    QNetworkReply* reply = manager.get(request);
    reply->setReadBufferSize(kSocketBuffer);
    fetch.reply = reply;
    fetch.progress = progress;
    fetch.fileNumber = fileNumber;
    fetch.fileCount = fileCount;
    if (expectedSize > 0) {
        fetch.total = double(expectedSize);
        fetch.totalKnown = true;
    }
    if (progress) {
        progress->setFraction(fetch.totalKnown ? 0.0 : -1.0);
    }

    QEventLoop loop;
    // No byte for this long ends the transfer; every byte starts the wait anew.
    const int stallMs = std::min(ReceiveTimeoutFor(timeoutMs), limits.stallMs);
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(stallMs);
    QObject::connect(&stall, &QTimer::timeout, &loop, [&fetch, stallMs] {
        fetch.stop(TransferStatus::NoConnection, QStringLiteral("No data came from the update server for %1 seconds.")
                                                     .arg(stallMs / 1000.0, 0, 'g', 3));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&fetch, &stall] {
        stall.start();
        fetch.readAvailable();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        stall.start();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 announced = length.isValid() ? length.toLongLong() : -1;
        if (announced < 0 || reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
            return;
        if (fetch.limit > 0 && announced > fetch.limit) {
            fetch.stop(TransferStatus::BadReply, fetch.limitReason);
            return;
        }
        if (fetch.file && expectedSize <= 0) {
            const qint64 free = freeSpaceFor(destinationPath);
            if (free >= 0 && free < announced)
                fetch.stop(TransferStatus::Unexpected, noSpaceText(destinationPath, announced, free));
        }
    });
    // Only the update server itself may answer: a redirect elsewhere is refused.
    QUrl asked = target;
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&fetch, &asked, reply](const QUrl& to) {
        if (!isAllowedRedirect(asked, to)) {
            fetch.stop(TransferStatus::BadReply,
                       QStringLiteral("The update server sent the request on to %1; Wingnote takes answers only from "
                                      "the update server itself (%2).")
                           .arg(to.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toDisplayString(),
                                asked.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toDisplayString()));
            return;
        }
        asked = to;
        ++fetch.redirects;
        emit reply->redirectAllowed();
    });
    // Cancel is clicked in a handler that runs inside this loop; a stalled server sends no
    // data that would let the read loop notice, so the flag is polled, and so is the speed:
    // after the grace time the body must come at the least speed, or within the time that
    // speed needs for the announced size.
    QElapsedTimer running;
    running.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&fetch, &limits, &running, reply] {
        if (CancelRequested() && !fetch.cancelled) {
            fetch.cancelled = true;
            reply->abort();
            return;
        }
        const qint64 elapsed = running.elapsed();
        if (elapsed <= limits.graceMs || limits.minBytesPerSecond <= 0)
            return;
        const qint64 deadline = limits.graceMs + qint64(fetch.total * 1000.0 / double(limits.minBytesPerSecond));
        const bool tooSlow =
            fetch.totalKnown ? elapsed > deadline : fetch.count * 1000 < limits.minBytesPerSecond * elapsed;
        if (tooSlow)
            fetch.stop(TransferStatus::NoConnection,
                       QStringLiteral("The download was too slow: %1 in %2 seconds.")
                           .arg(ByteCountText(fetch.count))
                           .arg(elapsed / 1000.0, 0, 'f', 1));
    });
    stall.start();
    poll.start();
    if (!reply->isFinished())
        loop.exec();
    poll.stop();
    stall.stop();

    fetch.readAvailable();
    const QNetworkReply::NetworkError error = reply->error();
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant contentLength = reply->header(QNetworkRequest::ContentLengthHeader);
    if (progress && !fetch.cancelled)
        fetch.showProgress(true);
    const QString head = QString::fromUtf8(fetch.head);
    reply->deleteLater();

    if (fetch.cancelled || (CancelRequested() && error == QNetworkReply::OperationCanceledError)) {
        status = TransferStatus::Cancelled;
        return {};
    }
    if (!fetch.writeError.isEmpty()) {
        status = TransferStatus::Unexpected;
        return QStringLiteral("Cannot write %1: %2").arg(destinationPath, fetch.writeError);
    }
    if (fetch.stopStatus != TransferStatus::Ok) {
        status = fetch.stopStatus;
        if (why)
            *why = fetch.stopReason;
        return status == TransferStatus::Unexpected ? fetch.stopReason : QString();
    }
    // A server that cannot prove who it is gave no answer we may read (the status of a
    // redirect that led there stays on the reply, so this comes first).
    if (error == QNetworkReply::SslHandshakeFailedError) {
        status = TransferStatus::NoConnection;
        if (why)
            *why = QStringLiteral("A private (https) connection to the update server could not be made: %1")
                       .arg(reply->errorString());
        return {};
    }
    // An answer with an HTTP status is a reply, even when it says "error": the callers
    // judge error pages by their text and status 3. No answer at all is a failed
    // connection, as is a transfer that broke off or timed out.
    // After a redirect the reply keeps the redirect's status when the next hop never answered.
    const bool answered = httpStatus > 0 && !(fetch.redirects > 0 && error != QNetworkReply::NoError &&
                                              httpStatus >= 300 && httpStatus < 400);
    // A server that closes the connection before the announced length is a wrong reply,
    // not a line failure: the same request will not do better.
    if (answered && error == QNetworkReply::RemoteHostClosedError && contentLength.isValid() &&
        fetch.count < contentLength.toLongLong()) {
        status = TransferStatus::BadReply;
        return head;
    }
    if (!answered || (error != QNetworkReply::NoError && httpStatus >= 200 && httpStatus < 300)) {
        status = TransferStatus::NoConnection;
        return {};
    }
    if (httpStatus < 200 || httpStatus >= 300) {
        status = TransferStatus::BadReply;
        return head;
    }
    if (contentLength.isValid() && contentLength.toLongLong() != fetch.count) {
        status = TransferStatus::BadReply;
        return head;
    }
    if (expectedSize >= 1 && fetch.count != expectedSize) {
        status = TransferStatus::BadReply;
        return head;
    }
    if (fetch.file) {
        if (!fetch.flush() || !file.commit()) {
            status = TransferStatus::Unexpected;
            return QStringLiteral("Cannot write %1: %2")
                .arg(destinationPath, fetch.writeError.isEmpty() ? file.errorString() : fetch.writeError);
        }
    }
    return head;
}

} // namespace wn
