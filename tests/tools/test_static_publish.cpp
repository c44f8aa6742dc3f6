// The update server's answers written out as static files (wingnote-pack publish) and served
// by nginx with the configuration the publishing guide gives: every answer equals the
// reference server's, and the program installs and updates groups through it.
#include "store/app_context.h"
#include "update/group_updates.h"
#include "update/transfer_status.h"
#include "update/update_protocol.h"
#include "update_fixture.h"
#include "util/text.h"
#include "wingnote-pack/group_writer.h"
#include "wingnote-pack/source_diff.h"
#include "wingnote-pack/source_reader.h"
#include "wingnote-pack/static_replies.h"
#include "wingnote-server/update_server.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace wn;
using namespace wn::test;

namespace {

// Reads a group source folder under the source tree's data folder. Parse errors are collected but
// thrown away, so a failing call shows up only as a false result in the caller's QVERIFY.
bool readSource(const QString& name, pack::GroupSource& source)
{
    QList<pack::SourceError> errors;
    return pack::ReadGroupSource(SourceDir() + QStringLiteral("/data/") + name, source, errors);
}

// One HTTP answer. The status stays 0 when no HTTP status came back, for example when the
// connection failed or the 10-second wait ran out.
struct Answer
{
    int status = 0;
    QByteArray body;
};

// Performs one blocking GET with its own QNetworkAccessManager. The QSignalSpy runs an event loop
// until the reply finishes or 10 s pass. The isFinished check skips the wait when the reply is
// already done.
Answer get(const QString& url)
{
    QNetworkAccessManager manager;
    QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(url)));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(10000);
    Answer answer;
    // A reply with no HTTP status converts to 0. Callers only test for 200, so 0 counts as a
    // failure.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    reply->deleteLater();
    return answer;
}

// Binding port 0 makes the system pick a free port. The probe closes when it goes out of scope,
// which leaves the port free for nginx to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class StaticPublishTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on

    // trainer_ and trainerV2_ are two releases of the same group; the rows that differ between
    // them make the update database. twin_ is published only as a whole group file.
    pack::GroupSource trainer_, trainerV2_, twin_;
    // The root folder that both nginx and each reference server serve, filled once in
    // initTestCase.
    QString publish_;
    // nginx runs in the foreground (daemon off) as a child of this QProcess, so cleanupTestCase
    // can stop it.
    QProcess nginx_;
    QString nginxUrl_;

private slots:
    // Every published file is written first: groups, update database, program build and help page.
    // The static replies are generated after them from the folder's content. Only then is nginx
    // started on a rewritten copy of the guide's configuration.
    void initTestCase()
    {
        const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/bin"});
        // QSKIP in initTestCase skips every test of the class, and nginx_ then never starts.
        if (nginx.isEmpty())
            QSKIP("nginx is not installed");
        QVERIFY(readSource(QStringLiteral("trainer"), trainer_));
        QVERIFY(readSource(QStringLiteral("trainer-v2"), trainerV2_));
        QVERIFY(readSource(QStringLiteral("twin"), twin_));

        publish_ = NewScratchFolder(QStringLiteral("publish"));
        QDir().mkpath(publish_ + QStringLiteral("/groups"));
        QDir().mkpath(publish_ + QStringLiteral("/updates/101"));
        QDir().mkpath(publish_ + QStringLiteral("/APP"));
        QString error;
        // The twin goes out whole under groups/, so an install request can name it.
        QVERIFY(pack::WriteGroup(twin_, pack::OutputKind::GroupFile, publish_ + QStringLiteral("/groups/Demo Twin MEP.dat"), &error));
        QVERIFY(pack::WriteGroup(trainerV2_, pack::OutputKind::GroupFile, publish_ + QStringLiteral("/groups/Demo Trainer SEP.dat"),
                                 &error));
        // DiffSources picks the rows that changed between the two trainer releases. Only those
        // rows go into the update database below.
        const pack::RowSelection selection = pack::DiffSources(trainer_, trainerV2_);
        // The same relative path appears again in the delete-notice and update-file rows of the
        // comparison test.
        const QString since = QStringLiteral("/updates/101/2026-11-20_100000.mdb");
        QVERIFY(pack::WriteGroup(trainerV2_, pack::OutputKind::UpdateDatabase, publish_ + since, &error, &selection));
        // A program build with its signature beside it (the bytes do not matter here), older
        // than this program, so that only the older client below is offered it.
        QDir().mkpath(publish_ + QStringLiteral("/program"));
        // Each file's content is its own name, so the build and its signature differ byte for
        // byte.
        for (const char* name : {"/program/wingnote-2.20", "/program/wingnote-2.20.sig"}) {
            QFile file(publish_ + QLatin1String(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name);
        }
        QFile page(publish_ + QStringLiteral("/APP/howto.htm"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body>How to</body></html>");
        page.close();
        int written = 0;
        // Replies are written for the client versions 2.27 and 2.10. The version rows of the
        // comparison test send exactly these values. written counts the reply files made and must
        // be above zero.
        QVERIFY2(pack::WriteStaticReplies(publish_, {QStringLiteral("2.27"), QStringLiteral("2.10")}, &error, &written), qPrintable(error));
        QVERIFY(written > 0);
        // The build gets a version reply, but its .sig file does not; the signature is not counted
        // as a build.
        QVERIFY(QFileInfo::exists(publish_ + QStringLiteral("/replies/ver/2.20")));
        QVERIFY(!QFileInfo::exists(publish_ + QStringLiteral("/replies/ver/2.20.sig")));

        // nginx with the guide's server block, only its root and port changed.
        QFile conf(SourceDir() + QStringLiteral("/docs/nginx/wingnote.conf"));
        QVERIFY(conf.open(QIODevice::ReadOnly));
        const quint16 port = freePort();
        QString site = QString::fromUtf8(conf.readAll());
        // Both placeholders must be present verbatim. Otherwise the replace calls below would
        // change nothing, and nginx would try /srv/wingnote on port 80.
        QVERIFY(site.contains(QStringLiteral("root /srv/wingnote;")) && site.contains(QStringLiteral("listen 80;")));
        // The root is quoted so that a path containing blanks stays one nginx argument.
        site.replace(QStringLiteral("root /srv/wingnote;"), QStringLiteral("root \"%1\";").arg(publish_));
        site.replace(QStringLiteral("listen 80;"), QStringLiteral("listen 127.0.0.1:%1;").arg(port));
        // The prefix folder holds the configuration, pid file, logs and every temp path, so each
        // file nginx writes stays inside the scratch folder.
        const QString prefix = NewScratchFolder(QStringLiteral("nginx"));
        QDir().mkpath(prefix + QStringLiteral("/tmp"));
        QFile siteFile(prefix + QStringLiteral("/site.conf"));
        QVERIFY(siteFile.open(QIODevice::WriteOnly));
        siteFile.write(site.toUtf8());
        siteFile.close();
        QFile main(prefix + QStringLiteral("/nginx.conf"));
        QVERIFY(main.open(QIODevice::WriteOnly));
        // With daemon off and master_process off, the process QProcess started is the one serving
        // requests. terminate() in cleanupTestCase therefore stops the server itself.
        main.write(QStringLiteral("daemon off;\nmaster_process off;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                                  "events {}\nhttp {\n  access_log %1/access.log;\n"
                                  "  client_body_temp_path %1/tmp;\n  proxy_temp_path %1/tmp;\n"
                                  "  fastcgi_temp_path %1/tmp;\n  uwsgi_temp_path %1/tmp;\n  scgi_temp_path %1/tmp;\n"
                                  "  include %1/site.conf;\n}\n")
                       .arg(prefix)
                       .toUtf8());
        main.close();
        nginx_.setProcessChannelMode(QProcess::ForwardedChannels);
        // -c picks the generated main configuration, and -p makes relative paths resolve under the
        // prefix.
        nginx_.start(nginx, {QStringLiteral("-c"), prefix + QStringLiteral("/nginx.conf"), QStringLiteral("-p"), prefix});
        QVERIFY(nginx_.waitForStarted(5000));
        nginxUrl_ = QStringLiteral("http://127.0.0.1:%1/").arg(port);
        // Ready once it answers; bounded.
        QTRY_VERIFY_WITH_TIMEOUT(get(nginxUrl_ + QStringLiteral("getupdates.asp?del=x")).status == 200, 10000);
    }

    // Sends SIGTERM, then kills nginx if it has not exited after 5 s. When the tests were skipped,
    // nginx_ is NotRunning and nothing happens.
    void cleanupTestCase()
    {
        if (nginx_.state() != QProcess::NotRunning) {
            nginx_.terminate();
            if (!nginx_.waitForFinished(5000))
                nginx_.kill();
        }
    }

    // Each row is a path relative to the server root. The same string is appended to both the
    // reference server's and nginx's base URLs.
    void answersEqualTheReferenceServer_data()
    {
        QTest::addColumn<QString>("request");
        QTest::newRow("program version") << VersionRequest();
        QTest::newRow("install the twin") << InstallRequest(103, QStringLiteral("MEP"));
        // The first trainer release should be offered the update database; the second release is
        // already current.
        QTest::newRow("update from the first release") << UpdateRequest(101, QStringLiteral("SEP"), trainer_.dateOfRelease);
        QTest::newRow("already current") << UpdateRequest(101, QStringLiteral("SEP"), trainerV2_.dateOfRelease);
        QTest::newRow("group not published") << InstallRequest(555, QStringLiteral("X"));
        QTest::newRow("delete notice") << DeleteNotice(QStringLiteral("updates/101/2026-11-20_100000.mdb"));
        QTest::newRow("group file") << FileRequest(QStringLiteral("groups/Demo Twin MEP.dat"));
        QTest::newRow("update file") << FileRequest(QStringLiteral("updates/101/2026-11-20_100000.mdb"));
        QTest::newRow("program build") << FileRequest(QStringLiteral("program/wingnote-2.20"));
        QTest::newRow("its signature") << FileRequest(QStringLiteral("program/wingnote-2.20.sig"));
        // The request is rewritten to client version 2.10, the other version the static replies
        // were written for. That version is older than the 2.20 build, so it is offered the build.
        QTest::newRow("older client is offered the build")
            << VersionRequest().replace(QStringLiteral("2.27"), QStringLiteral("2.10"));
        QTest::newRow("file not published") << FileRequest(QStringLiteral("groups/none.dat"));
        // FileRequest builds this name into the filename query, while the next row sends it
        // literally. Both must fail or succeed exactly as the reference server does.
        QTest::newRow("file outside the folder, encoded") << FileRequest(QStringLiteral("../../etc/passwd"));
        QTest::newRow("file outside the folder, raw") << QStringLiteral("getupdates.asp?filename=../../etc/passwd");
        QTest::newRow("help page") << QStringLiteral("APP/howto.htm");
    }

    // A fresh reference server on a system-chosen port serves the same publish folder for each
    // row. Error codes and error bodies may differ between the two servers, so only success versus
    // failure is compared. Bodies are compared only when the reference answers 200.
    void answersEqualTheReferenceServer()
    {
        QFETCH(QString, request);
        server::UpdateServer reference(publish_);
        QVERIFY(reference.listen(QHostAddress::LocalHost, 0));
        const Answer expected = get(reference.baseUrl() + request);
        const Answer actual = get(nginxUrl_ + request);
        // Example: a reference 404 and an nginx 403 both count as "not 200" and agree.
        QCOMPARE(actual.status == 200, expected.status == 200);
        if (expected.status == 200)
            QCOMPARE(actual.body, expected.body);
    }

    // What the static answers cannot know falls back to a safe answer: no program offer for
    // an unknown version, "notready" for a release spelled in a way no file has.
    void unknownValuesGetTheFallback_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QByteArray>("body");
        // Version 1.5 was not among the versions given to WriteStaticReplies, so no reply was
        // written for it.
        QTest::newRow("unknown version") << VersionRequest().replace(QStringLiteral("2.27"), QStringLiteral("1.5"))
                                         << QByteArray("nodata");
        // The release is spelled as a bare date, which matches none of the release strings the
        // replies were written for.
        QTest::newRow("unknown release") << UpdateRequest(101, QStringLiteral("SEP"), QStringLiteral("2026-11-20"))
                                         << QByteArray("notready");
    }

    void unknownValuesGetTheFallback()
    {
        QFETCH(QString, request);
        QFETCH(QByteArray, body);
        // Only nginx is asked. The reference server computes answers and has no such fallback to
        // check.
        const Answer answer = get(nginxUrl_ + request);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, body);
    }

    // A set that cannot be swapped in says why, and the answers being served stay.
    void aFailedSwapKeepsTheServedAnswers()
    {
        // A separate scratch folder is used, so the publish folder served by nginx is never
        // touched. The first WriteStaticReplies, with no client versions, succeeds and creates
        // replies/ver/2.20 from the empty build file.
        const QString folder = NewScratchFolder(QStringLiteral("swap"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/program")));
        QFile build(folder + QStringLiteral("/program/wingnote-2.20"));
        QVERIFY(build.open(QIODevice::WriteOnly));
        build.close();
        QString error;
        QVERIFY2(pack::WriteStaticReplies(folder, {}, &error), qPrintable(error));
        // a file where the previous set is moved aside
        QFile blocker(folder + QStringLiteral("/replies.old"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        // Had this call succeeded, it would have added a reply for client 2.10. The checks below
        // show the old set is still in place, no 2.10 reply exists, and no replies.new staging
        // folder is left behind.
        QVERIFY(!pack::WriteStaticReplies(folder, {QStringLiteral("2.10")}, &error));
        // The error message must name the replies folder it could not replace.
        QVERIFY2(error.contains(folder + QStringLiteral("/replies")), qPrintable(error));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/replies/ver/2.20")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/replies/ver/2.10")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/replies.new")));
    }

    void installAndUpdateThroughNginx()
    {
        // The user's data folder starts with only the trainer's first release installed.
        UseScratchFolders(QStringLiteral("user"));
        const QString trainerPath = folders().dataFolder + QStringLiteral("/Demo Trainer SEP.dat");
        QString error;
        QVERIFY(pack::WriteGroup(trainer_, pack::OutputKind::GroupFile, trainerPath, &error));
        // The catalog is reset and then filled by scanning the data folder, which holds the old
        // trainer file.
        runState().catalog = TestGroupTable();
        runState().catalog.GetTestGroups(settingsStore(), folders().dataFolder, true, false);
        runState().catalog.ChooseCurrentGroup(QString());
        // The update client asks nginx, not the reference server, so every answer comes from the
        // static files.
        UseServer(nginxUrl_);
        int trainerRow = -1, twinRow = -1;
        // FindGroupName fills in the catalog rows for group IDs 101 and 103. Both rows are ticked,
        // so ProcessGroups handles the update and the install in one pass.
        runState().catalog.FindGroupName(QStringLiteral("101"), &trainerRow);
        runState().catalog.FindGroupName(QStringLiteral("103"), &twinRow);

        RecordingHost host;
        host.ticked = {trainerRow, twinRow};
        const UpdateCounts counts = ProcessGroups(-1, host);
        // Any warning shown to the user fails the test and is printed with the failure.
        QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join(QLatin1Char('\n'))));
        QCOMPARE(counts.updatedCount, 1);
        QCOMPARE(counts.installedCount, 1);
        // Reading DateOfRelease from the trainer file proves the update database was merged,
        // moving the group to the second release.
        QCOMPARE(Scalar(trainerPath, QStringLiteral("SELECT SValue FROM tblSettings WHERE SName = 'DateOfRelease'")).toString(),
                 trainerV2_.dateOfRelease);
        // The twin's file now exists in the data folder and carries GroupID 103, so the install
        // came from the published group file.
        QCOMPARE(Scalar(folders().dataFolder + QStringLiteral("/Demo Twin MEP.dat"),
                        QStringLiteral("SELECT SValue FROM tblSettings WHERE SName = 'GroupID'"))
                     .toString(),
                 QStringLiteral("103"));
    }
};

WN_TEST_MAIN(StaticPublishTest)
#include "test_static_publish.moc"
