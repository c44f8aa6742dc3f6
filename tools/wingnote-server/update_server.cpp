/*
 * Accepts TCP connections and gives each one its own HttpConnection, owned by the server, whose
 * handler forwards requests to the PublishFolder; baseUrl wraps IPv6 addresses in brackets so the
 * URL stays valid.
 */
#include "wingnote-server/update_server.h"

#include <QTcpSocket>

namespace wn::server {

UpdateServer::UpdateServer(const QString& publishFolder, QObject* parent) : QTcpServer(parent), folder_(publishFolder)
{
    connect(this, &QTcpServer::newConnection, this, &UpdateServer::accept);
}

QString UpdateServer::baseUrl() const
{
    QString host = serverAddress().toString();
    if (serverAddress().protocol() == QAbstractSocket::IPv6Protocol)
        host = QLatin1Char('[') + host + QLatin1Char(']');
    return QStringLiteral("http://%1:%2/").arg(host).arg(serverPort());
}

void UpdateServer::accept()
{
    while (QTcpSocket* socket = nextPendingConnection())
        new HttpConnection(socket, [this](const Request& request) { return folder_.answer(request); }, this);
}

} // namespace wn::server
