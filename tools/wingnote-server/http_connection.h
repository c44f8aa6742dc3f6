#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <memory>

class QFile;
class QTcpSocket;
class QTimer;

namespace wn::server {

// A parsed request: method, the path (percent-decoded) and the raw query.
struct Request
{
    QByteArray method;
    QString path;
    QByteArray query;
};

// What to send back: a status, a content type and either a small body or a file that is
// streamed in chunks (never read into memory as a whole).
struct Response
{
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
    QString filePath;
};

using Handler = std::function<Response(const Request&)>;

// One client connection: reads one request head (bounded in size and time), answers it
// and closes. HTTP/1.0 and 1.1 clients both accept "Connection: close".
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    HttpConnection(QTcpSocket* socket, Handler handler, QObject* parent = nullptr);
    ~HttpConnection() override;

private:
    void readHead();
    void respond(const Response& response, bool headOnly);
    void sendError(int status, const QByteArray& title);
    void pump();
    void finish();

    QTcpSocket* socket_;
    Handler handler_;
    QByteArray head_;
    std::unique_ptr<QFile> file_;
    QTimer* idle_;
    bool answered_ = false;
};

QByteArray ReasonPhrase(int status);

} // namespace wn::server
