// The HTTP client and the request/reply layer, against servers on 127.0.0.1: a scripted one
// for the replies a real server must never give, and the reference update server.
#include "update/http_fetch.h"
#include "update/update_protocol.h"
#include "update_fixture.h"
#include "wingnote-server/update_server.h"

#include <QSslSocket>
#include <QUrlQuery>

#include <csignal>

#include <sys/resource.h>

using namespace wn;
using namespace wn::test;

namespace {

// Letters a to z repeat, so a cut, shifted or partial copy differs from the full pattern. For
// example, pattern(4096) is the expected head of any longer pattern.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

// A missing file reads as "<missing>", so it cannot match an expected empty file.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A port nothing listens on: taken from the system, then released again.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// Listens without speaking TLS and notes whether a client opened a TLS handshake: where an
// https redirect was followed to.
class TlsProbe : public QObject
{
public:
    // Every connection gets a 400 and is closed. The probe only records whether the first bytes
    // start with 0x16, the TLS handshake record type.
    TlsProbe()
    {
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // Sockets are parented to the probe and are deleted with it.
                socket->setParent(this);
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    // Once a handshake is seen, the flag stays set for all later connections.
                    handshakeSeen = handshakeSeen || bytes.startsWith('\x16');
                    socket->write("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server_.serverPort(); }
    bool handshakeSeen = false;

private:
    QTcpServer server_;
};

} // namespace

class UpdateHttpTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on

private slots:
    // Each test function and data row gets fresh scratch folders, so files left by one cannot
    // affect the next.
    void init() { UseScratchFolders(QStringLiteral("http")); }

    void progressText_data()
    {
        QTest::addColumn<double>("done");
        QTest::addColumn<double>("total");
        QTest::addColumn<int>("fileNumber");
        QTest::addColumn<int>("fileCount");
        QTest::addColumn<QString>("text");
        // Totals below 10240 bytes are shown in bytes. With one file, the "File n of m" prefix is
        // left out.
        QTest::newRow("single small file at its end") << 5000.0 << 5000.0 << 1 << 1 << "100%     5000 / 5000 bytes";
        // A total of at least 10 Mb switches to Mb: 20971520 bytes shows as 20.00, and half of it
        // as 50%.
        QTest::newRow("half of file 2 of 3") << 10.0 * 1048576 << 20.0 * 1048576 << 2 << 3
                                             << "File 2 of 3    50%     10.00 / 20.00 Mb";
        QTest::newRow("10240 bytes are Kb") << 2048.0 << 10240.0 << 1 << 1 << "20%     2.00 / 10.00 Kb";
        QTest::newRow("10239 bytes are bytes") << 2048.0 << 10239.0 << 1 << 1 << "20%     2048 / 10239 bytes";
        // 10485759 bytes is one byte short of 10 Mb, so it stays in Kb: 10485759 / 1024 =
        // 10239.999, shown rounded as 10240.00.
        QTest::newRow("just under 10 Mb is Kb") << 1024.0 << 10485759.0 << 1 << 1 << "0%     1.00 / 10240.00 Kb";
        QTest::newRow("first of three, no progress yet") << 0.0 << 20480.0 << 1 << 3
                                                         << "File 1 of 3    0%     0.00 / 20.00 Kb";
        // 1/8 is 12.5%, which rounds to the even 12; 3/8 is 37.5%, which rounds to the even 38.
        QTest::newRow("half rounds to even, down") << 1.0 << 8.0 << 1 << 1 << "12%     1 / 8 bytes";
        QTest::newRow("half rounds to even, up") << 3.0 << 8.0 << 1 << 1 << "38%     3 / 8 bytes";
        // With a total of 0, no percentage is shown, only the amount received: 30720 / 1024 =
        // 30.00 Kb.
        QTest::newRow("size unknown") << 30720.0 << 0.0 << 2 << 2 << "File 2 of 2    30.00 Kb";
    }
    void progressText()
    {
        QFETCH(double, done);
        QFETCH(double, total);
        QFETCH(int, fileNumber);
        QFETCH(int, fileCount);
        QFETCH(QString, text);
        QCOMPARE(ProgressText(done, total, fileNumber, fileCount), text);
    }

    // Every way a transfer can go, and what it leaves: the destination holds "OLD" before.
    void fetch_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("expectedSize");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("headLength");
        const QByteArray body = pattern(10000);
        // The returned head is capped at 4096 bytes, even though the whole 10000-byte body reaches
        // the file.
        QTest::newRow("whole body") << "ok" << qint64(10000) << 0 << body << 4096;
        QTest::newRow("whole body, size not given") << "ok" << qint64(0) << 0 << body << 4096;
        QTest::newRow("empty body") << "empty" << qint64(0) << 0 << QByteArray() << 0;
        QTest::newRow("short reply") << "nodata" << qint64(0) << 0 << QByteArray("nodata") << 6;
        QTest::newRow("without Content-Length") << "nolength" << qint64(0) << 0 << body << 4096;
        QTest::newRow("page not found") << "404" << qint64(0) << 3 << QByteArray("OLD") << -1;
        QTest::newRow("server error") << "500" << qint64(10000) << 3 << QByteArray("OLD") << -1;
        QTest::newRow("body cut short") << "short" << qint64(0) << 3 << QByteArray("OLD") << -1;
        // The server sends its full 10000 bytes, but the caller announced 12000, so the download
        // is rejected and the old file stays.
        QTest::newRow("size differs") << "ok" << qint64(12000) << 3 << QByteArray("OLD") << -1;
        // 1000 bytes arrive and then nothing more. The row expects status 2 and an empty head.
        QTest::newRow("server stalls") << "stall" << qint64(10000) << 2 << QByteArray("OLD") << 0;
        QTest::newRow("connection refused") << "refused" << qint64(0) << 2 << QByteArray("OLD") << 0;
        QTest::newRow("not http") << "ftp" << qint64(0) << 2 << QByteArray("OLD") << 0;
    }
    void fetch()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, expectedSize);
        QFETCH(int, status);
        QFETCH(QByteArray, file);
        QFETCH(int, headLength);
        const QByteArray body = pattern(10000);
        // The script ignores the request target; mode alone decides the reply.
        ScriptedServer server([&](const QByteArray&) {
            if (mode == QLatin1String("empty"))
                return Reply(200, QByteArray());
            if (mode == QLatin1String("nodata"))
                return Reply(200, "nodata");
            if (mode == QLatin1String("nolength"))
                return Reply(200, body, false);
            if (mode == QLatin1String("404"))
                return Reply(404, "<HTML><TITLE>THE PAGE CANNOT BE FOUND</TITLE></HTML>");
            if (mode == QLatin1String("500"))
                return Reply(500, "<HTML><TITLE>ERROR</TITLE></HTML>");
            // The default is a 200 with Content-Length and the whole body. "short" then sends only
            // 6000 of the announced 10000 bytes, and "stall" sends 1000 and stops.
            Script s = Reply(200, body);
            if (mode == QLatin1String("short"))
                s.sendBytes = 6000;
            if (mode == QLatin1String("stall")) {
                s.sendBytes = 1000;
                s.stall = true;
            }
            return s;
        });
        QString url = server.baseUrl() + QStringLiteral("getupdates.asp?filename=x");
        if (mode == QLatin1String("refused"))
            url = QStringLiteral("http://127.0.0.1:%1/getupdates.asp").arg(closedPort());
        if (mode == QLatin1String("ftp"))
            url = QStringLiteral("ftp://127.0.0.1/file");
        const QString destination = folders().userFolder + QStringLiteral("/target.bin");
        QVERIFY(writeFile(destination, "OLD"));

        int result = -1;
        RecordingProgress progress;
        // Arguments: expected size, file 1 of 1, and 300 as the time value. The returned head is
        // the leading part of the received body.
        const QString head = HttpFetch(url, result, destination, &progress, expectedSize, 1, 1, 300);
        QCOMPARE(result, status);
        QCOMPARE(readFile(destination), file);
        // The head must equal the leading bytes of the file actually written, so the head and the
        // file come from the same body.
        if (headLength >= 0) {
            QCOMPARE(head.size(), headLength);
            QCOMPARE(head.toLatin1(), file.left(headLength));
        }
        // No partial download is ever left beside the destination.
        QCOMPARE(QDir(folders().userFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.bin")});
        // The final progress text reaches 100% only when the transfer succeeded and a size was
        // given.
        if (status == 0 && expectedSize > 0)
            QCOMPARE(progress.texts.last(), QStringLiteral("100%     10000 / 10000 bytes"));
    }

    // A full disk, made real for this process by a file-size limit: the download fails with
    // the write error, and the file that was there stays as it was.
    void fullDiskKeepsTheOldFile()
    {
        const QByteArray body = pattern(200000);
        ScriptedServer server([&](const QByteArray&) { return Reply(200, body); });
        const QString destination = folders().userFolder + QStringLiteral("/target.bin");
        QVERIFY(writeFile(destination, "OLD"));

        struct rlimit before {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit small = before;
        small.rlim_cur = 50000;
        auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        int status = -1;
        HttpFetch(server.baseUrl() + QStringLiteral("getupdates.asp?filename=x"), status, destination, nullptr,
                  body.size(), 1, 1, 3000);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(status, 1);
        QCOMPARE(readFile(destination), QByteArray("OLD"));
        QCOMPARE(QDir(folders().userFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.bin")});
    }

    // Without a destination, only the first 4096 bytes of the 3 MiB body come back as the head,
    // and no file is written.
    void fetchWithoutDestinationKeepsOnlyTheHead()
    {
        ScriptedServer server([](const QByteArray&) { return Reply(200, pattern(3 * 1024 * 1024)); });
        int status = -1;
        const QString head = HttpFetch(server.baseUrl() + QStringLiteral("big"), status, QString(), nullptr, 0, 1, 1, 0);
        QCOMPARE(status, 0);
        QCOMPARE(head.toLatin1(), pattern(4096));
        QVERIFY(QDir(folders().userFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // The 5 ms delay between chunks stretches the 2 MiB body, so the cancel at the third progress
    // text lands mid-transfer. Afterwards neither the destination nor any partial file may exist.
    // The progress texts carry the caller's "File 2 of 3". A second fetch then succeeds, showing
    // the cancel did not carry over.
    void cancelEndsTheDownloadAndLeavesNothing()
    {
        Script slow = Reply(200, pattern(2 * 1024 * 1024));
        slow.chunkDelayMs = 5;
        ScriptedServer server([&](const QByteArray&) { return slow; });
        const QString destination = folders().userFolder + QStringLiteral("/Updates.mdb");
        RecordingProgress progress;
        progress.onText = [&](const QString&) {
            if (progress.texts.size() == 3)
                CurrentFetch()->cancel(); // what the Cancel link does while the fetch runs
        };
        int status = -1;
        const QString head =
            HttpFetch(server.baseUrl() + QStringLiteral("slow"), status, destination, &progress, 2 * 1024 * 1024, 2, 3, 30000);
        QCOMPARE(status, int(TransferStatus::Cancelled));
        QVERIFY(head.isEmpty());
        QVERIFY(!QFile::exists(destination));
        QVERIFY(QDir(folders().userFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(progress.texts.first().startsWith(QStringLiteral("File 2 of 3    ")));
        // The next fetch starts afresh.
        ScriptedServer quick([](const QByteArray&) { return Reply(200, "nodata"); });
        HttpFetch(quick.baseUrl(), status, QString(), nullptr, 0, 1, 1, 3000);
        QCOMPARE(status, 0);
    }

    // Without a Content-Length and with no expected size, progress reports the fraction -1, which
    // is a busy bar. The text shows only the amount received: 30000 / 1024 = 29.30 Kb.
    void unknownTotalShowsABusyBar()
    {
        ScriptedServer server([](const QByteArray&) { return Reply(200, pattern(30000), false); });
        RecordingProgress progress;
        int status = -1;
        HttpFetch(server.baseUrl(), status, folders().userFolder + QStringLiteral("/f"), &progress, 0, 1, 1, 3000);
        QCOMPARE(status, 0);
        QVERIFY(progress.fractions.contains(-1.0));
        QCOMPARE(progress.texts.last(), QStringLiteral("29.30 Kb"));
    }

    // The receive timeout is twice the caller's value, and 0 maps to 3600000 ms, one hour.
    void receiveTimeoutIsTwiceTheCallersValue()
    {
        QCOMPARE(ReceiveTimeoutFor(30000), 60000);
        QCOMPARE(ReceiveTimeoutFor(3000), 6000);
        QCOMPARE(ReceiveTimeoutFor(0), 3600000);
    }

    // The reply test of questions to the server.
    void runAsp_data()
    {
        QTest::addColumn<int>("httpStatus");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("why");
        QTest::newRow("plain answer") << 200 << QByteArray("nodata") << 0 << "";
        QTest::newRow("empty reply") << 200 << QByteArray() << 3 << "";
        QTest::newRow("error title") << 200 << QByteArray("<html><title>Error</title></html>") << 3 << "";
        QTest::newRow("missing file") << 200 << QByteArray("Microsoft JET: Could not find file 'x.mdb'") << 3 << "";
        QTest::newRow("unavailable") << 200 << QByteArray("Service Unavailable") << 3 << "";
        QTest::newRow("not found page") << 200 << QByteArray("<TITLE>The page cannot be found</TITLE>") << 3 << "";
        QTest::newRow("error status") << 503 << QByteArray("busy") << 3 << "";
        // U24, U29: answers no request of ours has.
        QTest::newRow("U24 HTML page with status 200")
            << 200 << QByteArray("<!DOCTYPE html>\n<html><body>Welcome to the airport Wi-Fi</body></html>") << 3
            << "The update server sent a web page instead of an answer.";
        // A 5 MiB reply is far beyond the 4096-byte limit the reason names for this request.
        QTest::newRow("U29 a 5 MB reply line") << 200 << QByteArray(5 * 1024 * 1024, '7') << 3
                                               << "The update server sent more than 4096 bytes, the most Wingnote takes "
                                                  "for this request.";
    }
    void runAsp()
    {
        QFETCH(int, httpStatus);
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, why);
        ScriptedServer server([&](const QByteArray&) { return Reply(httpStatus, reply); });
        // The server must see exactly one request with the version query, so a rejected reply is
        // not retried.
        UseServer(server.baseUrl());
        int result = -1;
        QString reason = QStringLiteral("unset");
        RunASP(VersionRequest(), result, 0, &reason);
        QCOMPARE(result, status);
        QCOMPARE(reason, why);
        QCOMPARE(server.targets, QStringList{QStringLiteral("/getupdates.asp?ver=2.27")});
    }

    // Sizes as the replies announce them, 2 GiB and beyond included (I04).
    void announcedSizes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("size");
        QTest::newRow("80 KB") << "81920" << qint64(81920);
        QTest::newRow("2 GiB") << "2147483648" << qint64(2147483648LL);
        QTest::newRow("3 GB, with blanks") << " 3000000000 " << qint64(3000000000LL);
        QTest::newRow("a fraction is rounded") << "100.6" << qint64(101);
        QTest::newRow("zero: no size") << "0" << qint64(0);
        QTest::newRow("no number") << "lots" << qint64(-1);
        QTest::newRow("a number and more") << "12 bytes" << qint64(-1);
        QTest::newRow("negative") << "-5" << qint64(-1);
        QTest::newRow("absurd: 100 TB") << "100000000000000" << qint64(-1);
        QTest::newRow("absurd: 20 digits") << "99999999999999999999" << qint64(-1);
    }
    void announcedSizes()
    {
        QFETCH(QString, text);
        QFETCH(qint64, size);
        const Result<qint64> parsed = ParseAnnouncedSize(text);
        const QString why = parsed.message();
        QCOMPARE(parsed.valueOr(-1), size);
        // The message is empty exactly when a size was accepted, zero included.
        QCOMPARE(why.isEmpty(), size >= 0);
        if (size < 0)
            QVERIFY2(why.startsWith(QStringLiteral("The update server gave ")), qPrintable(why));
    }

    // Items 3, 5, 6 and 7 (U08, U14, I04): servers that misbehave during a transfer. Each
    // ends in its status with its reason, the file that was there stays, and nothing
    // partial is left beside it.
    void badServers_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("expectedSize");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("why");
        QTest::newRow("U08 slow drip, size announced") << "drip" << qint64(10000) << qint64(0) << 2
                                                       << "The download was too slow: ";
        QTest::newRow("slow drip, no size") << "drip-nolength" << qint64(0) << qint64(0) << 2
                                            << "The download was too slow: ";
        QTest::newRow("stall in the body") << "stall" << qint64(10000) << qint64(0) << 2
                                           << "No data came from the update server for 0.3 seconds.";
        QTest::newRow("stall before any answer") << "silent" << qint64(0) << qint64(0) << 2
                                                 << "No data came from the update server for 0.3 seconds.";
        QTest::newRow("U14 flood beyond the announced size") << "flood" << qint64(80000) << qint64(0) << 3
                                                             << "The update server sent more than the 78.1 KB it announced.";
        QTest::newRow("flood, no size announced") << "flood" << qint64(0) << qint64(1024 * 1024) << 3
                                                  << "The update server sent more than 1024.0 KB, the most Wingnote "
                                                     "takes for this request.";
        QTest::newRow("I04 Content-Length of 3 GB for 80 KB") << "huge-length" << qint64(80000) << qint64(0) << 3
                                                              << "The update server sent more than the 78.1 KB it announced.";
        QTest::newRow("Content-Length of 3 GB, file limit") << "huge-length" << qint64(0) << qint64(1024 * 1024) << 3
                                                            << "The update server sent more than 1024.0 KB";
        // The free-space stub reports 5000 bytes. With 10000 announced, the download is refused
        // before any request is sent. With no announced size, it is refused once the reply's
        // Content-Length of 10000 arrives.
        QTest::newRow("disk too small for the announced size") << "nospace" << qint64(10000) << qint64(0) << 1
                                                               << "There is not enough free disk space in ";
        QTest::newRow("disk too small for the Content-Length") << "nospace" << qint64(0) << qint64(0) << 1
                                                               << "There is not enough free disk space in ";
        // Redirects to another port or another host name are refused with status 3 and not
        // followed. A redirect to a path on the same server is followed. An https redirect on the
        // same host is followed and ends in status 2, because the probe speaks no TLS.
        QTest::newRow("redirect to another port") << "redirect-port" << qint64(0) << qint64(0) << 3
                                                  << "The update server sent the request on to http://127.0.0.1:";
        QTest::newRow("redirect to another host") << "redirect-host" << qint64(0) << qint64(0) << 3
                                                  << "The update server sent the request on to http://localhost:";
        QTest::newRow("redirect within the server") << "redirect-path" << qint64(10000) << qint64(0) << 0 << "";
        QTest::newRow("redirect from http to https of the same host") << "redirect-https" << qint64(0) << qint64(0) << 2
                                                                      << "A private (https) connection to the update "
                                                                         "server could not be made: ";
        QTest::newRow("cancel while the server is silent") << "cancel-silent" << qint64(0) << qint64(0) << 5 << "";
    }
    void badServers()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, expectedSize);
        QFETCH(qint64, maxBytes);
        QFETCH(int, status);
        QFETCH(QString, why);
        QuickTransferLimits quick;
        if (mode == QLatin1String("nospace"))
            transferLimits().freeSpace = [](const QString&) { return qint64(5000); };
        const QByteArray body = pattern(10000);
        TlsProbe tls;
        // ownPort is captured by reference and set after the server is built. The script reads it
        // only when a request arrives, so the redirect-host row gets the server's own port.
        quint16 ownPort = 0;
        ScriptedServer server([&](const QByteArray& target) {
            // Content-Length is left out only for drip-nolength.
            Script s = Reply(200, body, mode != QLatin1String("drip-nolength"));
            if (mode.startsWith(QLatin1String("drip"))) {
                // 10-byte chunks every 20 ms would need about 20 s for 10000 bytes, far slower
                // than the shortened limits allow.
                s.chunkSize = 10;
                s.chunkDelayMs = 20;
            } else if (mode == QLatin1String("stall")) {
                s.sendBytes = 1000;
                s.stall = true;
            } else if (mode == QLatin1String("silent") || mode == QLatin1String("cancel-silent")) {
                s.silent = true;
            } else if (mode == QLatin1String("flood")) {
                // The script offers 256 MiB with no Content-Length. The floodSent check below
                // requires the client to stop reading before 64 MiB.
                s = Reply(200, {}, false);
                s.floodBytes = 256LL * 1024 * 1024;
            } else if (mode == QLatin1String("huge-length")) {
                s = Reply(200, body, false);
                // An extra header line claims 3000000000 bytes for a 10000-byte body that then
                // stalls.
                s.head += "\r\nContent-Length: 3000000000";
                s.stall = true;
            } else if (mode == QLatin1String("redirect-port")) {
                s = Redirect("http://127.0.0.1:" + QByteArray::number(tls.port()) + "/x");
            } else if (mode == QLatin1String("redirect-host")) {
                s = Redirect("http://localhost:" + QByteArray::number(ownPort) + "/x");
            } else if (mode == QLatin1String("redirect-path") && !target.startsWith("/moved")) {
                s = Redirect("/moved/file");
            } else if (mode == QLatin1String("redirect-https")) {
                s = Redirect("https://127.0.0.1:" + QByteArray::number(tls.port()) + "/x");
            }
            return s;
        });
        ownPort = server.port();
        // The timer cancels the fetch after 100 ms, while the server is still silent. CurrentFetch
        // is checked first in case no fetch is running.
        if (mode == QLatin1String("cancel-silent"))
            QTimer::singleShot(100, [] {
                if (CurrentFetch())
                    CurrentFetch()->cancel();
            });
        const QString destination = folders().userFolder + QStringLiteral("/target.bin");
        QVERIFY(writeFile(destination, "OLD"));

        int result = -1;
        QString reason = QStringLiteral("unset");
        HttpFetch(server.baseUrl() + QStringLiteral("getupdates.asp?filename=x"), result, destination, nullptr,
                  expectedSize, 1, 1, 30000, maxBytes, &reason);
        QVERIFY2(result == status, qPrintable(QString::number(result) + QLatin1Char(' ') + reason));
        // When why is empty, only a status 3 must have an empty reason; otherwise the reason must
        // start with why.
        QVERIFY2(why.isEmpty() ? status != 3 || reason.isEmpty() : reason.startsWith(why), qPrintable(reason));
        // Only a successful transfer may replace the old file.
        QCOMPARE(readFile(destination), status == 0 ? body : QByteArray("OLD"));
        QCOMPARE(QDir(folders().userFolder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.bin")});
        if (mode == QLatin1String("flood"))
            QVERIFY2(server.floodSent < 64 * 1024 * 1024, qPrintable(QString::number(server.floodSent)));
        // An announced size larger than the free space is refused before the server is asked.
        if (mode == QLatin1String("nospace") && expectedSize > 0)
            QVERIFY(server.targets.isEmpty()); // not even asked
        if (mode == QLatin1String("redirect-path"))
            QCOMPARE(server.targets.last(), QStringLiteral("/moved/file"));
        if (mode == QLatin1String("redirect-https")) {
            // The skip comes after every other check for this row has run.
            if (!QSslSocket::supportsSsl())
                QSKIP("No TLS in this Qt: the https step cannot be watched");
            QVERIFY(tls.handshakeSeen);
        }
        // For a refused redirect, the TLS probe saw no handshake and the server got exactly one
        // request.
        if (mode.startsWith(QLatin1String("redirect-")) && status == 3)
            QVERIFY(!tls.handshakeSeen && server.targets.size() == 1); // the redirect was not followed
    }

    // Blanks, slashes and '&' in request values must be percent-encoded, so the query parses back
    // into the same values; an unencoded '&' in S&P would split the gcode value.
    void requestValuesAreEncoded()
    {
        ScriptedServer server([](const QByteArray&) { return Reply(200, "nodata"); });
        // chopped(1) drops the trailing slash, so the client must add it itself.
        UseServer(server.baseUrl().chopped(1)); // a base URL without its slash works too
        const QString release = QStringLiteral("11/20/2026 10:00:00 AM");
        int status = -1;
        RunASP(UpdateRequest(101, QStringLiteral("S&P"), release), status, 0);
        QCOMPARE(status, 0);
        QCOMPARE(server.targets.size(), 1);
        const QString target = server.targets.front();
        QVERIFY2(!target.contains(QLatin1Char(' ')), qPrintable(target));
        // Only the part after '?' is parsed, and the values are decoded back for comparison.
        const QUrlQuery query(target.mid(target.indexOf(QLatin1Char('?')) + 1));
        QCOMPARE(query.queryItemValue(QStringLiteral("lu"), QUrl::FullyDecoded), release);
        QCOMPARE(query.queryItemValue(QStringLiteral("gcode"), QUrl::FullyDecoded), QStringLiteral("S&P"));
        QCOMPARE(query.queryItemValue(QStringLiteral("gid")), QStringLiteral("101"));
        QCOMPARE(query.queryItemValue(QStringLiteral("definitions")), QStringLiteral("1"));
    }

    // kind selects the action: 0 is update, 1 is install and 2 is the program download. Statuses
    // 0, 5 and 6 give no message.
    void errorMessages_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::newRow("update, no connection") << 2 << 0
                                               << "There was an error while attempting to update Demo Twin. Make sure";
        QTest::newRow("install, unexpected") << 1 << 1 << "There was an error while attempting to install Demo Twin.";
        QTest::newRow("program") << 2 << 2 << "There was an error while attempting to download latest version of this program.";
        QTest::newRow("bad reply") << 3 << 1
                                   << "The update server sent an answer that Wingnote cannot use, so Wingnote could not "
                                      "install the Demo Twin.";
        QTest::newRow("corrupt install") << 4 << 1 << "Error in installing data : The database is corrupted!";
        QTest::newRow("corrupt update") << 4 << 0 << "Error in updating data : The database is corrupted!";
        QTest::newRow("ok") << 0 << 0 << "";
        QTest::newRow("cancelled") << 5 << 0 << "";
        QTest::newRow("not ready") << 6 << 1 << "";
    }
    void errorMessages()
    {
        QFETCH(int, status);
        QFETCH(int, kind);
        QFETCH(QString, start);
        const QString text = ErrorMessageText(status, ErrorKind(kind), QStringLiteral("Demo Twin"));
        if (start.isEmpty())
            QVERIFY2(text.isEmpty(), qPrintable(text));
        else
            QVERIFY2(text.startsWith(start), qPrintable(text));
    }

    // The reference server publishes two of the three help pages. Each downloaded page must arrive
    // byte for byte, including its non-ASCII bytes. The third target keeps its old content because
    // the server answers that page with an error.
    void helpPagesLandInTheirFiles()
    {
        const QString publish = NewScratchFolder(QStringLiteral("publish"));
        QDir().mkpath(publish + QStringLiteral("/APP"));
        const QByteArray howTo = "<html><body>How to \xc3\xa9tudier</body></html>";
        QVERIFY(writeFile(publish + QStringLiteral("/APP/HowToUse.htm"), howTo));
        QVERIFY(writeFile(publish + QStringLiteral("/APP/UpdateProblem.htm"), "<html>help</html>"));
        server::UpdateServer server(publish);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        UseServer(server.baseUrl());
        const QStringList targets = DownloadedHelpPagePaths();
        QVERIFY(targets[0].endsWith(QStringLiteral("/Temp/Wingnote-HowToUseDL.htm")));
        QVERIFY(writeFile(targets[2], "kept"));
        DownloadHelpPages();
        QCOMPARE(readFile(targets[0]), howTo);
        QCOMPARE(readFile(targets[1]), QByteArray("<html>help</html>"));
        // The server has no checklist page: its 404 page does not replace the one there.
        QCOMPARE(readFile(targets[2]), QByteArray("kept"));
    }

    // A help page that fails, or is no page, leaves the good copy.
    void helpPageKeepsTheGoodCopy_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("a new page") << "page" << true;
        QTest::newRow("error page with status 200") << "errorpage" << false;
        QTest::newRow("not found") << "404" << false;
        QTest::newRow("not a page") << "garbage" << false;
        QTest::newRow("empty") << "empty" << false;
        QTest::newRow("cut short") << "cut" << false;
        QTest::newRow("flood") << "flood" << false;
        QTest::newRow("redirect to another host") << "redirect" << false;
    }
    // The page limit is 1 MiB, so the 64 MiB flood exceeds it. Every target starts with a good
    // copy. Each of the three pages is requested exactly once and is replaced only by a valid new
    // page. The temp folder must then hold exactly the three targets, with no leftover partial
    // files.
    void helpPageKeepsTheGoodCopy()
    {
        QFETCH(QString, mode);
        QFETCH(bool, replaced);
        QuickTransferLimits quick;
        transferLimits().pageLimit = 1024 * 1024;
        const QByteArray page = "<html><body>New help</body></html>";
        ScriptedServer server([&](const QByteArray&) {
            if (mode == QLatin1String("errorpage"))
                return Reply(200, "<HTML><HEAD><TITLE>ERROR</TITLE></HEAD></HTML>");
            if (mode == QLatin1String("404"))
                return Reply(404, "<HTML><TITLE>THE PAGE CANNOT BE FOUND</TITLE></HTML>");
            if (mode == QLatin1String("garbage"))
                return Reply(200, QByteArray(3000, '\x01'));
            if (mode == QLatin1String("empty"))
                return Reply(200, QByteArray());
            if (mode == QLatin1String("redirect"))
                return Redirect("http://localhost:1/APP/x.htm");
            Script s = Reply(200, page);
            if (mode == QLatin1String("cut"))
                s.sendBytes = 10;
            if (mode == QLatin1String("flood")) {
                s = Reply(200, {}, false);
                s.floodBytes = 64LL * 1024 * 1024;
            }
            return s;
        });
        UseServer(server.baseUrl());
        const QStringList targets = DownloadedHelpPagePaths();
        for (const QString& target : targets)
            QVERIFY(writeFile(target, "<html>good copy</html>"));
        DownloadHelpPages();
        QCOMPARE(server.targets.size(), 3);
        for (const QString& target : targets)
            QCOMPARE(readFile(target), replaced ? page : QByteArray("<html>good copy</html>"));
        QCOMPARE(QDir(folders().tempFolder).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void referenceServerStreamsFilesWithProgress()
    {
        const QString publish = NewScratchFolder(QStringLiteral("publish"));
        QDir().mkpath(publish + QStringLiteral("/program"));
        const QByteArray program = pattern(3 * 1024 * 1024 + 17);
        QVERIFY(writeFile(publish + QStringLiteral("/program/wingnote-2.30"), program));
        QVERIFY(writeFile(publish + QStringLiteral("/program/wingnote-2.20"), "older"));
        QVERIFY(writeFile(publish + QStringLiteral("/program/wingnote-2.30.sig"), "c2lnbmF0dXJl\n"));
        // Only the build without a .sig file beside it is listed as unsigned.
        QCOMPARE(server::PublishFolder(publish).unsignedPrograms(), QStringList{QStringLiteral("program/wingnote-2.20")});
        server::UpdateServer server(publish);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        UseServer(server.baseUrl());
        int status = -1;
        const QString reply = RunASP(VersionRequest(), status, 0);
        QCOMPARE(status, 0);
        // The version reply offers only the signed 2.30 build, as path;version;size, with size
        // 3145745.
        QCOMPARE(reply, QStringLiteral("program/wingnote-2.30;2.30;%1").arg(program.size()));
        RecordingProgress progress;
        const QString target = folders().userFolder + QStringLiteral("/wingnote_new");
        QCOMPARE(DownloadFile(QStringLiteral("program/wingnote-2.30"), program.size(), target, &progress, 2, 3), 0);
        QCOMPARE(readFile(target), program);
        // 3145745 / 1024 = 3072.0166, shown as 3072.02 Kb with the caller's "File 2 of 3".
        QCOMPARE(progress.texts.last(), QStringLiteral("File 2 of 3    100%     3072.02 / 3072.02 Kb"));
        // The signature is served beside the build.
        QCOMPARE(RunASP(FileRequest(QStringLiteral("program/wingnote-2.30.sig")), status, 0), QStringLiteral("c2lnbmF0dXJl\n"));
        QCOMPARE(status, 0);
        // Names outside the publish folder are not files of the server.
        for (const QString& name : {QStringLiteral("../etc/passwd"), QStringLiteral("program/../../x"),
                                    QStringLiteral("/etc/passwd"), QStringLiteral("APP/HowToUse.htm")}) {
            // Each of these names gets BadReply, and no file is created.
            QCOMPARE(DownloadFile(name, 0, target + QStringLiteral("2"), nullptr, 1, 1), int(TransferStatus::BadReply));
            QVERIFY(!QFile::exists(target + QStringLiteral("2")));
        }
    }
};

WN_TEST_MAIN(UpdateHttpTest)
#include "test_update_http.moc"
