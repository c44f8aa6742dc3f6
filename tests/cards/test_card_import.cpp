/*
 * Tests importing cards from CSV, export text and KVTML files into personal groups, and also card
 * editing, catalog listing, card notes and the pack tool's import command. Helpers in the
 * anonymous namespace create a group in a scratch folder, run ImportJob::run with the guessed
 * column mapping, and read a group back as "chapter|question|answer" strings or as a SHA-256 hash
 * of the file. Most tests make or pack a group, import, and then compare the exact report text and
 * the stored cards. Tests of failures take the hash before the import and compare it afterwards to
 * prove the group file did not change.
 */
#include "cards/card_import.h"
#include "cards/import_job.h"
#include "store/card_notes.h"
#include "store/catalog.h"
#include "store/database_ops.h"
#include "store/personal_group.h"
#include "store/session_store.h"
#include "support/test_environment.h"
#include "util/settings_store.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>

namespace {

// Returns the new group's file path, or an empty string after a warning when creation fails, so
// callers check isEmpty before using it.
QString newGroup(const QString& folder, const QString& name)
{
    const auto made = wn::CreatePersonalGroup(folder, name);
    if (!made)
        qWarning("%s", qPrintable(made.message()));
    return made.valueOr(QString());
}

// "chapter|question|answer" of every card, in the group's order.
QStringList cardsOf(const QString& path)
{
    // A group that cannot be opened gives one marker entry, so a comparison fails visibly instead
    // of matching an empty list.
    wn::DatabasePtr db = wn::OpenProtected(path);
    if (!db)
        return {"<cannot open>"};
    // A failed read becomes an empty list through valueOr, which a comparison then reports as a
    // card-count difference.
    const auto cards = wn::ReadAllPersonalCards(*db);
    QStringList out;
    for (const auto& c : cards.valueOr({}))
        out << c.chapter + "|" + c.question + "|" + c.answer;
    return out;
}

// Hashes the whole file. A file that cannot be opened gives an empty array, so two unreadable
// files would compare equal.
QByteArray hashOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A parse failure only warns and returns a default ImportSource, so the test goes on and the
// import's own report shows the problem.
wn::ImportSource sourceOf(const QByteArray& bytes, const QString& name = "cards.csv")
{
    auto source = wn::ParseImportSource(bytes, name);
    if (!source)
        qWarning("%s", qPrintable(source.message()));
    return source.valueOr(wn::ImportSource{});
}

// The target has only a path, so cards go into that existing group. allOrNothing and
// workerReportsProgress instead pass an empty path with a name and folder to have a new group
// made.
wn::ImportOutcome importInto(const QString& path, const QByteArray& bytes, const QString& name = "cards.csv")
{
    const wn::ImportSource source = sourceOf(bytes, name);
    return wn::ImportJob::run(source, source.guessed, wn::ImportTarget{path, {}, {}});
}

// Builds a header and then count rows numbered from 1. Row poisonedRow gets the answer "boom",
// which the trigger in allOrNothing refuses. The chapter is i % 7, so row 8 goes to "Chapter 1"
// and the rows spread over seven chapters.
QByteArray manyRows(int count, int poisonedRow = -1)
{
    QByteArray csv = "question,answer,chapter\n";
    for (int i = 1; i <= count; ++i)
        csv += QStringLiteral("Question %1,%2,Chapter %3\n")
                   .arg(i)
                   .arg(i == poisonedRow ? QStringLiteral("boom") : QStringLiteral("Answer %1").arg(i))
                   .arg(i % 7)
                   .toUtf8();
    return csv;
}

} // namespace

class CardImportTest : public QObject
{
    Q_OBJECT
private slots:
    void importsCsvWithReport()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        const QString group = newGroup(folder, "My Cards");
        QVERIFY(!group.isEmpty());
        const QByteArray csv = "\xEF\xBB\xBF"
                               "Question,Answer,Chapter\n"
                               "\"What is Vne?\",\"Never exceed,\nthe \"\"red\"\" line\",Speeds\n"
                               "=cmd|' /C calc'!A0,formula text,Speeds\n"
                               "No answer,,Speeds\n"
                               "a < b & c,yes,Signs\n"
                               "\"What is Vne?\",\"Never exceed,\nthe \"\"red\"\" line\",Speeds\n"
                               "short row\n";
        const wn::ImportOutcome outcome = importInto(group, csv);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        QCOMPARE(outcome.message,
                 QString("3 cards imported into 2 chapters, 3 rows skipped: line 5: no answer text; "
                         "line 7: the same card as line 2; line 9: only 1 of 3 columns."));
        QCOMPARE(cardsOf(group),
                 (QStringList{"Speeds|What is Vne?|Never exceed,<br>the &quot;red&quot; line",
                              "Speeds|=cmd|' /C calc'!A0|formula text", "Signs|a &lt; b &amp; c|yes"}));
        // The same file again: every card is there already, nothing changes.
        const QByteArray before = hashOf(group);
        // Every row is now already in the group or skipped, so the import reports failure, and the
        // unchanged hash shows that nothing was written.
        const wn::ImportOutcome again = importInto(group, csv);
        QVERIFY(!again.ok);
        QVERIFY2(again.message.contains("line 2: the group has this card already"),
                 qPrintable(again.message));
        QCOMPARE(hashOf(group), before);
    }

    void importsExportTextAndKvtml()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        const QString group = newGroup(folder, "Mixed");
        // The reader detects the export-text format from the fixture. Media references and removed
        // scripts are reported without failing the import.
        auto anki = wn::ReadImportSource(CARDS_FIXTURES "/anki_export.txt");
        QVERIFY2(anki.ok(), qPrintable(anki.message()));
        QCOMPARE(anki->format, wn::ImportFormat::ExportText);
        const wn::ImportOutcome fromAnki = wn::ImportJob::run(*anki, anki->guessed, {group, {}, {}});
        QVERIFY2(fromAnki.ok, qPrintable(fromAnki.message));
        QVERIFY2(fromAnki.message.startsWith(
                     "3 cards imported into 2 chapters, 1 row skipped: line 8: no answer text."),
                 qPrintable(fromAnki.message));
        QVERIFY(fromAnki.message.contains("line 5: media \"vne.mp3\" not imported"));
        QVERIFY(fromAnki.message.contains("line 6: media \"panel.jpg\" not imported"));
        QVERIFY(fromAnki.message.contains("line 6: scripts or outside links removed"));
        const QStringList cards = cardsOf(group);
        QCOMPARE(cards.value(0), QString("Airspeeds|What is <b>Vne</b>?|The <i>red</i> line."));
        QCOMPARE(cards.value(1), QString("Airspeeds|Read the panel|At the top"));
        // No stored card may contain the text "owned" from the fixture.
        QVERIFY2(!cards.join("\n").contains("owned"), qPrintable(cards.join("\n")));

        auto kvtml = wn::ReadImportSource(CARDS_FIXTURES "/parley.kvtml");
        QVERIFY2(kvtml.ok(), qPrintable(kvtml.message()));
        // This import goes into the same group as the one before it. Its report counts only the
        // KVTML file's own cards and lines.
        const wn::ImportOutcome fromKvtml = wn::ImportJob::run(*kvtml, kvtml->guessed, {group, {}, {}});
        QVERIFY2(fromKvtml.ok, qPrintable(fromKvtml.message));
        QCOMPARE(fromKvtml.message,
                 QString("3 cards imported into 2 chapters, 1 row skipped: line 25: no answer text."));
        QVERIFY(cardsOf(group).contains("Replies|Wilco|I understand &amp; will comply"));
        QVERIFY(cardsOf(group).contains("Requests|Say again|Repeat all of your last transmission"));
    }

    // A failure anywhere leaves the group exactly as it was, and a group made for the import
    // goes again.
    void allOrNothing()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        const QString group = newGroup(folder, "Guarded");
        // Seeds the group with one card. With no chapter column, that card lands in chapter
        // "cards", as the checks below show.
        QVERIFY(importInto(group, "q,a\nfirst,card\n").ok);
        {
            wn::DatabasePtr db = wn::OpenProtected(group);
            // Any insert whose answer is "boom" aborts with the text "disk full". The import of
            // 3000 rows therefore fails at row 2500, after 2499 cards were already added inside
            // the same import.
            QVERIFY(db->exec("CREATE TRIGGER refuse BEFORE INSERT ON questions WHEN NEW.AnswerText = 'boom' "
                             "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        }
        const QByteArray before = hashOf(group);
        // The unchanged hash and the single card show that the 2499 inserts before the failure
        // were rolled back. The report quotes the trigger's text.
        const wn::ImportOutcome failed = importInto(group, manyRows(3000, 2500));
        QVERIFY(!failed.ok);
        QVERIFY2(failed.message.startsWith(
                     "Nothing was imported from cards.csv: A card could not be added (disk full)"),
                 qPrintable(failed.message));
        QCOMPARE(hashOf(group), before);
        QCOMPARE(cardsOf(group), QStringList{"cards|first|card"});

        // Cancelled half-way: rolled back.
        std::atomic_bool cancel{false};
        const wn::ImportSource source = sourceOf(manyRows(3000));
        // The progress callback sets the flag once 1000 rows are done. run gets a pointer to the
        // same flag, stops, and rolls back, so only the seeded card remains.
        const auto cancelled = wn::ImportJob::run(
            source, source.guessed, {group, {}, {}},
            [&](int done, int) {
                if (done >= 1000)
                    cancel = true;
            },
            &cancel);
        QVERIFY(!cancelled.ok);
        QVERIFY(cancelled.message.contains("cancelled"));
        QCOMPARE(cardsOf(group), QStringList{"cards|first|card"});

        // Into a new group that fails: no file is left behind.
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // The target asks for a new group "Fresh" in the folder. Its only row has no answer, so
        // the import fails, and the listing, which includes hidden files, must match the one taken
        // before.
        const wn::ImportOutcome none =
            wn::ImportJob::run(sourceOf("q,a\nonly question,\n"), source.guessed, {{}, "Fresh", folder});
        QVERIFY(!none.ok);
        QVERIFY2(none.message.contains("line 2: no answer text"), qPrintable(none.message));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    void refusesPublisherGroupsAndBadFiles()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        // A packed group counts as a publisher's group. Importing into it is refused, and its hash
        // shows the file untouched.
        const QString publisher = wn::test::PackGroup(wn::test::MiniGroupSource(), folder);
        QVERIFY(!publisher.isEmpty());
        const QByteArray before = hashOf(publisher);
        const wn::ImportOutcome outcome = importInto(publisher, "q,a\nx,y\n");
        QVERIFY(!outcome.ok);
        QVERIFY2(outcome.message.contains("is a publisher's group"), qPrintable(outcome.message));
        QCOMPARE(hashOf(publisher), before);

        // Too large to read: refused before reading (a sparse file).
        const QString huge = folder + "/huge.csv";
        QFile file(huge);
        // resize makes a file one byte over kMaxImportBytes without writing any data.
        // ReadImportSource refuses it by size, and the message states the limit.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(wn::kMaxImportBytes + 1));
        file.close();
        const auto big = wn::ReadImportSource(huge);
        QVERIFY(!big);
        QCOMPARE(big.message(), QString("huge.csv: the file is larger than 64 MB"));
        // A header with a single field cannot give both a question and an answer. The message
        // names the guessed separator so the user can check it.
        QCOMPARE(
            wn::ParseImportSource("just one column\nrow\n", "one.csv").message(),
            QString(
                "one.csv: line 1: only one column; a card needs a question and an answer (is the separator "
                "\",\" right?)"));
        QCOMPARE(wn::ParseImportSource("q,a\n\"open,x\n", "open.csv").message(),
                 QString("open.csv: line 2: a quoted field is not closed before the end of the file"));
    }

    void latin1IsConverted()
    {
        const wn::ImportSource source = sourceOf("Question,Answer\nGr\xFC\xDF"
                                                 "e,M\xE4rz\n");
        // The bytes are not valid UTF-8, so they are read as Latin-1 and the latin1 flag is set.
        QVERIFY(source.latin1);
        const wn::ImportPlan plan = wn::PlanImport(source, source.guessed);
        QCOMPARE(plan.cards.size(), std::size_t(1));
        QCOMPARE(plan.cards[0].question, QString("Grüße"));
    }

    void mappingChoosesColumns()
    {
        // No header the import knows: the user's mapping decides.
        const wn::ImportSource source =
            sourceOf("id;chapter;q;a\n1;Wx;What is a METAR?;A weather report\n", "x.csv");
        QCOMPARE(source.separator, QChar(';'));
        // columnNames returns the header cells in file order whatever the mapping. With this
        // mapping the chapter comes from column 1 and the answer from column 3, as the plan checks
        // show.
        QCOMPARE(source.columnNames({2, 3, 1, -1, -1, true}), (QStringList{"id", "chapter", "q", "a"}));
        const wn::ImportPlan plan = wn::PlanImport(source, {2, 3, 1, -1, -1, true});
        QCOMPARE(plan.cards.size(), std::size_t(1));
        QCOMPARE(plan.cards[0].chapter, QString("Wx"));
        QCOMPARE(plan.cards[0].answer, QString("A weather report"));
    }

    void workerReportsProgress()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        const wn::ImportSource source = sourceOf(manyRows(5000));
        // The job runs on its own thread after start. progress and finished are delivered to this
        // thread while finished.wait spins the event loop.
        wn::ImportJob job(source, source.guessed, {{}, "Threaded", folder});
        QList<int> seen;
        connect(&job, &wn::ImportJob::progress, this, [&](int done, int total) {
            QCOMPARE(total, 5000);
            seen << done;
        });
        QSignalSpy finished(&job, &wn::ImportJob::finished);
        job.start();
        QVERIFY(finished.wait(60000));
        // The outcome arrives as the first argument of the finished signal, wrapped in a QVariant.
        const auto outcome = finished.first().first().value<wn::ImportOutcome>();
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // Progress is reported from 0 to the row count, in order, at least ten times for 5000
        // rows. The new group's path comes back in outcome.groupPath.
        QCOMPARE(seen.first(), 0);
        QCOMPARE(seen.last(), 5000);
        QVERIFY(seen.size() >= 10);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QCOMPARE(cardsOf(outcome.groupPath).size(), 5000);
    }

    void exportImportRoundTrip()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        const QString group = newGroup(folder, "Original");
        std::vector<wn::PersonalCard> cards{
            {0, "Plain", "Answer, with comma", "One", 0, {}},
            {0, "Two<br>lines &amp; &lt;escapes&gt;", "say &quot;hi&quot;", "One", 0, {}},
            {0, "<b>Bold</b> and <i>italic</i>", "<ul><li>a</li><li>b</li></ul>", "Two, with comma", 0, {}},
            {0, "write &lt;b&gt; for bold", "&amp;nbsp; is a blank", "Two, with comma", 0, {}},
            {0, "=SUM(A1)", "-1", "#3", 0, {}},
            {0, "x&nbsp;y", "  ", "Three", 0, {}},
        };
        {
            wn::DatabasePtr db = wn::OpenProtected(group);
            QVERIFY(wn::AddPersonalCards(*db, cards).ok());
        }
        const QStringList original = cardsOf(group);
        wn::DatabasePtr db = wn::OpenProtected(group);
        const QByteArray csv = wn::ExportCardsCsv(wn::ReadAllPersonalCards(*db).value());
        const QString copy = newGroup(folder, "Copy");
        const wn::ImportOutcome outcome = importInto(copy, csv);
        QVERIFY2(outcome.ok, qPrintable(outcome.message));
        // The blank answer is no card; everything else comes back exactly.
        QCOMPARE(outcome.message,
                 QString("5 cards imported into 3 chapters, 1 row skipped: line 8: no answer text."));
        QCOMPARE(cardsOf(copy), original.mid(0, 5));
    }

    void editAndDeleteRoundTrip()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        const QString group = newGroup(folder, "Edited");
        wn::DatabasePtr db = wn::OpenProtected(group);
        // A card with id 0 is new, and the save returns its id. The second id is one more than the
        // first.
        const auto first = wn::SavePersonalCard(*db, {0, "Q1", "A1", "Alpha", 0, {}});
        QVERIFY2(first.ok(), qPrintable(first.message()));
        const auto second = wn::SavePersonalCard(*db, {0, "Q2", "A2", "Alpha", 0, {}});
        QVERIFY(second.ok() && *second == *first + 1);
        auto card = wn::ReadPersonalCard(*db, *first).value();
        QCOMPARE(card.chapter, QString("Alpha"));
        // A saved card is linked to the personal test kPersonalTestId.
        QCOMPARE(card.tests, QList<qint64>{wn::kPersonalTestId});
        card.question = "Q1 changed";
        card.chapter = "Beta";
        QVERIFY(wn::SavePersonalCard(*db, card).ok());
        QCOMPARE(cardsOf(group), (QStringList{"Alpha|Q2|A2", "Beta|Q1 changed|A1"}));
        QVERIFY(wn::DeletePersonalCard(*db, *second).ok());
        // The chapter left empty goes with its last card.
        QCOMPARE(wn::PersonalChapterNames(*db), QStringList{"Beta"});
        QVERIFY(!wn::ReadPersonalCard(*db, *second));
        card.id = *second;
        // Saving a card whose id was deleted fails with a message naming the id; no new card is
        // created.
        QCOMPARE(wn::SavePersonalCard(*db, card).message(),
                 QString("Card %1 is no longer in the group file.").arg(*second));
        // The study settings find the card through its test.
        wn::Statement linked(
            *db, "SELECT COUNT(*) FROM questionstests WHERE TestID = 1 AND LinkChapter IS NOT NULL");
        // Only Q1 remains after the delete, so exactly one link row with a chapter is expected for
        // test 1.
        QVERIFY(linked.next() && linked.integer(0) == 1);
    }

    void catalogListsPersonalGroups()
    {
        const QString folder = wn::test::NewScratchFolder("data");
        QVERIFY(!wn::test::PackGroup(wn::test::MiniGroupSource(), folder).isEmpty());
        const QString a = newGroup(folder, "Zulu own");
        const QString b = newGroup(folder, "Zulu own");
        // Two groups with the same name get separate files.
        QVERIFY(a != b && QFile::exists(b));
        wn::SettingsStore settings; // in the isolated default folder
        wn::TestGroupTable catalog;
        catalog.GetTestGroups(settings, folder, true, false);
        QStringList rows;
        for (const auto& row : catalog.rows)
            rows << row.GroupID + " " + row.GroupName + " " + row.Installed;
        // Personal groups are listed with IDs from 900000 upward next to the packed publisher
        // group, and both are marked installed.
        QVERIFY2(rows.contains("900000 Zulu own 1") && rows.contains("900001 Zulu own 1"),
                 qPrintable(rows.join(", ")));
        // The publisher's list of offered groups still comes from its file.
        QCOMPARE(catalog.AvailableGroupsList, QString("7,8"));
    }

    void notes()
    {
        const QString folder = wn::test::NewScratchFolder("user");
        const QString userData = folder + "/UserData.dat";
        // Notes are stored per group ID and card ID, so group 7 and group 900000 keep separate
        // notes for card 100.
        QVERIFY(wn::EnsureUserDataFile(userData));
        // A file of the first release has no notes table: no note, no error.
        QCOMPARE(wn::ReadCardNote(userData, 7, 100).value(), QString(""));
        QVERIFY(wn::WriteCardNote(userData, 7, 100, "Remember <b>this</b>").ok());
        QVERIFY(wn::WriteCardNote(userData, 900000, 100, "Another group").ok());
        QCOMPARE(wn::ReadCardNote(userData, 7, 100).value(), QString("Remember <b>this</b>"));
        QVERIFY(wn::WriteCardNote(userData, 7, 100, "Changed").ok());
        QCOMPARE(wn::ReadCardNote(userData, 7, 100).value(), QString("Changed"));
        // Saving a note of only blanks clears it, and reading it back gives an empty string.
        QVERIFY(wn::WriteCardNote(userData, 7, 100, "  ").ok());
        QCOMPARE(wn::ReadCardNote(userData, 7, 100).value(), QString(""));
        QCOMPARE(wn::ReadCardNote(userData, 900000, 100).value(), QString("Another group"));
        // The saved session still works beside the new table.
        QVERIFY(wn::SessionFileProblem(userData).isEmpty());
        // A path in a folder that does not exist fails with a message that starts by naming the
        // notes file.
        const auto missing = wn::WriteCardNote(folder + "/none/UserData.dat", 7, 1, "x");
        QVERIFY(!missing);
        QVERIFY2(missing.message().startsWith("The notes file"), qPrintable(missing.message()));
    }

    void packToolImport()
    {
        const QString folder = wn::test::NewScratchFolder("pack");
        const QString target = folder + "/Radio.dat";
        // The pack tool creates the target group file. Its name, "Radio", comes from the file's
        // base name, and as the first personal group it gets ID 900000.
        auto run = wn::test::RunPackTool({"import", CARDS_FIXTURES "/parley.kvtml", target});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.stdOut.trimmed(),
                 target + ": 3 cards imported into 2 chapters, 1 row skipped: line 25: no answer text.");
        wn::SettingsStore settings; // in the isolated default folder
        wn::TestGroupTable catalog;
        catalog.GetTestGroups(settings, folder, false, false);
        QCOMPARE(catalog.FindGroupName("900000"), QString("Radio"));

        const QString binary = folder + "/photo.csv";
        QFile file(binary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length is passed explicitly because the bytes contain NUL characters that would end
        // a C string.
        file.write("q,a\n\x89PNG\r\n\x1a\n\x00\x00", 14);
        file.close();
        const QByteArray before = hashOf(target);
        run = wn::test::RunPackTool({"import", binary, target});
        // A binary file makes the tool exit with 1 and print "nothing imported", and the target's
        // hash stays the same.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.stdErr.contains("nothing imported: photo.csv: line 3: the file holds binary data"),
                 qPrintable(run.stdErr));
        QCOMPARE(hashOf(target), before);
    }
};

WN_TEST_MAIN(CardImportTest)
#include "test_card_import.moc"
