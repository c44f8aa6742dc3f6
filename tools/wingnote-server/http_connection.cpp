/*
 * Serves one HTTP request per TCP connection. readHead collects bytes until the blank line that
 * ends the head, parses the request line and passes a Request to the handler. respond writes the
 * status line and headers, then the in-memory body or, through pump, the file in chunks. The
 * answered_ flag splits the two phases: before it, incoming bytes feed the head, and after it they
 * are discarded and bytesWritten drives pump. An idle timer, restarted on progress, aborts a
 * stalled socket, and finish disconnects once all is flushed, which deletes the connection.
 */
#include "wingnote-server/http_connection.h"

#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace wn::server {

namespace {

// The head may be at most 16 KiB; readHead reads one byte more so that an oversize head can be
// told from one that just fits.
constexpr int kMaxHead = 16 * 1024;
constexpr int kIdleMs = 30000;
constexpr qint64 kChunk = 256 * 1024;
// Only this much waits in the socket's buffer: a slow client does not make us read the
// whole file into memory.
constexpr qint64 kHighWater = 1024 * 1024;

} // namespace

// Unlisted status codes get the phrase "Error"; the number in the status line stays as given.
QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

HttpConnection::HttpConnection(QTcpSocket* socket, Handler handler, QObject* parent)
    : QObject(parent), socket_(socket), handler_(std::move(handler)), idle_(new QTimer(this))
{
    // Reparenting ties the socket's lifetime to this object, which deletes itself via deleteLater
    // on disconnect or on an error that left the socket unconnected.
    socket_->setParent(this);
    idle_->setSingleShot(true);
    idle_->setInterval(kIdleMs);
    connect(idle_, &QTimer::timeout, this, [this] { socket_->abort(); });
    connect(socket_, &QTcpSocket::readyRead, this, &HttpConnection::readHead);
    connect(socket_, &QTcpSocket::bytesWritten, this, &HttpConnection::pump);
    connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] {
        if (socket_->state() != QAbstractSocket::ConnectedState)
            deleteLater();
    });
    idle_->start();
    // Bytes may have arrived before readyRead was connected; without this call they would wait
    // until more data came.
    if (socket_->bytesAvailable() > 0)
        readHead();
}

HttpConnection::~HttpConnection() = default;

void HttpConnection::readHead()
{
    if (answered_) {
        socket_->readAll(); // nothing after the request is read
        return;
    }
    // Example: with 16000 bytes already held, at most 385 more are read, so head_ never exceeds
    // 16385 bytes.
    head_ += socket_->read(kMaxHead + 1 - head_.size());
    const int end = head_.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head_.size() > kMaxHead)
            sendError(431, "Request too large");
        return;
    }
    idle_->start();
    // Only the request line is used and header lines are ignored; trimming drops its trailing
    // '\r'.
    const QList<QByteArray> lines = head_.left(end).split('\n');
    const QList<QByteArray> parts = lines.value(0).trimmed().split(' ');
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/1.") || !parts[1].startsWith('/')) {
        sendError(400, "ERROR");
        return;
    }
    Request request;
    request.method = parts[0];
    if (request.method != "GET" && request.method != "HEAD") {
        sendError(405, "ERROR");
        return;
    }
    const QByteArray target = parts[1];
    const int queryAt = target.indexOf('?');
    // Only the path is percent-decoded; the query stays raw for the handler to split.
    request.path = QUrl::fromPercentEncoding(queryAt < 0 ? target : target.left(queryAt));
    request.query = queryAt < 0 ? QByteArray() : target.mid(queryAt + 1);
    respond(handler_(request), request.method == "HEAD");
}

void HttpConnection::sendError(int status, const QByteArray& title)
{
    Response response;
    response.status = status;
    response.contentType = "text/html; charset=utf-8";
    response.body = "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD><BODY><H1>" + title + "</H1></BODY></HTML>\r\n";
    respond(response, false);
}

void HttpConnection::respond(const Response& response, bool headOnly)
{
    answered_ = true;
    qint64 length = response.body.size();
    if (!response.filePath.isEmpty()) {
        file_ = std::make_unique<QFile>(response.filePath);
        if (!file_->open(QIODevice::ReadOnly)) {
            file_.reset();
            answered_ = false;
            sendError(404, "THE PAGE CANNOT BE FOUND");
            return;
        }
        length = file_->size();
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + ReasonPhrase(response.status) + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\n";
    head += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
    socket_->write(head);
    // For HEAD, Content-Length still gives the size the body would have, but no body bytes follow.
    if (headOnly) {
        file_.reset();
    } else if (!file_) {
        socket_->write(response.body);
    }
    pump();
}

void HttpConnection::pump()
{
    if (!answered_)
        return;
    idle_->start();
    // Example: with 900 KiB queued, one 256 KiB chunk is added, reaching 1156 KiB, and the loop
    // stops; bytesWritten calls pump again as the queue drains.
    while (file_ && socket_->bytesToWrite() < kHighWater) {
        const QByteArray chunk = file_->read(kChunk);
        if (chunk.isEmpty()) {
            file_.reset();
            break;
        }
        socket_->write(chunk);
    }
    if (!file_ && socket_->bytesToWrite() == 0)
        finish();
}

void HttpConnection::finish()
{
    idle_->stop();
    socket_->disconnectFromHost();
}

} // namespace wn::server
