// wingnote-server: the publisher's reference update server (see the README).
#include "wingnote-server/update_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

// Exit codes: 2 for a missing or nonexistent folder or a bad --port or --bind, 1 when listening
// fails; otherwise it returns what the event loop returns.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wingnote-server"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Answers Wingnote's update requests from a publish folder."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("publish-folder"), QStringLiteral("The folder with program/, groups/, updates/ and APP/."));
    parser.addOption({QStringLiteral("port"), QStringLiteral("TCP port (0: any free port)."), QStringLiteral("port"), QStringLiteral("8642")});
    parser.addOption({QStringLiteral("bind"), QStringLiteral("Address to listen on."), QStringLiteral("address"), QStringLiteral("127.0.0.1")});
    parser.process(app);
    QTextStream err(stderr);
    QTextStream out(stdout);
    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1 || !QDir(folders.front()).exists()) {
        err << "wingnote-server: give one existing publish folder\n";
        return 2;
    }
    bool ok = false;
    const int port = parser.value(QStringLiteral("port")).toInt(&ok);
    const QHostAddress address(parser.value(QStringLiteral("bind")));
    // QHostAddress is null when the --bind text is not an address, and toInt fails on non-numeric
    // text, so both cases end up here.
    if (!ok || port < 0 || port > 65535 || address.isNull()) {
        err << "wingnote-server: bad --port or --bind\n";
        return 2;
    }
    wn::server::UpdateServer server(QDir(folders.front()).absolutePath());
    if (!server.listen(address, quint16(port))) {
        err << "wingnote-server: cannot listen on " << address.toString() << ':' << port << ": " << server.errorString()
            << '\n';
        return 1;
    }
    // Unsigned builds only produce warnings; the server still serves them.
    for (const QString& name : wn::server::PublishFolder(QDir(folders.front()).absolutePath()).unsignedPrograms())
        err << "wingnote-server: " << name << " has no signature beside it (wingnote-pack sign); Wingnote will not "
                                             "install it\n";
    err.flush();
    // baseUrl reports the port actually bound, which matters when --port 0 let the system choose
    // it.
    out << "wingnote-server: serving " << QDir(folders.front()).absolutePath() << " at " << server.baseUrl() << Qt::endl;
    return app.exec();
}
