#pragma once
#include "wingnote-server/publish_folder.h"

#include <QHostAddress>
#include <QTcpServer>

namespace wn::server {

// Listens on one address and answers every connection from the publish folder.
class UpdateServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit UpdateServer(const QString& publishFolder, QObject* parent = nullptr);

    // The folder URL clients use as their update server, "http://<address>:<port>/".
    QString baseUrl() const;

private:
    void accept();
    PublishFolder folder_;
};

} // namespace wn::server
