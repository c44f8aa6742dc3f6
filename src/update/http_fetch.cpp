#include "update/http_fetch.h"

#include "update/progress_display.h"
#include "update/transfer_status.h"

#include <QElapsedTimer>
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
    HttpFetchJob* job = nullptr;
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
        if (!force && sinceProgress.isValid() && sinceProgress.elapsed() < kProgressIntervalMs)
            return;
        sinceProgress.start();
        if (!totalKnown) {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > 0) {
                total = double(length.toLongLong());
                totalKnown = true;
            }
        }
        emit job->progress(count, totalKnown ? qint64(total) : 0);
        if (progress) {
            progress->setFraction(totalKnown ? double(count) / total : -1.0);
            progress->setText(ProgressText(double(count), totalKnown ? total : 0.0, fileNumber, fileCount));
        }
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

Result<QString> FetchResult::body() const
{
    if (status == TransferStatus::Ok)
        return head;
    return Fail(reason.isEmpty() && status == TransferStatus::Unexpected ? head : reason, status);
}

struct HttpFetchJob::State
{
    std::unique_ptr<BusyCursor> busy;
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QNetworkAccessManager> manager;
    Fetch fetch;
    QUrl asked;
    QTimer stall;
    QTimer poll;
    QElapsedTimer running;
};

HttpFetchJob::HttpFetchJob(FetchRequest request, QObject* parent)
    : QObject(parent), request_(std::move(request)), state_(std::make_unique<State>())
{
    qRegisterMetaType<wn::FetchResult>();
}

HttpFetchJob::~HttpFetchJob()
{
    // A job dropped while its reply runs ends the transfer; its temporary file goes with it.
    if (state_ && state_->fetch.reply) {
        QNetworkReply* reply = state_->fetch.reply;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool HttpFetchJob::isRunning() const
{
    return state_->fetch.reply && !done_;
}

void HttpFetchJob::finish(FetchResult result)
{
    if (done_)
        return;
    done_ = true;
    state_->poll.stop();
    state_->stall.stop();
    state_->busy.reset();
    // An uncommitted temporary file goes now, not when the job is deleted.
    state_->file.reset();
    emit finished(result);
}

void HttpFetchJob::cancel()
{
    if (done_)
        return;
    Fetch& fetch = state_->fetch;
    if (!fetch.reply) {
        // Not under way yet (or failed before it went out): it ends as cancelled all the same.
        done_ = true;
        QMetaObject::invokeMethod(
            this, [this] { emit finished(FetchResult{TransferStatus::Cancelled, {}, {}}); }, Qt::QueuedConnection);
        return;
    }
    if (!fetch.cancelled) {
        fetch.cancelled = true;
        fetch.reply->abort();
    }
}

void HttpFetchJob::start()
{
    State& s = *state_;
    const FetchRequest& r = request_;
    // Failures found before anything goes out are reported from the event loop as well, so
    // that a caller always connects before the answer comes.
    const auto failEarly = [this](FetchResult result) {
        QMetaObject::invokeMethod(this, [this, result] { finish(result); }, Qt::QueuedConnection);
    };
    const TransferLimits& limits = transferLimits();

    // The scheme is kept as given: an https:// server is spoken to over TLS.
    const QUrl target = QUrl::fromEncoded(r.url.toUtf8(), QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        failEarly({TransferStatus::NoConnection, {}, {}});
        return;
    }

    // A download that cannot fit is not begun: a full disk helps nobody.
    if (!r.destinationPath.isEmpty() && r.expectedSize > 0) {
        const qint64 free = freeSpaceFor(r.destinationPath);
        if (free >= 0 && free < r.expectedSize) {
            const QString text = noSpaceText(r.destinationPath, r.expectedSize, free);
            failEarly({TransferStatus::Unexpected, text, text});
            return;
        }
    }

    Fetch& fetch = s.fetch;
    fetch.job = this;
    if (r.expectedSize > 0) {
        fetch.limit = r.expectedSize + limits.sizeMargin;
        fetch.limitReason = QStringLiteral("The update server sent more than the %1 it announced.")
                                .arg(ByteCountText(r.expectedSize));
    } else if (r.maxBytes > 0) {
        fetch.limit = r.maxBytes;
        fetch.limitReason =
            QStringLiteral("The update server sent more than %1, the most Wingnote takes for this request.")
                .arg(ByteCountText(r.maxBytes));
    }
    if (!r.destinationPath.isEmpty()) {
        s.file = std::make_unique<QSaveFile>(r.destinationPath);
        if (!s.file->open(QIODevice::WriteOnly)) {
            failEarly({TransferStatus::Unexpected,
                       QStringLiteral("Cannot write %1: %2").arg(r.destinationPath, s.file->errorString()),
                       {}});
            return;
        }
        fetch.file = s.file.get();
    }

    s.busy = std::make_unique<BusyCursor>();
    s.manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Internet Explorer"));
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);

    QNetworkReply* reply = s.manager->get(request);
    reply->setReadBufferSize(kSocketBuffer);
    fetch.reply = reply;
    fetch.progress = display_;
    fetch.fileNumber = r.fileNumber;
    fetch.fileCount = r.fileCount;
    if (r.expectedSize > 0) {
        fetch.total = double(r.expectedSize);
        fetch.totalKnown = true;
    }
    if (display_)
        display_->setFraction(fetch.totalKnown ? 0.0 : -1.0);

    // No byte for this long ends the transfer; every byte starts the wait anew.
    const int stallMs = std::min(ReceiveTimeoutFor(r.timeoutMs), limits.stallMs);
    s.stall.setSingleShot(true);
    s.stall.setInterval(stallMs);
    connect(&s.stall, &QTimer::timeout, this, [&fetch, stallMs] {
        fetch.stop(TransferStatus::NoConnection, QStringLiteral("No data came from the update server for %1 seconds.")
                                                     .arg(stallMs / 1000.0, 0, 'g', 3));
    });
    connect(reply, &QNetworkReply::readyRead, this, [&s] {
        s.stall.start();
        s.fetch.readAvailable();
    });
    connect(reply, &QNetworkReply::finished, this, &HttpFetchJob::onFinished);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, &s, reply] {
        s.stall.start();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 announced = length.isValid() ? length.toLongLong() : -1;
        if (announced < 0 || reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
            return;
        if (s.fetch.limit > 0 && announced > s.fetch.limit) {
            s.fetch.stop(TransferStatus::BadReply, s.fetch.limitReason);
            return;
        }
        if (s.fetch.file && request_.expectedSize <= 0) {
            const qint64 free = freeSpaceFor(request_.destinationPath);
            if (free >= 0 && free < announced)
                s.fetch.stop(TransferStatus::Unexpected, noSpaceText(request_.destinationPath, announced, free));
        }
    });
    // Only the update server itself may answer: a redirect elsewhere is refused.
    s.asked = target;
    connect(reply, &QNetworkReply::redirected, this, [&s, reply](const QUrl& to) {
        if (!isAllowedRedirect(s.asked, to)) {
            s.fetch.stop(TransferStatus::BadReply,
                         QStringLiteral("The update server sent the request on to %1; Wingnote takes answers only from "
                                        "the update server itself (%2).")
                             .arg(to.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toDisplayString(),
                                  s.asked.adjusted(QUrl::RemovePath | QUrl::RemoveQuery).toDisplayString()));
            return;
        }
        s.asked = to;
        ++s.fetch.redirects;
        emit reply->redirectAllowed();
    });
    // A stalled server sends no data that would let the read loop notice a slow body, so
    // the speed is polled: after the grace time the body must come at the least speed, or
    // within the time that speed needs for the announced size.
    s.running.start();
    s.poll.setInterval(50);
    connect(&s.poll, &QTimer::timeout, this, [&s, &limits] {
        const qint64 elapsed = s.running.elapsed();
        if (elapsed <= limits.graceMs || limits.minBytesPerSecond <= 0)
            return;
        const Fetch& f = s.fetch;
        const qint64 deadline = limits.graceMs + qint64(f.total * 1000.0 / double(limits.minBytesPerSecond));
        const bool tooSlow = f.totalKnown ? elapsed > deadline : f.count * 1000 < limits.minBytesPerSecond * elapsed;
        if (tooSlow)
            s.fetch.stop(TransferStatus::NoConnection, QStringLiteral("The download was too slow: %1 in %2 seconds.")
                                                           .arg(ByteCountText(f.count))
                                                           .arg(elapsed / 1000.0, 0, 'f', 1));
    });
    s.stall.start();
    s.poll.start();
}

void HttpFetchJob::onFinished()
{
    State& s = *state_;
    Fetch& fetch = s.fetch;
    QNetworkReply* reply = fetch.reply;
    s.poll.stop();
    s.stall.stop();

    fetch.readAvailable();
    const QNetworkReply::NetworkError error = reply->error();
    const int httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant contentLength = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!fetch.cancelled)
        fetch.showProgress(true);
    const QString head = QString::fromUtf8(fetch.head);
    const QString sslText = reply->errorString();
    fetch.reply = nullptr;
    reply->deleteLater();
    const QString& destinationPath = request_.destinationPath;

    if (fetch.cancelled)
        return finish({TransferStatus::Cancelled, {}, {}});
    if (!fetch.writeError.isEmpty())
        return finish(
            {TransferStatus::Unexpected, QStringLiteral("Cannot write %1: %2").arg(destinationPath, fetch.writeError), {}});
    if (fetch.stopStatus != TransferStatus::Ok)
        return finish({fetch.stopStatus, fetch.stopStatus == TransferStatus::Unexpected ? fetch.stopReason : QString(),
                       fetch.stopReason});
    // A server that cannot prove who it is gave no answer we may read (the status of a
    // redirect that led there stays on the reply, so this comes first).
    if (error == QNetworkReply::SslHandshakeFailedError)
        return finish(
            {TransferStatus::NoConnection,
             {},
             QStringLiteral("A private (https) connection to the update server could not be made: %1").arg(sslText)});
    // An answer with an HTTP status is a reply, even when it says "error": the callers
    // judge error pages by their text and status 3. No answer at all is a failed
    // connection, as is a transfer that broke off or timed out.
    // After a redirect the reply keeps the redirect's status when the next hop never answered.
    const bool answered = httpStatus > 0 && !(fetch.redirects > 0 && error != QNetworkReply::NoError &&
                                              httpStatus >= 300 && httpStatus < 400);
    // A server that closes the connection before the announced length is a wrong reply,
    // not a line failure: the same request will not do better.
    if (answered && error == QNetworkReply::RemoteHostClosedError && contentLength.isValid() &&
        fetch.count < contentLength.toLongLong())
        return finish({TransferStatus::BadReply, head, {}});
    if (!answered || (error != QNetworkReply::NoError && httpStatus >= 200 && httpStatus < 300))
        return finish({TransferStatus::NoConnection, {}, {}});
    if (httpStatus < 200 || httpStatus >= 300)
        return finish({TransferStatus::BadReply, head, {}});
    if (contentLength.isValid() && contentLength.toLongLong() != fetch.count)
        return finish({TransferStatus::BadReply, head, {}});
    if (request_.expectedSize >= 1 && fetch.count != request_.expectedSize)
        return finish({TransferStatus::BadReply, head, {}});
    if (fetch.file) {
        if (!fetch.flush() || !s.file->commit())
            return finish({TransferStatus::Unexpected,
                           QStringLiteral("Cannot write %1: %2")
                               .arg(destinationPath, fetch.writeError.isEmpty() ? s.file->errorString() : fetch.writeError),
                           {}});
    }
    finish({TransferStatus::Ok, head, {}});
}

} // namespace wn
