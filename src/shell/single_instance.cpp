#include "shell/single_instance.h"

#include "shell/shell_log.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace wn {

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::serverName()
{
    // In the user's private runtime folder when there is one, so that two users (or a test
    // with its own runtime folder) never meet.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString name = QStringLiteral("wingnote-%1.socket").arg(::getuid());
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return QDir(runtime).filePath(name);
    return name;
}

bool SingleInstance::handOverToRunningCopy(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("activate\n");
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Wait for the running copy to confirm, so that a dying copy does not swallow the start.
    return socket.waitForReadyRead(timeoutMs) && socket.readAll().startsWith("ok");
}

bool SingleInstance::anotherCopyRuns(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    const bool answered = socket.waitForConnected(timeoutMs);
    socket.abort();
    return answered;
}

bool SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(serverName())) {
        // Nobody answered before, so whatever holds the name is a leftover.
        QLocalServer::removeServer(serverName());
        if (!server_->listen(serverName())) {
            qCWarning(lcShell, "the single-instance server cannot listen: %s",
                      qUtf8Printable(server_->errorString()));
            return false;
        }
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().startsWith("activate")) {
                    client->write("ok\n");
                    client->flush();
                    emit activationRequested();
                }
            });
        }
    });
    return true;
}

} // namespace wn
