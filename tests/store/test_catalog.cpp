/*
 * Tests wn::TestGroupTable::GetTestGroups, which scans a folder of .dat files and builds one row
 * per group id with its name, whether a file installs it, that file's path, its release date and
 * its availability, plus the joined group codes, the available-groups list and the files it could
 * not use, each with a reason. Each file names the group it installs in tblSettings GroupID and
 * lists every group it knows in Groups. The helpers write such files without glossary tables, so
 * the scan's start-up handling can be checked. The cache tests age the files, scan repeatedly and
 * look entries up in the CatalogCache at its default path to see which files are reused and which
 * are read again. settings_ and the helper's stores share the isolated default folder.
 */
#include "store/catalog.h"
#include "store/catalog_cache.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "support/test_environment.h"
#include "util/settings_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

// Describes one data file to write; available keeps a null string, which writes no row, apart from
// an empty one, which writes an empty value.
struct GroupFile
{
    QString name;                        // file name in the data folder
    QList<QPair<int, QString>> groups;   // Groups rows: id, name (code = "C" + id)
    QString groupId;                     // tblSettings GroupID, "" for none
    QString release;                     // DateOfRelease, "" for none
    QString available;                   // AvailableGroups, null for no row
};

void writeGroupFile(const QString& folder, const GroupFile& g)
{
    wn::DatabasePtr db = wn::CreateDatabaseFile(folder + "/" + g.name, true);
    QVERIFY(db);
    QVERIFY(wn::CreateGroupSchema(*db));
    // Created by older publishing tools: no glossary tables yet.
    QVERIFY(db->exec("DROP TABLE QuestionsTerms"));
    QVERIFY(db->exec("DROP TABLE Definitions"));
    wn::Statement group(*db, "INSERT INTO Groups (GroupID, GroupName, GroupAbbr) VALUES (?, ?, ?)");
    for (const auto& [id, name] : g.groups) {
        // The abbreviation "C" plus the id is what GroupCodeList shows, e.g. 7 becomes "7:C7".
        QVERIFY(group.bind(1, id).bind(2, name).bind(3, QString("C%1").arg(id)).exec());
        // The statement is reset after each row so it can be bound again for the next one.
        group.reset();
    }
    wn::Statement setting(*db, "INSERT INTO tblSettings (SName, SValue) VALUES (?, ?)");
    auto put = [&](const char* name, const QString& value) {
        QVERIFY(setting.bind(1, QString(name)).bind(2, value).exec());
        setting.reset();
    };
    if (!g.groupId.isEmpty())
        put("GroupID", " " + g.groupId + " ");
    if (!g.release.isEmpty())
        put("DateOfRelease", g.release);
    // An empty but non-null value still writes a row, which the "empty" availability row relies
    // on.
    if (!g.available.isNull())
        put("AvailableGroups", g.available);
}

QString folderWith(const QList<GroupFile>& files)
{
    const QString folder = wn::test::NewScratchFolder("WingnoteData");
    for (const GroupFile& f : files)
        writeGroupFile(folder, f);
    return folder;
}

// Sets the files' modification time an hour back and lets their change times settle, so
// that a scan may keep them in the catalog cache (a start-up scan that gives a file its
// glossary tables changes it again).
void ageFiles(const QString& folder)
{
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString& name : QDir(folder).entryList({"*.dat"}, QDir::Files)) {
        QFile file(folder + "/" + name);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
    }
    QThread::msleep(300);
}

bool cached(const QString& path)
{
    // A new cache object reads the file on disk, and the lookup matches only if the stored stamp
    // equals the file's current one.
    const wn::CatalogCache cache(wn::CatalogCache::DefaultPath());
    return cache.find(path, wn::CatalogCache::StampOf(path)) != nullptr;
}

// What a scan gives, as one text per row.
QStringList scanned(const QString& folder, bool isStartup = true)
{
    // Each scan gets its own store, so no settings object is kept between scans.
    wn::SettingsStore settings; // in the isolated default folder
    wn::TestGroupTable t;
    // The last argument false leaves forceStart off.
    t.GetTestGroups(settings, folder, isStartup, false);
    QStringList rows;
    for (const wn::TestGroupEntry& row : t.rows)
        rows << QStringList{row.GroupID, row.GroupName, row.Installed, row.DateOfRelease,
                            QFileInfo(row.DatabasePath).fileName(), row.Available}
                    .join('|');
    // With three rows the group codes are at index 3 and the available list at index 4, and the
    // unusable count is always last.
    rows << t.GroupCodeList << t.AvailableGroupsList << QString::number(t.UnusableFiles.size());
    return rows;
}

} // namespace

class CatalogTest : public QObject
{
    Q_OBJECT
    wn::SettingsStore settings_; // in the isolated default folder

private slots:
    void sameGroupsInTwoFiles()
    {
        const QString folder = folderWith({
            {"a.dat", {{3, "Trainer"}, {7, "Helicopter"}}, "3", "1/5/2026", {}},
            {"b.dat", {{7, "Heli (other name)"}, {3, "Trainer"}, {9, "Twin"}}, "7", "2/5/2026", {}},
        });
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, true, false);
        QCOMPARE(t.rows.size(), std::size_t(3));
        // rows in the order first seen, each file's Groups read by name
        QCOMPARE(t.rows[0].GroupID, QString("7"));
        // Group 7 keeps the name a.dat gives it, not b.dat's "Heli (other name)".
        QCOMPARE(t.rows[0].GroupName, QString("Helicopter"));
        QCOMPARE(t.rows[1].GroupID, QString("3"));
        QCOMPARE(t.rows[2].GroupName, QString("Twin"));
        QCOMPARE(t.rows[0].Installed, QString("1"));
        // The installing file for group 7 is b.dat, since its GroupID is 7.
        QCOMPARE(t.rows[0].DatabasePath, folder + "/b.dat");
        QCOMPARE(t.rows[1].Installed, QString("1"));
        QCOMPARE(t.rows[1].DateOfRelease, QString("1/5/2026"));
        QCOMPARE(t.rows[2].Installed, QString("0"));
        // A group that no file installs has Installed "0" and no path.
        QCOMPARE(t.rows[2].DatabasePath, QString());
        QCOMPARE(t.GroupCodeList, QString("7:C7,3:C3,9:C9"));
        QCOMPARE(t.FindGroupName("9"), QString("Twin"));
        // start-up gave the older files their glossary tables
        wn::DatabasePtr db = wn::OpenProtected(folder + "/a.dat");
        QVERIFY(wn::TableExists(*db, "QuestionsTerms") && wn::TableExists(*db, "Definitions"));
    }

    void fileOfUnknownGroupIsNotUsed()
    {
        // GroupID 5 is not in the file's Groups, so its listed group 3 appears but is not
        // installed.
        const QString folder = folderWith({{"x.dat", {{3, "Trainer"}}, "5", "1/5/2026", {}}});
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, false, false);
        QCOMPARE(t.rows.size(), std::size_t(1));
        QCOMPARE(t.rows[0].Installed, QString("0"));
        // A listed group still counts as known even though none is installed.
        QVERIFY(!t.NoGroupKnown());
        // and a rebuild that is not the start-up leaves the file's tables as they are
        wn::DatabasePtr db = wn::OpenProtected(folder + "/x.dat");
        QVERIFY(!wn::TableExists(*db, "QuestionsTerms"));
    }

    void badFilesAreSkipped()
    {
        // The folder also gets an empty file, a text file and a database with no group tables,
        // none of which may add a row.
        const QString folder = folderWith({{"good.dat", {{3, "Trainer"}}, "3", "1/5/2026", {}}});
        QFile empty(folder + "/empty.dat");
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QFile text(folder + "/notes.dat");
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a database at all");
        text.close();
        {
            wn::DatabasePtr other = wn::CreateDatabaseFile(folder + "/other.dat", false);
            // Passing false here gives a file that the test treats as another program's database.
            QVERIFY(other->exec("CREATE TABLE things (a)"));
        }
        // The file's bytes are read before the start-up scan so they can be compared after it.
        const QByteArray otherBefore = [&] { QFile f(folder + "/other.dat"); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, true, false);
        QCOMPARE(t.rows.size(), std::size_t(1));
        QCOMPARE(t.rows[0].Installed, QString("1"));
        QFile other(folder + "/other.dat");
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), otherBefore); // another program's file is never changed
    }

    // Every file that holds no usable group is named with its reason; the good group stays
    // usable and nothing is written to the bad files.
    void unusableFilesAreNamed_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("reason");
        // Reasons are prefixes matched with startsWith, so the text after them may vary.
        QTest::newRow("G01 random bytes") << "bytes:random" << "it is damaged or is not an aircraft file (";
        QTest::newRow("G02 zero bytes") << "bytes:" << "the file is empty";
        QTest::newRow("G03 text file") << "bytes:<html>not found</html>" << "it is damaged or is not an aircraft file (";
        QTest::newRow("G04 cut short") << "cut" << "it is damaged";
        QTest::newRow("G06 no questions table") << "sql:DROP TABLE questions" << "it has no questions table";
        QTest::newRow("G10 no QuestionsTests table") << "sql:DROP TABLE questionstests" << "it has no questionstests table";
        QTest::newRow("G13 GroupID not in its Groups table")
            << "sql:UPDATE tblSettings SET SValue = '5' WHERE SName = 'GroupID'"
            << "its GroupID 5 is not listed in its own Groups table";
        QTest::newRow("G14 GroupID not a number") << "sql:UPDATE tblSettings SET SValue = 'x9' WHERE SName = 'GroupID'"
                                                  << "its GroupID \"x9\" is not a number";
        QTest::newRow("no GroupID") << "sql:DELETE FROM tblSettings WHERE SName = 'GroupID'"
                                    << "it does not say which aircraft it holds (no GroupID setting)";
        QTest::newRow("G15 another program's database") << "foreign" << "it is not an aircraft file (it has no Groups, ";
        QTest::newRow("G25 protected with another key") << "otherkey" << "it is damaged or is not an aircraft file (";
    }
    void unusableFilesAreNamed()
    {
        QFETCH(QString, damage);
        QFETCH(QString, reason);
        const QString folder = folderWith({{"good.dat", {{3, "Trainer"}}, "3", "1/5/2026", {}},
                                           {"bad.dat", {{9, "Twin"}}, "9", "1/5/2026", {}}});
        const QString bad = folder + "/bad.dat";
        // "bytes:" damage writes the text after the prefix, so plain "bytes:" leaves the file
        // empty.
        if (damage.startsWith("bytes:") || damage == "cut") {
            QFile f(bad);
            QByteArray bytes = damage.mid(6).toUtf8();
            if (damage == "bytes:random") {
                // 16384 bytes of a fixed arithmetic pattern stand in for random content.
                bytes = QByteArray(16384, '\0');
                for (int i = 0; i < bytes.size(); ++i)
                    bytes[i] = char((i * 7919 + 17) % 253);
            } else if (damage == "cut") {
                QVERIFY(f.open(QIODevice::ReadOnly));
                // "cut" keeps only the first half of the valid file.
                bytes = f.read(f.size() / 2);
                f.close();
            }
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        } else if (damage.startsWith("sql:")) {
            wn::DatabasePtr db = wn::OpenProtected(bad);
            // "sql:" damage runs the statement after the prefix on the protected file.
            QVERIFY(db && db->exec(damage.mid(4)));
        } else {
            QVERIFY(QFile::remove(bad));
            // The file is removed and made again, either as an unprotected database or with a key
            // of 32 'k' bytes, holding only a things table.
            wn::DatabasePtr db = damage == "foreign" ? wn::CreateDatabaseFile(bad, false)
                                                     : wn::Database::open(bad, QByteArray(32, 'k'),
                                                                          wn::Database::Mode::CreateNew);
            QVERIFY(db && db->exec("CREATE TABLE things (a); INSERT INTO things VALUES (1)"));
        }
        // Snapshot of the damaged file, compared after the scan.
        const QByteArray before = [&] { QFile f(bad); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, true, false);
        // Only bad.dat is reported; good.dat must not appear.
        QCOMPARE(int(t.UnusableFiles.size()), 1);
        QCOMPARE(t.UnusableFiles[0].path, bad);
        QVERIFY2(t.UnusableFiles[0].reason.startsWith(reason), qPrintable(t.UnusableFiles[0].reason));
        int good = -1;
        // The second argument receives the row index of the group found, and stays -1 if there is
        // none.
        t.FindGroupName("3", &good);
        QVERIFY(good >= 0);
        QCOMPARE(t.rows[std::size_t(good)].Installed, QString("1"));
        QVERIFY(t.AnyGroupInstalled());
        int twin = -1;
        t.FindGroupName("9", &twin);
        // Group 9 may be missing when the damaged file's Groups could not be read; if it appears,
        // it must not be installed.
        if (twin >= 0)
            QCOMPARE(t.rows[std::size_t(twin)].Installed, QString("0"));
        const QString text = t.UnusableFilesText(folder);
        // The report starts with a header that names the folder, then one "- name: reason" line
        // per file.
        QVERIFY2(text.startsWith("Wingnote could not use this file in its aircraft folder (" + folder + "):\n\n- bad.dat: " +
                                 reason),
                 qPrintable(text));
        // Read only: a damaged file may still be the user's only copy of their marks.
        QCOMPARE([&] { QFile f(bad); f.open(QIODevice::ReadOnly); return f.readAll(); }(), before);
    }

    void emptyFolderKnowsNoGroup()
    {
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, wn::test::NewScratchFolder("none"), true, false);
        QVERIFY(t.NoGroupKnown());
        QVERIFY(!t.AnyGroupInstalled());
        // Even an empty folder yields one row, yet NoGroupKnown is true and nothing is installed.
        QCOMPARE(t.rows.size(), std::size_t(1));
        QVERIFY(t.UnusableFiles.empty());
        QCOMPARE(t.UnusableFilesText("none"), QString());
    }

    void releaseDates_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("valid") << "11/20/2026 10:00:00 AM" << "11/20/2026 10:00:00 AM";
        // Dates before 1990, unparseable text or no date at all all become 1/1/2100; a valid date
        // is kept as stored.
        QTest::newRow("before 1990") << "12/31/1989" << "1/1/2100";
        QTest::newRow("unparseable") << "soon" << "1/1/2100";
        QTest::newRow("missing") << "" << "1/1/2100";
    }
    void releaseDates()
    {
        QFETCH(QString, stored);
        const QString folder = folderWith({{"a.dat", {{3, "Trainer"}}, "3", stored, {}}});
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, false, false);
        QTEST(t.rows[0].DateOfRelease, "expected");
    }

    void availability_data()
    {
        QTest::addColumn<QString>("available");
        QTest::addColumn<QString>("expected"); // Available of groups 3, 7, 13
        // Flags are concatenated in row order for groups 3, 7 and 13; no row, an empty value and a
        // blank value all make every group available.
        QTest::newRow("no row") << QString() << "111";
        QTest::newRow("empty") << "" << "111";
        QTest::newRow("blank") << "   " << "111";
        // Entries are split on commas and trimmed, and matched as whole ids, so "3" does not make
        // 13 available.
        QTest::newRow("3 and 7 only, 3 does not match 13") << "3, 7" << "110";
        QTest::newRow("13 only") << "13" << "001";
    }
    void availability()
    {
        QFETCH(QString, available);
        const QString folder =
            folderWith({{"a.dat", {{3, "A"}, {7, "B"}, {13, "C"}}, "3", "1/1/2026", available}});
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, false, false);
        QString flags;
        for (const auto& row : t.rows)
            flags += row.Available;
        QTEST(flags, "expected");
    }

    void newestFileDecidesAvailability()
    {
        const QString folder = folderWith({
            {"a.dat", {{3, "A"}, {7, "B"}}, "3", "1/1/2026", "3"},
            {"b.dat", {{3, "A"}, {7, "B"}}, "7", "6/1/2026", "7"},
            {"c.dat", {{3, "A"}, {7, "B"}}, "", "1/1/2020", "3"},
        });
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, false, false);
        QCOMPARE(t.AvailableGroupsList, QString("7"));
        QCOMPARE(t.rows[0].Available, QString("0"));
        QCOMPARE(t.rows[1].Available, QString("1"));
    }

    void upToDateMarks_data()
    {
        QTest::addColumn<bool>("isStartup");
        QTest::addColumn<bool>("forceStart");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ordinary start clears") << true << false << "-1";
        QTest::newRow("FORCESTART keeps") << true << true << "1";
        QTest::newRow("rebuild during the run keeps") << false << false << "1";
    }
    void upToDateMarks()
    {
        QFETCH(bool, isStartup);
        QFETCH(bool, forceStart);
        const QString folder = folderWith({{"a.dat", {{3, "A"}, {7, "B"}}, "3", "1/1/2026", {}}});
        // Settings keys are UpToDate plus the row index: row 0 starts as "1" and row 1 as "0".
        settings_.put("Wingnote", "Updates", "UpToDate0", "1");
        settings_.put("Wingnote", "Updates", "UpToDate1", "0");
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, isStartup, forceStart);
        // An ordinary start-up turns the "1" into "-1" in both the row and the settings, while
        // FORCESTART or a scan during the run keep it.
        QTEST(t.rows[0].UpToDate, "expected");
        QTEST(settings_.get("Wingnote", "Updates", "UpToDate0"), "expected");
        QCOMPARE(t.rows[1].UpToDate, QString("0")); // only "1" is ever reset
    }

    void currentGroup_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        // rows: 0 "A" not installed, 1 "B" installed, 2 "C" installed, 3 "D" not installed
        QTest::newRow("nothing stored") << "" << 1;
        QTest::newRow("stored 0 acts like nothing") << "0" << 1;
        QTest::newRow("stored installed row") << "2" << 2;
        QTest::newRow("stored row not installed") << "3" << 1;
        QTest::newRow("out of range") << "9" << 1;
        QTest::newRow("negative") << "-1" << 1;
        QTest::newRow("junk") << "two" << 1;
    }
    void currentGroup()
    {
        QFETCH(QString, stored);
        const QString folder = folderWith({
            {"a.dat", {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}}, "2", "1/1/2026", {}},
            {"b.dat", {{1, "A"}, {2, "B"}, {3, "C"}}, "3", "1/1/2026", {}},
        });
        wn::TestGroupTable t;
        t.GetTestGroups(settings_, folder, true, false);
        t.ChooseCurrentGroup(stored);
        QTEST(t.CurrentGroupIndex, "expected");
        // current() must return the row at CurrentGroupIndex.
        QCOMPARE(t.current().GroupID, t.rows[std::size_t(t.CurrentGroupIndex)].GroupID);
    }
    // Files unchanged since the last scan come from the cache and give the same table.
    void cacheKeepsUnchangedFiles()
    {
        const QString folder = folderWith({
            {"a.dat", {{3, "Trainer"}, {7, "Helicopter"}}, "3", "1/5/2026", "3,7"},
            {"b.dat", {{7, "Helicopter"}, {9, "Twin"}}, "7", "2/5/2026", "7,9"},
        });
        // The first start-up scan adds glossary tables and so changes the files; only after aging
        // them can the next scan keep them in the cache.
        scanned(folder);
        ageFiles(folder);
        const QStringList first = scanned(folder);
        QVERIFY(cached(folder + "/a.dat") && cached(folder + "/b.dat"));
        QCOMPARE(scanned(folder), first);
        QCOMPARE(first.at(0), QString("7|Helicopter|1|2/5/2026|b.dat|1"));
        // b.dat is the newer file, so its list "7,9" decides availability and group 3 gets "0"
        // despite a.dat's "3,7".
        QCOMPARE(first.at(1), QString("3|Trainer|1|1/5/2026|a.dat|0"));
        QCOMPARE(first.at(2), QString("9|Twin|0|||1"));
        QCOMPARE(first.at(4), QString("7,9"));
    }

    // A file written, replaced, damaged or removed after a scan is read anew by the next
    // one, also when its size and modification time are the same as before.
    void cacheSeesChangedFiles_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("firstRow");
        QTest::addColumn<int>("unusable");
        // Renaming changes the name, a replacement brings its own name and date, dropping GroupID
        // leaves group 3 uninstalled with a.dat counted unusable, and removal makes b.dat's group
        // 7 the first row.
        QTest::newRow("written in place") << "rename group" << "3|Trainer Mk2|1|1/5/2026|a.dat|1" << 0;
        QTest::newRow("replaced by another file") << "replace" << "3|Trainer Mk3|1|9/9/2026|a.dat|1" << 0;
        QTest::newRow("made unusable") << "drop GroupID" << "3|Trainer|0|||1" << 1;
        QTest::newRow("removed") << "remove" << "7|Helicopter|1|2/5/2026|b.dat|1" << 0;
    }
    void cacheSeesChangedFiles()
    {
        QFETCH(QString, change);
        const QString folder = folderWith({
            {"a.dat", {{3, "Trainer"}}, "3", "1/5/2026", {}},
            {"b.dat", {{7, "Helicopter"}}, "7", "2/5/2026", {}},
        });
        const QString path = folder + "/a.dat";
        // The replacement is made first: a scan keeps only the folder it scanned.
        const QString other = wn::test::NewScratchFolder("replacement");
        if (change == "replace") {
            writeGroupFile(other, {"a.dat", {{3, "Trainer Mk3"}}, "3", "9/9/2026", {}});
            scanned(other); // gives it the glossary tables, as the first file has
        }
        scanned(folder);
        ageFiles(folder);
        // The second scan after aging puts a.dat in the cache, which the next line confirms.
        scanned(folder);
        QVERIFY(cached(path));
        const QFileInfo before(path);
        const QDateTime modified = before.lastModified();
        if (change == "rename group" || change == "drop GroupID") {
            wn::DatabasePtr db = wn::OpenProtected(path);
            QVERIFY(db);
            QVERIFY(db->exec(change == "rename group" ? "UPDATE Groups SET GroupName = 'Trainer Mk2'"
                                                      : "DELETE FROM tblSettings WHERE SName = 'GroupID'"));
        } else if (change == "replace") {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(other + "/a.dat", path));
        } else {
            QVERIFY(QFile::remove(path));
        }
        if (QFile::exists(path)) {
            // The same size and modification time as the file the cache knows.
            QCOMPARE(QFileInfo(path).size(), before.size());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        const QStringList rows = scanned(folder);
        QTEST(rows.at(0), "firstRow");
        // The unusable count is the last item of the scan's list.
        QTEST(rows.last().toInt(), "unusable");
    }

    // A cache file that is damaged, cut short or not one at all is ignored and made anew.
    void damagedCacheIsIgnored_data()
    {
        QTest::addColumn<QByteArray>("damage");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("not a cache") << QByteArray("[catalog]\nrows=3\n");
        QTest::newRow("cut short") << QByteArray("cut");
        QTest::newRow("one byte changed") << QByteArray("flip");
    }
    void damagedCacheIsIgnored()
    {
        QFETCH(QByteArray, damage);
        const QString folder =
            folderWith({{"a.dat", {{3, "Trainer"}, {7, "Helicopter"}}, "3", "1/5/2026", {}}});
        scanned(folder);
        ageFiles(folder);
        const QStringList first = scanned(folder);
        QVERIFY(cached(folder + "/a.dat"));
        const QString cachePath = wn::CatalogCache::DefaultPath();
        QFile file(cachePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        if (damage == "cut")
            bytes.chop(bytes.size() / 2);
        else if (damage == "flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        else
            bytes = damage;
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // Damaged content must make the lookup fail instead of returning a stale entry.
        QVERIFY(!cached(folder + "/a.dat"));
        // The next scan gives the same rows as before the damage and writes a valid cache again.
        QCOMPARE(scanned(folder), first);
        QVERIFY(cached(folder + "/a.dat"));
    }

    // A file that lacks the glossary tables stays out of the cache until a start-up scan
    // has given them to it.
    void glossaryTablesBeforeCaching()
    {
        const QString folder = folderWith({{"a.dat", {{3, "Trainer"}}, "3", "1/5/2026", {}}});
        const QString path = folder + "/a.dat";
        ageFiles(folder);
        // A scan that is not the start-up finds no glossary tables, so the file is not cached.
        scanned(folder, false);
        QVERIFY(!cached(path));
        scanned(folder, true);
        wn::DatabasePtr db = wn::OpenProtected(path);
        QVERIFY(wn::TableExists(*db, "QuestionsTerms") && wn::TableExists(*db, "Definitions"));
        db.reset();
        // Adding the tables changed the file, so it is aged again before the scan that may cache
        // it.
        ageFiles(folder);
        scanned(folder, true);
        QVERIFY(cached(path));
    }
};

WN_TEST_MAIN(CatalogTest)
#include "test_catalog.moc"
