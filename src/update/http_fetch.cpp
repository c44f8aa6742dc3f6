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
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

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
        if (!writeError.isEmpty() || cancelled)
            return;
        while (reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(1024 * 1024);
            if (chunk.isEmpty())
                break;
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

} // namespace

int ReceiveTimeoutFor(int timeoutMs)
{
    return timeoutMs == 0 ? 3600000 : 2 * timeoutMs;
}

QString HttpFetch(const QString& url, int& status, const QString& destinationPath, ProgressDisplay* progress,
                  qint64 expectedSize, int fileNumber, int fileCount, int timeoutMs)
{
    BusyCursor busy;
    CancelRequested() = false;
    status = TransferStatus::Ok;

    // The scheme is kept as given: an https:// server is spoken to over TLS.
    const QUrl target = QUrl::fromEncoded(url.toUtf8(), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        status = TransferStatus::NoConnection;
        return {};
    }

    QSaveFile file(destinationPath);
    Fetch fetch;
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
    request.setTransferTimeout(ReceiveTimeoutFor(timeoutMs));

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
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&fetch] { fetch.readAvailable(); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Cancel is clicked in a handler that runs inside this loop; a stalled server sends no
    // data that would let the read loop notice, so the flag is also polled.
    QTimer cancelPoll;
    cancelPoll.setInterval(50);
    QObject::connect(&cancelPoll, &QTimer::timeout, &loop, [&fetch, reply] {
        if (CancelRequested() && !fetch.cancelled) {
            fetch.cancelled = true;
            reply->abort();
        }
    });
    cancelPoll.start();
    if (!reply->isFinished())
        loop.exec();
    cancelPoll.stop();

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
    // An answer with an HTTP status is a reply, even when it says "error": the callers
    // judge error pages by their text and status 3. No answer at all is a failed
    // connection, as is a transfer that broke off or timed out.
    const bool answered = httpStatus > 0;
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
