// Installing and updating groups from end to end: the reference update server with a
// publish folder packed from the demo sources, and a scripted server for the replies a
// real server must never give.
#include "content/group_codes.h"
#include "store/card_notes.h"
#include "store/personal_group.h"
#include "store/session_store.h"
#include "update/group_updates.h"
#include "update/self_update.h"
#include "update/update_protocol.h"
#include "update_fixture.h"
#include "util/file_signature.h"
#include "wingnote-pack/group_writer.h"
#include "wingnote-pack/source_diff.h"
#include "wingnote-pack/source_reader.h"
#include "wingnote-server/update_server.h"

#include <QSignalSpy>
#include <QUrlQuery>

using namespace wn;
using namespace wn::test;

namespace {

// Reads one demo source from the data folder under SourceDir(); the reader's error list is
// collected and thrown away, so a failure shows up only as the false that the QVERIFY calls in
// initTestCase stop on.
bool readSource(const QString& name, pack::GroupSource& source)
{
    QList<pack::SourceError> errors;
    return pack::ReadGroupSource(SourceDir() + QStringLiteral("/data/") + name, source, errors);
}

// The index starts at -1 and keeps whatever FindGroupName writes through the pointer; callers turn
// it into std::size_t to index catalog rows, so they depend on the group being in the rebuilt
// catalog.
int rowOf(const QString& groupId)
{
    int index = -1;
    runState().catalog.FindGroupName(groupId, &index);
    return index;
}

// Reads a key of the Wingnote/Updates section, such as "UpToDate<row>", which the update code
// writes once it has decided a group's state.
QString setting(const QString& key)
{
    return settingsStore().get(QStringLiteral("Wingnote"), QStringLiteral("Updates"), key);
}

// Collects the files an install or update could leave behind: databases and "_new" files in the
// user folder, and hidden dot-files or ".download" files in the data folder. Every scenario
// expects this list to be empty afterwards, whether the run succeeded, failed or was cancelled.
QStringList leftovers()
{
    QStringList names = QDir(folders().userFolder).entryList({QStringLiteral("*.mdb"), QStringLiteral("*_new")}, QDir::Files);
    names += QDir(folders().dataFolder).entryList({QStringLiteral(".*"), QStringLiteral("*.download")}, QDir::Files | QDir::Hidden);
    return names;
}

// A file that cannot be opened reads as an empty array, so comparisons see a missing file as
// having no bytes.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The secret key of the key pair the build made for the program it built (empty when the
// build was given a public key of a publisher).
QByteArray buildSigningKey()
{
    // The key text is decoded to the length kSecretKeyBytes; the signature tests skip themselves
    // when this returns an empty array.
    return DecodeKeyText(fileBytes(QStringLiteral(WINGNOTE_TEST_SIGNING_KEY)), kSecretKeyBytes);
}

// The ".sig" text of bytes signed with secretKey.
QByteArray signatureText(const QByteArray& bytes, const QByteArray& secretKey)
{
    // SignFile works on a path, so the bytes are first written to a fresh scratch file; a short
    // write returns an empty text, which reaches the scripted server as an empty signature.
    const QString path = NewScratchFolder(QStringLiteral("to-sign")) + QStringLiteral("/program");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    // The encoded signature ends with a newline, the way a ".sig" file is served to UpdateEXE.
    return EncodeKeyText(SignFile(path, secretKey)) + '\n';
}

} // namespace

// Drives whole install and update runs against two kinds of server. initTestCase builds the
// publish folder once for all tests, while init gives every test fresh scratch folders holding
// only the first-release trainer and a catalog rebuilt from them.
class UpdateProcessTest : public QObject
{
    Q_OBJECT
    wn::test::UpdateTestContext updateContext_; // the run the update code works on

    // Demo sources read once in initTestCase; trainerV2_ is packed into the publish folder and
    // also serves as the expected content after a merge.
    pack::GroupSource trainer_, trainerV2_, twin_, helicopter_;
    // Root of the publish folder that UpdateServer serves, with a groups/ and an updates/ part.
    QString publish_;
    // Path of the trainer that init installs again before every test, so a test may change it
    // freely.
    QString trainerPath_;

    // Packs a source as a group file under the name pack::GroupFileName gives it in the data
    // folder. The optional path receives that target so tests can open or compare the file later.
    void install(const pack::GroupSource& source, QString* path = nullptr)
    {
        const QString target = folders().dataFolder + QLatin1Char('/') + pack::GroupFileName(source.groupName);
        QString error;
        QVERIFY2(pack::WriteGroup(source, pack::OutputKind::GroupFile, target, &error), qPrintable(error));
        if (path)
            *path = target;
    }

    // Starts from a new TestGroupTable rather than reloading into the old one, so rows of groups
    // removed from disk do not linger. Tests call it after every change to the data folder because
    // rowOf, Installed and Available all come from this table.
    void rebuildCatalog()
    {
        runState().catalog = TestGroupTable();
        runState().catalog.GetTestGroups(settingsStore(), folders().dataFolder, true, false);
        runState().catalog.ChooseCurrentGroup(QString());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(readSource(QStringLiteral("trainer"), trainer_));
        QVERIFY(readSource(QStringLiteral("trainer-v2"), trainerV2_));
        QVERIFY(readSource(QStringLiteral("twin"), twin_));
        QVERIFY(readSource(QStringLiteral("helicopter"), helicopter_));
        // The publisher's folder: the twin to install, the trainer's second release and
        // the update to it from the first.
        publish_ = NewScratchFolder(QStringLiteral("publish"));
        // UpdateServer looks for whole groups under groups/ and for updates under updates/<group
        // id>; 101 is the id under which rowOf later finds the trainer.
        QDir().mkpath(publish_ + QStringLiteral("/groups"));
        QDir().mkpath(publish_ + QStringLiteral("/updates/101"));
        QString error;
        QVERIFY(pack::WriteGroup(twin_, pack::OutputKind::GroupFile, publish_ + QStringLiteral("/groups/twin.dat"), &error));
        QVERIFY(pack::WriteGroup(trainerV2_, pack::OutputKind::GroupFile, publish_ + QStringLiteral("/groups/trainer.dat"), &error));
        // The selection holds only the rows that differ between the two releases, so the update
        // database carries the difference and not the whole second release.
        const pack::RowSelection selection = pack::DiffSources(trainer_, trainerV2_);
        // The update is written from the second release but limited to the selection; the merge
        // test below checks that applying it to the first release ends in the same cards and links
        // as a fresh second release.
        QVERIFY(pack::WriteGroup(trainerV2_, pack::OutputKind::UpdateDatabase,
                                 publish_ + QStringLiteral("/updates/101/2026-11-20_100000.mdb"), &error, &selection));
    }

    // Scratch folders are recreated per test, so the files, settings and leftovers of one test
    // never reach the next; the trainer is reinstalled and trainerPath_ updated each time.
    void init()
    {
        UseScratchFolders(QStringLiteral("user"));
        install(trainer_, &trainerPath_);
        rebuildCatalog();
    }

    // Ticks the installed trainer and the uninstalled twin, so one run has to update the first and
    // install the second, and then checks the report, the merged database and the new file.
    void installsTheListedGroupAndUpdatesTheInstalledOne()
    {
        server::UpdateServer server(publish_);
        // Port 0 lets the system choose a free port; baseUrl() then reports the one actually
        // bound, and UseServer points the update code at it.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        UseServer(server.baseUrl());
        // A card the second release rewrites, marked by the user.
        qint64 changed = 0;
        // Picks the first changed card that is not among the four ids counted below after the
        // update, so the card the user marks is one the second release rewrites.
        for (qint64 id : pack::DiffSources(trainer_, trainerV2_).cards) {
            if (id != 10117 && id != 10219 && id != 10415 && id != 10619) {
                changed = id;
                break;
            }
        }
        // Zero would mean the diff held no card other than those four, and the marks below would
        // test nothing.
        QVERIFY(changed > 0);
        const QString card = QStringLiteral(" WHERE QuestionID = %1").arg(changed);
        DatabasePtr db = OpenProtected(trainerPath_);
        // Difficulty and isFlagged are the user's own marks; the merge must keep them even though
        // the card's texts are replaced.
        QVERIFY(Exec(*db, QStringLiteral("UPDATE questions SET Difficulty = 2, isFlagged = 1") + card));
        // Question and answer are joined into a single string so that one comparison after the
        // update shows whether either text changed.
        const QString oldText = Scalar(*db, QStringLiteral("SELECT QuestionText || AnswerText FROM questions") + card).toString();
        // The handle is released before the update runs so the update code can replace the file.
        db.reset();
        // Readable by others, as the user chose: the update keeps it so.
        const QFileDevice::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(trainerPath_, mode));

        RecordingHost host;
        const int trainerRow = rowOf(QStringLiteral("101"));
        const int twinRow = rowOf(QStringLiteral("103"));
        host.ticked = {trainerRow, twinRow};
        // With -1, ProcessGroups works on the rows ticked in host; the personal-group test shows
        // that a row index asks for that row alone.
        const UpdateCounts counts = ProcessGroups(-1, host);

        QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join(QLatin1Char('\n'))));
        QCOMPARE(counts.chosenCount, 2);
        QCOMPARE(counts.updatedCount, 1);
        QCOMPARE(counts.installedCount, 1);
        // The report is compared exactly, including the CRLF line breaks and the closing sentence
        // about a restart, which appears only because something changed.
        QCOMPARE(host.informed, QStringList{QStringLiteral(
                                    "Number of aircraft processed: 2\r\n\r\n1 aircraft was successfully updated.\r\n"
                                    "Updated: Demo Trainer SEP\r\n\r\n"
                                    "1 aircraft was successfully installed.\r\nInstalled: Demo Twin MEP\r\n\r\nAfter you press 'OK', this program will "
                                    "restart so that you can begin using the updated data.")});
        // The restart is the only program started, and its command ends in " forcestart".
        QCOMPARE(host.started.size(), 1);
        QVERIFY(host.started.front().endsWith(QStringLiteral(" forcestart")));
        // The host's busy count returns to zero, so every busy start was matched by an end.
        QCOMPARE(host.busy, 0);
        // Either file may be processed first, so either the update reaches 100% at the published
        // file's exact size, or the last progress text is the second file at 100%.
        QVERIFY(host.progress.texts.contains(QStringLiteral("File 1 of 2    100%     %1 / %1 bytes")
                                                 .arg(QFileInfo(publish_ + "/updates/101/2026-11-20_100000.mdb").size())) ||
                host.progress.texts.last().startsWith(QStringLiteral("File 2 of 2    100%")));

        // The updated trainer: new texts, the user's marks, new and withdrawn cards.
        db = OpenProtected(trainerPath_);
        QVERIFY(db);
        // A different joined text shows the card's question or answer was replaced by the second
        // release.
        QVERIFY(Scalar(*db, QStringLiteral("SELECT QuestionText || AnswerText FROM questions") + card).toString() != oldText);
        // The User flags describe the current user's access and are not part of mode, so they are
        // masked off before comparing with the bits set before the update.
        QCOMPARE(QFile::permissions(trainerPath_) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), mode);
        QCOMPARE(Scalar(*db, QStringLiteral("SELECT Difficulty || ',' || isFlagged FROM questions") + card).toString(),
                 QStringLiteral("2,1"));
        // These four ids must be present after the merge, which is why the marked card was chosen
        // from outside them.
        QCOMPARE(Scalar(*db, QStringLiteral("SELECT count(*) FROM questions WHERE QuestionID IN (10117, 10219, 10415, 10619)")).toInt(), 4);
        // These two cards are gone from questions after the merge, and the next check makes sure
        // no questionstests link still points at them.
        QCOMPARE(Scalar(*db, QStringLiteral("SELECT count(*) FROM questions WHERE QuestionID IN (10216, 10308)")).toInt(), 0);
        QCOMPARE(Scalar(*db, QStringLiteral("SELECT count(*) FROM questionstests WHERE QuestionID IN (10216, 10308)")).toInt(), 0);
        // The release date now matches the second release, which later update checks compare
        // against.
        QCOMPARE(Scalar(*db, QStringLiteral("SELECT SValue FROM tblSettings WHERE SName = 'DateOfRelease'")).toString(),
                 QStringLiteral("02/15/2027 10:00:00 AM"));
        db.reset();
        // Apart from the marks, the merged file holds what a fresh install of the second
        // release holds.
        const QString fresh = NewScratchFolder(QStringLiteral("fresh")) + QStringLiteral("/v2.dat");
        QString error;
        QVERIFY(pack::WriteGroup(trainerV2_, pack::OutputKind::GroupFile, fresh, &error));
        // Difficulty and isFlagged are left out because the user's marks make them differ on
        // purpose. IFNULL is needed because in SQLite a NULL in a || chain makes the whole value
        // NULL, and group_concat skips NULLs, so a card without a Reference would vanish from the
        // string.
        const QString cards = QStringLiteral("SELECT group_concat(QuestionID || ChapterID || QuestionText || AnswerText || "
                                             "IFNULL(Reference, ''), '~') "
                                             "FROM (SELECT * FROM questions ORDER BY QuestionID)");
        QCOMPARE(Scalar(trainerPath_, cards).toString(), Scalar(fresh, cards).toString());
        // The links are ordered by both keys so that the two files give identical strings whatever
        // order the rows were stored in.
        const QString links = QStringLiteral("SELECT group_concat(QuestionID || ':' || TestID || ':' || SortBy, ',') FROM "
                                             "(SELECT * FROM questionstests ORDER BY QuestionID, TestID)");
        QCOMPARE(Scalar(trainerPath_, links).toString(), Scalar(fresh, links).toString());

        // The twin arrived under its own name, as a protected group file.
        const QString twinPath = folders().dataFolder + QStringLiteral("/Demo Twin MEP.dat");
        QCOMPARE(Scalar(twinPath, QStringLiteral("SELECT SValue FROM tblSettings WHERE SName = 'GroupID'")).toString(),
                 QStringLiteral("103"));
        // The catalog marks the newly installed group with "1".
        QCOMPARE(runState().catalog.rows[std::size_t(rowOf(QStringLiteral("103")))].Installed, QStringLiteral("1"));
        // The key is built from the catalog row index, so it is "UpToDate<row of 101>".
        QCOMPARE(setting(QStringLiteral("UpToDate%1").arg(rowOf(QStringLiteral("101")))), QStringLiteral("1"));
        // Neither the download nor the merge may leave scratch files behind.
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(QLatin1Char(' '))));
    }

    // The user's own groups next to the publisher's: the update leaves them exactly as they
    // are, whether ticked with the others or asked for alone, and the user's notes on the
    // publisher's cards outlive the merge.
    void personalGroupsAndNotesAreLeftAlone()
    {
        // Sets up a real server, a personal group holding one card, and notes on both kinds of
        // group, then runs ProcessGroups twice: once for the personal row alone and once with it
        // ticked beside the trainer.
        server::UpdateServer server(publish_);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        UseServer(server.baseUrl());
        // On success the result holds the path of the new personal group file.
        const Result<QString> own = CreatePersonalGroup(folders().dataFolder, QStringLiteral("My own"));
        QVERIFY2(own.ok(), qPrintable(own.message()));
        {
            // The inner block closes the database before the file's bytes are read for comparison.
            DatabasePtr db = OpenProtected(*own);
            QVERIFY(AddPersonalCards(*db, {{0, QStringLiteral("Q"), QStringLiteral("A"), QStringLiteral("C"), 0, {}}}).ok());
        }
        const QString userData = folders().userFolder + QStringLiteral("/UserData.dat");
        QVERIFY(EnsureUserDataFile(userData));
        // Takes a card the update rewrites, so the note below has to survive a merge of that same
        // card.
        const qint64 card = *pack::DiffSources(trainer_, trainerV2_).cards.begin();
        // Notes are keyed by group id and card id; the second note uses 900000, the id under which
        // rowOf finds the personal group below.
        QVERIFY(WriteCardNote(userData, 101, card, QStringLiteral("my mnemonic")).ok());
        QVERIFY(WriteCardNote(userData, 900000, 1, QStringLiteral("own note")).ok());
        rebuildCatalog();
        const int ownRow = rowOf(QStringLiteral("900000"));
        // The personal group must be listed at a positive row before it can be ticked.
        QVERIFY(ownRow > 0);
        // Marked available so that being unavailable cannot be the reason the update skips it.
        runState().catalog.rows[std::size_t(ownRow)].Available = QStringLiteral("1");
        const QByteArray before = fileBytes(*own);

        RecordingHost alone;
        // Asked for alone, the personal group is not even counted as chosen, and the user sees no
        // report and no restart.
        const UpdateCounts nothing = ProcessGroups(ownRow, alone);
        QCOMPARE(nothing.chosenCount, 0);
        QVERIFY(alone.informed.isEmpty() && alone.started.isEmpty());

        RecordingHost host;
        host.ticked = {ownRow, rowOf(QStringLiteral("101"))};
        // With the personal group ticked next to the trainer, only the trainer counts as chosen
        // and gets updated.
        const UpdateCounts counts = ProcessGroups(-1, host);
        QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join(QLatin1Char('\n'))));
        QCOMPARE(counts.chosenCount, 1);
        QCOMPARE(counts.updatedCount, 1);
        // Byte-for-byte equality shows the personal group file was not even rewritten.
        QCOMPARE(fileBytes(*own), before);
        QCOMPARE(ReadCardNote(userData, 101, card).value(), QStringLiteral("my mnemonic"));
        QCOMPARE(ReadCardNote(userData, 900000, 1).value(), QStringLiteral("own note"));
    }

    // One group already marked current, one asked and current on the server, one the
    // server does not have: nothing to restart for.
    void currentAndUnavailableGroupsAreCounted()
    {
        // This publish folder has only a groups/ part, holding the first-release trainer, so the
        // installed trainer is already current and the twin does not exist on the server.
        const QString empty = NewScratchFolder(QStringLiteral("publish-empty"));
        QDir().mkpath(empty + QStringLiteral("/groups"));
        QString error;
        QVERIFY(pack::WriteGroup(trainer_, pack::OutputKind::GroupFile, empty + QStringLiteral("/groups/t.dat"), &error));
        server::UpdateServer server(empty);
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        UseServer(server.baseUrl());
        // The helicopter is installed as well and then marked current in the catalog, so no answer
        // from the server is needed for it.
        install(helicopter_);
        rebuildCatalog();
        const int heli = rowOf(QStringLiteral("102")), trainer = rowOf(QStringLiteral("101")), twin = rowOf(QStringLiteral("103"));
        runState().catalog.rows[std::size_t(heli)].UpToDate = QStringLiteral("1");
        RecordingHost host;
        // Three rows cover the three cases: marked current, current on the server and missing from
        // the server.
        host.ticked = {heli, trainer, twin};
        const UpdateCounts counts = ProcessGroups(-1, host);
        QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join(QLatin1Char(10))));
        // The report has no restart sentence, since nothing was installed or updated.
        QCOMPARE(host.informed, QStringList{QStringLiteral(
                                    "Number of aircraft processed: 3\r\n\r\n2 aircraft were checked and they are up to "
                                    "date.\r\n\r\n1 aircraft is not yet available.")});
        QVERIFY(host.started.isEmpty());
        QCOMPARE(counts.notAvailableCount, 1);
        // Finding the trainer current on the server sets its UpToDate flag in the catalog.
        QCOMPARE(runState().catalog.rows[std::size_t(rowOf(QStringLiteral("101")))].UpToDate, QStringLiteral("1"));
    }

    void reportTexts_data()
    {
        // The list holds the five counts in the order the comment gives; the two name lists fill
        // the "Installed:" and "Updated:" lines.
        QTest::addColumn<QList<int>>("counts"); // chosen, installed, updated, up to date, not available
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QStringList>("updated");
        const QString restart =
            QStringLiteral("\r\n\r\nAfter you press 'OK', this program will restart so that you can begin using the updated data.");
        // With two chosen but nothing counted in any outcome the report is empty, so no message is
        // shown at all.
        QTest::newRow("nothing") << QList<int>{2, 0, 0, 0, 0} << QString() << QStringList() << QStringList();
        QTest::newRow("one installed") << QList<int>{1, 1, 0, 0, 0}
                                       << "Number of aircraft processed: 1\r\n\r\n1 aircraft was successfully installed." + restart << QStringList() << QStringList();
        QTest::newRow("updates and current")
            << QList<int>{5, 0, 2, 3, 0}
            << "Number of aircraft processed: 5\r\n\r\n2 aircraft were successfully updated.\r\n3 aircraft were checked and "
               "they are up to date." + restart << QStringList() << QStringList();
        // When groups were only found current, the report ends without the restart sentence.
        QTest::newRow("current only") << QList<int>{1, 0, 0, 1, 0}
                                      << "Number of aircraft processed: 1\r\n\r\n1 aircraft was checked and it is up to date." << QStringList() << QStringList();
        QTest::newRow("installed and unavailable")
            << QList<int>{4, 2, 0, 0, 2}
            << "Number of aircraft processed: 4\r\n\r\n2 aircraft were successfully installed.\r\n2 aircraft are not yet "
               "available." + restart << QStringList() << QStringList();
        // The names as the publisher wrote them, "test group" and all, under their line.
        QTest::newRow("names")
            << QList<int>{4, 2, 1, 1, 0}
            << "Number of aircraft processed: 4\r\n\r\n1 aircraft was successfully updated.\r\nUpdated: Demo "
               "Trainer SEP\r\n1 aircraft was checked and it is up to date.\r\n\r\n2 aircraft were successfully "
               "installed.\r\nInstalled: Twin, Test Group Nine" + restart
            << QStringList{"Twin", "Test Group Nine"} << QStringList{"Demo Trainer SEP"};
    }
    // Builds the counts directly, so UpdateReportText is tested on its own, without any server or
    // files.
    void reportTexts()
    {
        QFETCH(QList<int>, counts);
        QFETCH(QString, report);
        UpdateCounts c;
        c.chosenCount = counts[0];
        c.installedCount = counts[1];
        c.updatedCount = counts[2];
        c.upToDateCount = counts[3];
        c.notAvailableCount = counts[4];
        QFETCH(QStringList, installed);
        QFETCH(QStringList, updated);
        c.installedNames = installed;
        c.updatedNames = updated;
        QCOMPARE(UpdateReportText(c), report);
    }

    // Replies no real server should give, for an update of the installed trainer: each
    // ends in its message, with the group file exactly as it was.
    void badUpdateReplies_data()
    {
        // reply answers the "lu=" request; file picks what the "filename=" request returns;
        // message must appear in the single warning (empty means no warning); upToDate is the
        // expected setting afterwards.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("upToDate");
        // A mixed-case "NotReady" still counts as current: no warning, and the setting becomes
        // "1".
        QTest::newRow("current, any case") << QByteArray("NotReady") << "" << "" << "1";
        const QString unusable = QStringLiteral("The update server sent an answer that Wingnote cannot use, so Wingnote "
                                                "could not update the Demo Trainer SEP.");
        // The trailing blank makes the answer unusable, and the warning quotes the answer without
        // it.
        QTest::newRow("nodata and a blank") << QByteArray("nodata ") << "" << unusable + " Its answer \"nodata\"" << "-1";
        QTest::newRow("empty reply") << QByteArray() << "" << unusable << "-1";
        // Listings have three CRLF-separated lines: file name, a second field (other tests put a
        // release date there) and size. Here the download returns an HTML error page in place of
        // the database.
        QTest::newRow("error page as file") << QByteArray("u.mdb\r\nx\r\n40") << "errorpage" << unusable << "0";
        // The announced 999 bytes do not match the size of the database actually sent.
        QTest::newRow("size differs") << QByteArray("u.mdb\r\nx\r\n999") << "update" << unusable << "0";
        // A size field of "abc" is how these rows announce no size; the download still goes ahead,
        // and here only half of the file is sent.
        QTest::newRow("body cut short") << QByteArray("u.mdb\r\nx\r\nabc") << "cut" << unusable << "0";
        // U19, U24, U29: answers that are the server's fault, not the connection's.
        QTest::newRow("U19 garbage reply") << QByteArray("\x7f\x01%%garbage%%") << "" << unusable + " Its answer " << "-1";
        QTest::newRow("U24 HTML page with status 200") << QByteArray("<html><body>Sign in to the network</body></html>") << ""
                                                       << unusable + " The update server sent a web page instead of an answer." << "-1";
        // One line of 5 MiB runs far past the 4096 bytes the message names.
        QTest::newRow("U29 a 5 MB reply line") << QByteArray(5 * 1024 * 1024, 'u') << "" << unusable + " The update server sent more than 4096 bytes" << "-1";
        // A size this large is refused without asking for the file.
        QTest::newRow("I04 absurd size") << QByteArray("u.mdb\r\nx\r\n100000000000000") << "" << unusable + " The update server gave 100000000000000 bytes" << "-1";
        // U08, U14: a transfer that would never end, or never stop.
        QTest::newRow("U08 slow drip") << QByteArray("u.mdb\r\nx\r\n80000") << "drip" << "The download was too slow: " << "0";
        // The server sends 100 of 80000 bytes and then keeps the connection open without sending
        // more.
        QTest::newRow("stall") << QByteArray("u.mdb\r\nx\r\n80000") << "stall" << "No data came from the update server for 0.3 seconds." << "0";
        // 80000 bytes announced is shown as 80000 / 1024 = 78.1 KB; the server keeps sending past
        // it.
        QTest::newRow("U14 flood beyond the announced size") << QByteArray("u.mdb\r\nx\r\n80000") << "flood" << unusable + " The update server sent more than the 78.1 KB it announced." << "0";
        // With no size announced, the ceiling is the fileLimit the test sets, 1024 × 1024 bytes,
        // printed as 1024.0 KB.
        QTest::newRow("flood, no size announced") << QByteArray("u.mdb\r\nx\r\nabc") << "flood" << unusable + " The update server sent more than 1024.0 KB" << "0";
        // The file request is redirected to port 1 on localhost; the warning names the redirect
        // target.
        QTest::newRow("file redirected to another host") << QByteArray("u.mdb\r\nx\r\n80000") << "redirect" << unusable + " The update server sent the request on to http://localhost:" << "0";
        // A non-database, a database holding a trigger, and an update for group 102 all end in the
        // same corruption message.
        QTest::newRow("not a database") << QByteArray("u.mdb\r\nx\r\nabc") << "garbage" << "Error in updating data : The database is corrupted!" << "0";
        QTest::newRow("database with a trigger") << QByteArray("u.mdb\r\nx\r\nabc") << "trigger" << "Error in updating data : The database is corrupted!" << "0";
        QTest::newRow("update of another group") << QByteArray("u.mdb\r\nx\r\nabc") << "othergroup" << "Error in updating data : The database is corrupted!" << "0";
        // Without a DateOfRelease row the update is refused before merging, with a message that
        // names the file and the group.
        QTest::newRow("U38 update without a release date")
            << QByteArray("u.mdb\r\nx\r\nabc") << "nodate"
            << "The update u.mdb that the server sent for Demo Trainer SEP cannot be used: the update carries no "
               "release date (DateOfRelease)." << "0";
        // A release date earlier than the installed group's is refused, and the message quotes the
        // group's date.
        QTest::newRow("update older than the group")
            << QByteArray("u.mdb\r\nx\r\nabc") << "olddate" << "is not newer than the group's (11/20/2026 10:00:00 AM)" << "0";
        // A questions row whose QuestionID is NULL is counted and refused.
        QTest::newRow("U39 card without its id")
            << QByteArray("u.mdb\r\nx\r\nabc") << "nullkey" << "1 of the update's questions rows has no QuestionID" << "0";
        // A text value in the integer GroupID column of Groups makes a statement fail during the
        // merge itself; the message names MergeTable.
        QTest::newRow("statement fails in the merge") << QByteArray("u.mdb\r\nx\r\nabc") << "badrow" << "in Sub MergeTable of Module modUpdates" << "0";
        // Nothing listens on port 1 on loopback, so the connection fails and the setting keeps its
        // "-1".
        QTest::newRow("server down") << QByteArray("down") << "" << "There was an error while attempting to update" << "-1";
    }
    void badUpdateReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, file);
        QFETCH(QString, message);
        QFETCH(QString, upToDate);
        // fileLimit caps downloads that announce no size; this value is what the "flood, no size
        // announced" message reports.
        QuickTransferLimits quick;
        transferLimits().fileLimit = 1024 * 1024;
        // The update database the scripted server hands out.
        const QString made = NewScratchFolder(QStringLiteral("made")) + QStringLiteral("/u.mdb");
        QByteArray bytes;
        // The HTML text is served in place of a database.
        if (file == QLatin1String("errorpage")) {
            bytes = "<HTML><TITLE>THE PAGE CANNOT BE FOUND</TITLE></HTML>";
        } else if (file == QLatin1String("garbage")) {
            // 8192 bytes of 'x' are not a database file.
            bytes = QByteArray(8192, 'x');
        } else if (!file.isEmpty()) {
            // Group 102 is used only for the "othergroup" row; every other update is built for
            // 101, the trainer.
            DatabasePtr upd = MakeUpdateFile(made, file == QLatin1String("othergroup") ? 102 : 101, QStringLiteral("3/1/2027"));
            QVERIFY(upd);
            // One changed card gives each update content that would visibly change the trainer if
            // it were merged.
            QVERIFY(Exec(*upd, QStringLiteral("INSERT INTO questions VALUES (10101, 1, 'changed', 'changed', NULL, NULL)")));
            if (file == QLatin1String("trigger"))
                QVERIFY(Exec(*upd, QStringLiteral("CREATE TRIGGER t AFTER INSERT ON tests BEGIN DELETE FROM questions; END")));
            if (file == QLatin1String("nodate"))
                QVERIFY(Exec(*upd, QStringLiteral("DELETE FROM tblSettings WHERE SName = 'DateOfRelease'")));
            if (file == QLatin1String("olddate"))
                QVERIFY(Exec(*upd, QStringLiteral("UPDATE tblSettings SET SValue = '11/20/2026 9:00:00 AM' "
                                                  "WHERE SName = 'DateOfRelease'")));
            if (file == QLatin1String("nullkey"))
                QVERIFY(Exec(*upd, QStringLiteral("DROP TABLE questions; CREATE TABLE questions (QuestionID INTEGER, "
                                                  "ChapterID INTEGER, QuestionText TEXT, AnswerText TEXT, Difficulty "
                                                  "INTEGER, isFlagged INTEGER); INSERT INTO questions VALUES "
                                                  "(NULL, 1, 'junk', 'junk', NULL, NULL)")));
            if (file == QLatin1String("badrow"))
                QVERIFY(Exec(*upd, QStringLiteral("DROP TABLE Groups; CREATE TABLE Groups (GroupID INTEGER, GroupName TEXT, "
                                                  "GroupAbbr TEXT); INSERT INTO Groups VALUES ('x', 'y', 'z')")));
            // The database is closed before its bytes are read, so the served copy holds every
            // change.
            upd.reset();
            bytes = fileBytes(made);
        }
        // Requests are dispatched on their target text: "filename=" gets the file script, "lu="
        // gets the listing under test, and anything else gets "ok".
        ScriptedServer server([&](const QByteArray& target) {
            if (target.contains("filename=")) {
                Script s = Reply(200, bytes);
                if (file == QLatin1String("cut"))
                    s.sendBytes = bytes.size() / 2;
                if (file == QLatin1String("drip")) {
                    s = Reply(200, QByteArray(80000, 'd'));
                    s.chunkSize = 10;
                    s.chunkDelayMs = 20;
                }
                if (file == QLatin1String("stall")) {
                    s = Reply(200, QByteArray(80000, 's'));
                    s.sendBytes = 100;
                    s.stall = true;
                }
                if (file == QLatin1String("flood")) {
                    // No body and floodBytes of 256 MiB make the server stream far beyond both the
                    // announced size and fileLimit.
                    s = Reply(200, {}, false);
                    s.floodBytes = 256LL * 1024 * 1024;
                }
                if (file == QLatin1String("redirect"))
                    s = Redirect("http://localhost:1/getupdates.asp?filename=u.mdb");
                return s;
            }
            if (target.contains("lu="))
                return Reply(200, reply);
            return Reply(200, "ok");
        });
        // For "down" the update code is pointed at port 1, so no scripted reply is ever used.
        UseServer(reply == "down" ? QStringLiteral("http://127.0.0.1:1/") : server.baseUrl());
        // A dump of the rows taken before the run, compared afterwards to show the group was not
        // touched.
        const QStringList before = RowDump(trainerPath_);
        const int row = rowOf(QStringLiteral("101"));
        // Starting at "-1" lets the rows that expect "-1" prove the setting was not written.
        settingsStore().put(QStringLiteral("Wingnote"), QStringLiteral("Updates"), QStringLiteral("UpToDate%1").arg(row),
                           QStringLiteral("-1"));
        RecordingHost host;
        int status = -1;
        // GetUpdates returns false in every row, even when the group is only found current.
        QVERIFY(!GetUpdates(row, 1, 1, status, host));
        // A current group gives no warning and status 0; every failure gives exactly one warning
        // and a non-zero status.
        if (message.isEmpty()) {
            QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join(QLatin1Char(10))));
            QCOMPARE(status, 0);
        } else {
            QCOMPARE(host.warned.size(), 1);
            QVERIFY2(host.warned.front().contains(message), qPrintable(host.warned.front()));
            QVERIFY(status != 0);
        }
        QCOMPARE(RowDump(trainerPath_), before);
        QCOMPARE(setting(QStringLiteral("UpToDate%1").arg(row)), upToDate == "-1" ? QString("-1") : upToDate);
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(QLatin1Char(' '))));
        // None of these runs sends a request whose target contains "del=".
        QVERIFY(!server.targets.join(' ').contains(QStringLiteral("del=")));
    }

    void badInstallReplies_data()
    {
        // reply answers the install request; status is the result InstallGroup gives back;
        // installed is the catalog's Installed value afterwards.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("installed");
        // A mixed-case "NoData" is not an error: no warning, result 6, and Installed becomes "-1".
        QTest::newRow("not yet available, any case") << QByteArray("NoData") << "" << 6 << "-1";
        const QString unusable = QStringLiteral("The update server sent an answer that Wingnote cannot use, so Wingnote "
                                                "could not install the Demo Twin MEP.");
        QTest::newRow("nodata and a blank") << QByteArray("nodata ") << unusable + " Its answer \"nodata\"" << 3 << "0";
        // A size that is not a number is refused before the file is asked for.
        QTest::newRow("size is no number") << QByteArray("g.dat\r\n1/1/2027\r\nlots")
                                           << unusable + " The update server gave \"lots\" as the size of the file, which is no size." << 3 << "0";
        // The listing names missing.dat, so the file request gets the HTML error page, and g.dat
        // is never asked for.
        QTest::newRow("file is an error page") << QByteArray("missing.dat\r\n1/1/2027\r\n0") << unusable << 3 << "0";
        // I04: a size of 2 GiB and more is understood (the file is asked for, and found short).
        QTest::newRow("I04 size beyond 2 GiB") << QByteArray("g.dat\r\n1/1/2027\r\n3000000000") << unusable << 3 << "0";
        // Twenty digits exceed even the 64-bit signed maximum, which has nineteen, so the size is
        // refused.
        QTest::newRow("I04 absurd size") << QByteArray("g.dat\r\n1/1/2027\r\n99999999999999999999")
                                         << unusable + " The update server gave \"99999999999999999999\"" << 3 << "0";
        QTest::newRow("U19 garbage reply") << QByteArray("\x01\x02 garbage \xff") << unusable + " Its answer " << 3 << "0";
        QTest::newRow("U24 HTML page with status 200")
            << QByteArray("<!doctype html>\r\n<html>\r\n<body>It works!</body>\r\n</html>")
            << unusable + " The update server sent a web page instead of an answer." << 3 << "0";
        QTest::newRow("U29 a 5 MB reply line") << QByteArray(5 * 1024 * 1024, 'g') << unusable + " The update server sent more than 4096 bytes" << 3 << "0";
        // The downloaded g.dat is a valid group file, but for group 55 and not the twin, so result
        // 4 is given.
        QTest::newRow("file is another group") << QByteArray("g.dat\r\n1/1/2027\r\n0") << "Error in installing data : The database is corrupted!" << 4 << "0";
    }
    void badInstallReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, status);
        QFETCH(QString, installed);
        const QString other = NewScratchFolder(QStringLiteral("other")) + QStringLiteral("/g.dat");
        // Group 55 is a group the catalog does not ask for, so installing this file must fail.
        QVERIFY(MakeGroupFile(other, true, 55, QStringLiteral("1/1/2027")));
        const QByteArray otherBytes = fileBytes(other);
        // g.dat returns the group-55 file, any other file request returns an HTML error page, and
        // every other request returns the reply under test.
        ScriptedServer server([&](const QByteArray& target) {
            if (target.contains("filename=g.dat"))
                return Reply(200, otherBytes);
            if (target.contains("filename="))
                return Reply(200, "<HTML><TITLE>ERROR</TITLE></HTML>");
            return Reply(200, reply);
        });
        UseServer(server.baseUrl());
        // The data folder listing, hidden files included, must be the same after the failed
        // install.
        const QStringList filesBefore = QDir(folders().dataFolder).entryList(QDir::Files | QDir::Hidden);
        const int row = rowOf(QStringLiteral("103"));
        const TransferLimits saved = transferLimits();
        // Free space is reported as 2^40 bytes, so a space check cannot be what stops the
        // 3000000000-byte row.
        transferLimits().freeSpace = [](const QString&) { return qint64(1) << 40; };
        RecordingHost host;
        int result = -1;
        QVERIFY(!InstallGroup(row, 1, 1, result, host));
        // Restored before any QCOMPARE, because a failing compare returns at once and would
        // otherwise leave the changed limits in place for later tests.
        transferLimits() = saved;
        QCOMPARE(result, status);
        // Only listings that name g.dat with a size of 0 or 3000000000 go on to ask for the file.
        const bool fileAsked = reply.startsWith("g.dat") && (reply.endsWith("\n0") || reply.endsWith("\n3000000000"));
        QCOMPARE(server.targets.join(' ').contains(QStringLiteral("filename=g.dat")), fileAsked);
        QCOMPARE(host.warned.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(host.warned.front().contains(message), qPrintable(host.warned.front()));
        QCOMPARE(runState().catalog.rows[std::size_t(row)].Installed, installed);
        // No partial or renamed file is left in the data folder.
        QCOMPARE(QDir(folders().dataFolder).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    void cancelInTheSecondOfThreeDownloads()
    {
        // A group file that lists three more groups, none of them installed.
        QDir(folders().dataFolder).removeRecursively();
        QDir().mkpath(folders().dataFolder);
        const QString own = folders().dataFolder + QStringLiteral("/Own.dat");
        QVERIFY(MakeGroupFile(own, true, 20, QStringLiteral("1/1/2026")));
        {
            DatabasePtr db = OpenProtected(own);
            // These rows make the catalog list groups 21 to 23 as not yet installed.
            QVERIFY(Exec(*db, QStringLiteral("INSERT INTO Groups VALUES (21, 'Group 21', 'G21'), (22, 'Group 22', 'G22'), "
                                             "(23, 'Group 23', 'G23')")));
        }
        rebuildCatalog();
        QMap<QByteArray, QByteArray> files;
        for (int id : {21, 22, 23}) {
            const QString path = NewScratchFolder(QStringLiteral("g%1").arg(id)) + QStringLiteral("/g.dat");
            QVERIFY(MakeGroupFile(path, true, id, QStringLiteral("1/1/2027")));
            // Large enough to be sent in many pieces.
            DatabasePtr db = OpenProtected(path);
            // A 600000-byte zero blob makes each file long enough to be sent in many chunks, so
            // the cancel happens during a transfer.
            QVERIFY(Exec(*db, QStringLiteral("INSERT INTO images (ID, BinImage) VALUES (1, zeroblob(600000))")));
            db.reset();
            files.insert(QByteArray::number(id), fileBytes(path));
        }
        ScriptedServer server([&](const QByteArray& target) {
            // Everything after '?' is parsed as a query, so the handler can branch on which items
            // are present.
            const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
            // The program version check finds nothing newer, so only groups are processed.
            if (query.hasQueryItem(QStringLiteral("ver")))
                return Reply(200, "nodata");
            if (query.hasQueryItem(QStringLiteral("inst"))) {
                const QByteArray id = query.queryItemValue(QStringLiteral("gid")).toLatin1();
                // The listing names "<gid>.dat" with the exact size of the prepared file.
                return Reply(200, id + ".dat\r\n1/1/2027\r\n" + QByteArray::number(files.value(id).size()));
            }
            const QByteArray name = query.queryItemValue(QStringLiteral("filename")).toLatin1();
            // "22.dat" is cut at the dot to "22", the key of the prepared bytes.
            Script s = Reply(200, files.value(name.left(name.indexOf('.'))));
            // A 2 ms pause between chunks keeps the second download running long enough for the
            // cancel to land in it.
            s.chunkDelayMs = 2;
            return s;
        });
        UseServer(server.baseUrl());
        RecordingHost host;
        for (int id : {21, 22, 23})
            host.ticked.insert(rowOf(QString::number(id)));
        // The cancel is issued as soon as a progress text for the second of three files appears.
        host.progress.onText = [&host](const QString& text) {
            if (text.startsWith(QStringLiteral("File 2 of 3    ")))
                host.operations->cancel();
        };
        const UpdateCounts counts = ProcessGroups(-1, host);
        QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join(QLatin1Char(10))));
        // Group 21 finished before the cancel and stays installed; the report still lists three as
        // processed.
        QVERIFY(counts.cancelled);
        QCOMPARE(counts.installedCount, 1);
        QCOMPARE(host.informed, QStringList{QStringLiteral(
                                    "Number of aircraft processed: 3\r\n\r\n1 aircraft was successfully installed.\r\n"
                                    "Installed: Group 21\r\n\r\nAfter you press 'OK', this program will restart so that you can begin using the "
                                    "updated data.")});
        // Only the completed Group 21 file is added; nothing of the second download remains.
        QCOMPARE(QDir(folders().dataFolder).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("Group 21.dat"), QStringLiteral("Own.dat")}));
        QVERIFY(!server.targets.join(' ').contains(QStringLiteral("APP/")));
        // The third group is never asked for once the run is cancelled.
        QVERIFY(!server.targets.join(' ').contains(QStringLiteral("gid=23")));
    }

    // Cancel while an update streams in: the group file is byte for byte what it was, no
    // download is left behind, and the progress was reported as the bytes came.
    void cancelMidUpdateLeavesTheGroupAsItWas()
    {
        // The real update is used, so the cancelled transfer is the same one that later succeeds.
        const QByteArray update = fileBytes(publish_ + QStringLiteral("/updates/101/2026-11-20_100000.mdb"));
        // More than 8 KiB sent in 512-byte chunks every 20 ms means the cancel at 2048 bytes,
        // after about four chunks, lands well before the end.
        QVERIFY(update.size() > 8 * 1024);
        ScriptedServer server([&](const QByteArray& target) {
            if (target.contains("ver="))
                return Reply(200, "nodata");
            if (target.contains("lu="))
                return Reply(200, "u.mdb\r\n11/20/2026 10:00:00 AM\r\n" + QByteArray::number(update.size()));
            // Any request that is neither a listing nor a file request gets a 404 page.
            if (!target.contains("filename="))
                return Reply(404, "<HTML><TITLE>THE PAGE CANNOT BE FOUND</TITLE></HTML>");
            Script s = Reply(200, update);
            s.chunkSize = 512;
            s.chunkDelayMs = 20;
            return s;
        });
        UseServer(server.baseUrl());
        const QByteArray bytesBefore = fileBytes(trainerPath_);
        RecordingHost host;
        host.ticked = {rowOf(QStringLiteral("101"))};
        // UpdateOperations is used directly, so its signals can be watched and the run is
        // asynchronous: processGroups returns before any work completes.
        UpdateOperations operations(TestContext(), host);
        QSignalSpy progress(&operations, &UpdateOperations::progress);
        QSignalSpy busy(&operations, &UpdateOperations::busyChanged);
        std::optional<UpdateCounts> counts;
        connect(&operations, &UpdateOperations::groupsProcessed, this, [&counts](const UpdateCounts& c) { counts = c; });
        // Cancels from inside the progress signal once more than 2048 bytes have arrived.
        connect(&operations, &UpdateOperations::progress, this, [&](qint64 received, qint64) {
            if (received > 2048)
                operations.cancel();
        });
        operations.processGroups(-1);
        // The object is busy right after processGroups returns, because the work continues
        // afterwards.
        QVERIFY(operations.isBusy());
        // Waits up to 30 s for groupsProcessed to deliver the counts.
        QTRY_VERIFY_WITH_TIMEOUT(counts.has_value(), 30000);

        QVERIFY(counts->cancelled);
        QCOMPARE(counts->updatedCount, 0);
        QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join(QLatin1Char('\n'))));
        QVERIFY(host.informed.isEmpty());
        QVERIFY(host.started.isEmpty());
        QCOMPARE(host.busy, 0);
        QCOMPARE(fileBytes(trainerPath_), bytesBefore);
        QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(QLatin1Char(' '))));
        QVERIFY(!server.targets.join(' ').contains(QStringLiteral("del=")));
        QVERIFY(!server.targets.join(' ').contains(QStringLiteral("APP/")));
        // The progress counted up towards the announced size and stopped short of it.
        QVERIFY(progress.size() >= 2);
        qint64 previous = -1;
        // Received bytes never go down, the total is always the announced size, and the last value
        // stays below it.
        for (const QList<QVariant>& signal : progress) {
            QVERIFY(signal.at(0).toLongLong() >= previous);
            previous = signal.at(0).toLongLong();
            QCOMPARE(signal.at(1).toLongLong(), qint64(update.size()));
        }
        QVERIFY(previous < update.size());
        // busyChanged fires exactly twice: true at the start and false at the end.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        // The next run starts afresh and completes.
        QCOMPARE(ProcessGroups(-1, host).updatedCount, 1);
    }

    void programVersionReplies_data()
    {
        // reply answers the version request; beforeData is UpdateEXE's first argument; result is
        // its return value; message must be the only text shown (empty means nothing is shown).
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("beforeData");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // Asked from the link, a current program is reported to the user; the before-data check
        // stays silent.
        QTest::newRow("current, from the link") << QByteArray("NODATA") << false << 0 << "your version of the main program itself is up to date!";
        QTest::newRow("current, before data") << QByteArray("nodata") << true << 0 << "";
        const QString unusable = QStringLiteral("The update server sent an answer that Wingnote cannot use, so Wingnote "
                                                "could not download the latest version of this program.");
        QTest::newRow("nodata and a blank") << QByteArray("nodata ") << false << 3 << unusable + " Its answer \"nodata\"";
        // A listing has three semicolon-separated fields, as in "name;version;size"; four fields
        // are refused.
        QTest::newRow("four fields") << QByteArray("w;2.30;100;x") << false << 3 << unusable;
        QTest::newRow("version 0") << QByteArray("w;0;100") << false << 3 << unusable;
        QTest::newRow("no size") << QByteArray("w;2.30;0") << false << 3 << unusable + " It gave no size for the program.";
        QTest::newRow("absurd size") << QByteArray("w;2.30;100000000000000") << false << 3 << unusable + " The update server gave";
        // An HTML page gives result 1, not the 3 of the other unusable replies.
        QTest::newRow("U24 HTML page with status 200") << QByteArray("<html><body>w;2.30;100</body></html>") << false << 1
                                                       << unusable + " The update server sent a web page instead of an answer.";
        // The listing is valid, but host answers no when beforeData is set, so the user is told
        // the program was not updated.
        QTest::newRow("declined before data") << QByteArray("w;2.30;100") << true << 1
                                              << "Ok - you've chosen not to update the main program at this time.";
        // The 40 bytes of 'z' that the server returns match the announced size but are not a
        // program.
        QTest::newRow("downloaded file is no program") << QByteArray("w;2.30;40") << false << 3 << unusable + " The downloaded file is not a program.";
    }
    void programVersionReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, beforeData);
        QFETCH(int, result);
        QFETCH(QString, message);
        ScriptedServer server([&](const QByteArray& target) {
            if (target.contains("filename="))
                return Reply(200, QByteArray(40, 'z'));
            return Reply(200, reply);
        });
        UseServer(server.baseUrl());
        RecordingHost host;
        // The one prepared answer is yes unless beforeData is set.
        host.answers = {!beforeData};
        QCOMPARE(UpdateEXE(beforeData, host), result);
        const QStringList messages = host.informed + host.warned;
        if (message.isEmpty())
            QVERIFY(messages.isEmpty());
        else
            QVERIFY2(messages.size() == 1 && messages.front().contains(message), qPrintable(messages.join('\n')));
        QVERIFY(host.started.isEmpty());
        // No run leaves a downloaded program at NewProgramPath.
        QVERIFY(!QFile::exists(NewProgramPath()));
        QCOMPARE(host.busy, 0);
    }

    void newProgramIsHandedToTheSwapProgram()
    {
        // Any executable of this machine stands in for the new program.
        const QByteArray program = fileBytes(QCoreApplication::applicationFilePath());
        // Without a secret key no valid signature can be made, so the test is skipped.
        const QByteArray key = buildSigningKey();
        if (key.isEmpty())
            QSKIP("The build was given a publisher's public key: there is no secret key to sign with");
        const QByteArray signature = signatureText(program, key);
        ScriptedServer server([&](const QByteArray& target) {
            if (target.endsWith(".sig"))
                return Reply(200, signature);
            if (target.contains("filename="))
                return Reply(200, program);
            // The listing names the program file "program/wingnote-2.30", version 2.30 and the
            // exact byte count.
            return Reply(200, "program/wingnote-2.30;2.30;" + QByteArray::number(program.size()));
        });
        UseServer(server.baseUrl());
        RecordingHost host;
        // With beforeData set, the user is asked once and the program is put in place.
        QCOMPARE(UpdateEXE(true, host), kProgramReplaced);
        QCOMPARE(host.questions.size(), 1);
        QVERIFY(host.questions.front().contains(QStringLiteral("Do you want to install this new version [2.30] now?")));
        QVERIFY(host.informed.front().startsWith(QStringLiteral("Great!  The main Wingnote program has been updated to version 2.30.")));
        // GoToUpdate is set to "YES" in the CurrentRun section after the replacement.
        QCOMPARE(settingsStore().get(QStringLiteral("Wingnote"), QStringLiteral("CurrentRun"), QStringLiteral("GoToUpdate")),
                 QStringLiteral("YES"));
        QCOMPARE(fileBytes(NewProgramPath()), program);
        QVERIFY(QFileInfo(NewProgramPath()).isExecutable());
        QVERIFY(QFileInfo(SwapProgramPath()).isExecutable());
        // The swap program is started with this process's id and the path of the program it
        // replaces.
        QCOMPARE(host.started, QStringList{SwapProgramPath() + QStringLiteral(" %1 %2")
                                                                  .arg(QCoreApplication::applicationPid())
                                                                  .arg(ReplacedProgramPath())});
        // The replaced program's path lies inside the user folder.
        QVERIFY(ReplacedProgramPath().startsWith(folders().userFolder + QLatin1Char('/')));
    }

    // Only a build signed with the program's key is put in place. Real program
    // files (this test's own executable) with their signatures, good and bad: a refused one
    // leaves the installed program as it was and nothing downloaded behind.
    void programSignatures_data()
    {
        // variant picks how the signature or program is altered; message is the reason the warning
        // must begin with (empty for the valid case).
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("message");
        QTest::newRow("valid signature") << "valid" << "";
        QTest::newRow("no .sig on the server") << "nosig" << "The update server sent no signature for it.";
        QTest::newRow("empty .sig") << "empty" << "The update server sent no signature for it.";
        QTest::newRow("signed with another key") << "wrongkey" << "The signature does not match";
        QTest::newRow("file changed after signing") << "tampered" << "The signature does not match";
        QTest::newRow("signature of another file") << "otherfile" << "The signature does not match";
        QTest::newRow("truncated signature") << "truncated" << "Its signature is damaged or incomplete.";
        QTest::newRow("signature is garbage") << "garbage" << "Its signature is damaged or incomplete.";
        QTest::newRow("signature is a web page") << "html" << "The update server sent no signature for it.";
    }
    void programSignatures()
    {
        QFETCH(QString, variant);
        QFETCH(QString, message);
        const QByteArray key = buildSigningKey();
        if (key.isEmpty())
            QSKIP("The build was given a publisher's public key: there is no secret key to sign with");
        QByteArray program = fileBytes(QCoreApplication::applicationFilePath());
        // Every variant starts from a valid signature of the unchanged program and then alters one
        // of the two.
        QByteArray signature = signatureText(program, key);
        if (variant == QLatin1String("wrongkey")) {
            SigningKeys other;
            // A freshly made key pair, so the signature is well formed but not made with the
            // build's key.
            QVERIFY(MakeSigningKeys(&other));
            signature = signatureText(program, other.secretKey);
        } else if (variant == QLatin1String("tampered")) {
            // Flips the lowest bit of the middle byte after signing, so the bytes no longer match
            // their signature.
            program[program.size() / 2] = char(program[program.size() / 2] ^ 0x01);
        } else if (variant == QLatin1String("otherfile")) {
            // Signs a file that differs only in its last byte, which is replaced with 'x'.
            signature = signatureText(program.left(program.size() - 1) + 'x', key);
        } else if (variant == QLatin1String("truncated")) {
            // Keeps only the first 40 characters of the signature text.
            signature = signature.left(40);
        } else if (variant == QLatin1String("garbage")) {
            // 88 '#' characters cannot be decoded as a signature.
            signature = QByteArray(88, '#');
        } else if (variant == QLatin1String("empty")) {
            signature.clear();
        }
        ScriptedServer server([&](const QByteArray& target) {
            // The ".sig" request is checked before "filename=", since the signature request
            // carries a filename= too.
            if (target.endsWith(".sig")) {
                if (variant == QLatin1String("nosig"))
                    return Reply(404, "<HTML><TITLE>THE PAGE CANNOT BE FOUND</TITLE></HTML>");
                if (variant == QLatin1String("html"))
                    return Reply(200, "<html><body>Signature</body></html>");
                return Reply(200, signature);
            }
            if (target.contains("filename="))
                return Reply(200, program);
            // A listing for version 9.99, with the program's current size.
            return Reply(200, "program/wingnote-9.99;9.99;" + QByteArray::number(program.size()));
        });
        UseServer(server.baseUrl());
        // The user's copy of the program, which a refused build must leave alone.
        QFile installed(ReplacedProgramPath());
        QVERIFY(installed.open(QIODevice::WriteOnly));
        installed.write("installed program");
        installed.close();

        RecordingHost host;
        // beforeData false means no question is asked before the download.
        const int result = UpdateEXE(false, host);
        // The signature is asked for at the program's name plus ".sig", with the '/'
        // percent-encoded as %2F in the query.
        QVERIFY(server.targets.contains(QStringLiteral("/getupdates.asp?filename=program%2Fwingnote-9.99.sig")));
        // Even a valid build does not overwrite ReplacedProgramPath here; only the new file and
        // the started swap program differ.
        QCOMPARE(fileBytes(ReplacedProgramPath()), QByteArray("installed program"));
        QCOMPARE(host.busy, 0);
        if (message.isEmpty()) {
            QCOMPARE(result, kProgramReplaced);
            QVERIFY2(host.warned.isEmpty(), qPrintable(host.warned.join('\n')));
            QCOMPARE(fileBytes(NewProgramPath()), program);
            QCOMPARE(host.started.size(), 1);
            return;
        }
        // Every refused signature gives the BadReply status.
        QCOMPARE(result, int(TransferStatus::BadReply));
        QCOMPARE(host.warned.size(), 1);
        // The warning names the version, states the reason and ends by saying the program was not
        // changed.
        QVERIFY2(host.warned.front().startsWith(QStringLiteral("Wingnote 9.99 was downloaded but not installed: ") + message),
                 qPrintable(host.warned.front()));
        QVERIFY(host.warned.front().endsWith(QStringLiteral("The program you have was not changed.")));
        QVERIFY(host.started.isEmpty());
        // A refused build leaves neither the downloaded program nor the swap program on disk.
        QVERIFY(!QFile::exists(NewProgramPath()));
        QVERIFY(!QFile::exists(SwapProgramPath()));
    }
};

// WN_TEST_MAIN builds the test program's entry point around UpdateProcessTest.
WN_TEST_MAIN(UpdateProcessTest)
#include "test_update_process.moc"
