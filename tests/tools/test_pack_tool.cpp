/*
 * Exercises the wingnote-pack tool in two ways. One is running the built executable through
 * RunPackTool and checking exit codes, stderr and the files it writes. The other is calling
 * ReadGroupSource, ReferenceProblem and the related library functions directly. Most tests either
 * pack the mini fixture as it is, or copy it with copyFixture and change one spot with
 * replaceInFile before packing. Packed files are opened with OpenDatabase or Database::open and
 * queried through scalar. Failure cases check that the library and the tool give the same message
 * and that the tool leaves no output behind.
 */
#include "store/database_ops.h"
#include "support/test_environment.h"
#include "wingnote-pack/card_text.h"
#include "wingnote-pack/group_writer.h"
#include "wingnote-pack/source_reader.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// PACK_FIXTURES is a path fixed at compile time. The fixture itself is never edited; tests that
// need changes work on copyFixture's copy.
const QString kFixture = QStringLiteral(PACK_FIXTURES "/mini");

// A copy of the fixture to break in one place.
QString copyFixture()
{
    // Only plain, non-hidden files of the top, chapters and images folders are copied, so any
    // other subfolder of the fixture is left out.
    const QString target = wn::test::NewScratchFolder("source");
    for (const QString& sub : {QString(), QStringLiteral("/chapters"), QStringLiteral("/images")}) {
        QDir().mkpath(target + sub);
        const auto names = QDir(kFixture + sub).entryList(QDir::Files);
        for (const QString& name : names)
            QFile::copy(kFixture + sub + "/" + name, target + sub + "/" + name);
    }
    return target;
}

// Rewrites the file as UTF-8 with every occurrence of from replaced. Requiring from to be present
// keeps a test from passing against a fixture that no longer holds the text it meant to break. A
// failing QVERIFY here only returns from this helper after marking the test failed.
void replaceInFile(const QString& path, const QString& from, const QString& to)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    QVERIFY2(text.contains(from), qPrintable(from));
    text.replace(from, to);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

using PackRun = wn::test::PackToolRun;

PackRun runPack(const QStringList& args)
{
    return wn::test::RunPackTool(args);
}

// Returns the first column of the first row, or a null QVariant when the query yields no row.
QVariant scalar(wn::Database& db, const QString& sql)
{
    wn::Statement s(db, sql);
    return s.next() ? s.value(0) : QVariant();
}

} // namespace

class PackToolTest : public QObject
{
    Q_OBJECT
private slots:
    // The group file is named after the group's title. Its first 16 bytes must not be the plain
    // SQLite header, so the file opens only through the password given to OpenDatabase, which sets
    // used to true.
    void packsFixtureIntoProtectedGroupFile()
    {
        const QString out = wn::test::NewScratchFolder("out");
        const PackRun run = runPack({"group", kFixture, out});
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        const QString path = out + "/Mini Trainer.dat";
        QVERIFY(QFile::exists(path));
        QFile raw(path);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        QVERIFY(!raw.read(16).startsWith("SQLite format 3"));

        bool used = false;
        wn::DatabasePtr db = wn::OpenDatabase(path, &used, "m72948205");
        QVERIFY(db);
        QVERIFY(used);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions").toInt(), 3);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questionstests").toInt(), 4); // card 100 is in both tests
        QCOMPARE(scalar(*db, "SELECT count(*) FROM Groups").toInt(), 2);
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName='GroupID'").toString(), QString("7"));
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName='DateOfRelease'").toString(),
                 QString("10/1/2026 9:30:00 PM"));
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName='AvailableGroups'").toString(), QString("7,8"));
        QCOMPARE(scalar(*db, "SELECT SortBy FROM chapters WHERE ChapterID=10").toInt(), 5);
        QCOMPARE(scalar(*db, "SELECT SortBy FROM chapters WHERE ChapterID=20").toInt(), 20);
        QCOMPARE(scalar(*db, "SELECT isImportant FROM questionstests WHERE QuestionID=100 AND TestID=2").toInt(), 1);
        QCOMPARE(scalar(*db, "SELECT LinkChapter FROM questionstests WHERE QuestionID=200").toInt(), 20);
        // A card without a difficulty stores NULL, yet the isFlagged column is still part of the
        // questions schema.
        QVERIFY(scalar(*db, "SELECT Difficulty FROM questions WHERE QuestionID=100").isNull());
        QVERIFY(!db->columnNames("questions").filter("isFlagged").isEmpty());

        // texts: paragraphs, glossary links, multiple choice
        QCOMPARE(scalar(*db, "SELECT AnswerText FROM questions WHERE QuestionID=100").toString(),
                 QString("The red line.\n<p>A second paragraph."));
        // A [[term]] link becomes an anchor to definition:<TermID>, wrapped in $$$ markers.
        QCOMPARE(scalar(*db, "SELECT QuestionText FROM questions WHERE QuestionID=100").toString(),
                 QString("What is $$$<a class='definitionlink' href='definition:1'>Vne</a>$$$?"));
        // A multiple-choice card packs into one string: a marker comment, then $$$$$-separated
        // parts for the question, each choice with its letter, the correct letter after !, and the
        // explanation after X. AnswerText holds the correct choice's text.
        QCOMPARE(scalar(*db, "SELECT QuestionText FROM questions WHERE QuestionID=101").toString(),
                 QString("<!--MULTIPLECHOICE-->$$$$$?Which speed does the red line mark?\n{{IMAGE3}}"
                         "$$$$$AVno$$$$$BVne$$$$$CVa$$$$$!B$$$$$XBeyond it, flutter."));
        QCOMPARE(scalar(*db, "SELECT AnswerText FROM questions WHERE QuestionID=101").toString(), QString("Vne"));
        QCOMPARE(scalar(*db, "SELECT Term FROM QuestionsTerms WHERE QuestionID=200").toString(),
                 QString("high density altitude"));
        // QuestionsTerms gets one row per linked term, holding the term text and its glossary id.
        QCOMPARE(scalar(*db, "SELECT TermID FROM QuestionsTerms WHERE QuestionID=200").toInt(), 2);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM Definitions").toInt(), 2);
        QCOMPARE(scalar(*db, "SELECT Reference FROM questions WHERE QuestionID=200").toString(),
                 QString("14 CFR 91.205(b); AIM 3-2-3"));
        // A card without @ref stores NULL rather than an empty string.
        QVERIFY(scalar(*db, "SELECT Reference FROM questions WHERE QuestionID=100").isNull());

        // pictures and constants
        QCOMPARE(scalar(*db, "SELECT PicType FROM images WHERE ID=50").toInt(), 2);
        QCOMPARE(scalar(*db, "SELECT Desc FROM images WHERE ID=50").toString(), QString("mainmenu"));
        QCOMPARE(scalar(*db, "SELECT GroupID FROM images WHERE ID=50").toInt(), 7);
        QCOMPARE(scalar(*db, "SELECT FileName FROM images WHERE ID=3").toString(), QString("dot.svg"));
        QVERIFY(scalar(*db, "SELECT BinImage FROM images WHERE ID=3").toByteArray().startsWith("<svg"));
        QCOMPARE(scalar(*db, "SELECT LastMod FROM images WHERE ID=3").toString(), QString("2026-10-01 21:30:00"));
        QCOMPARE(scalar(*db, "SELECT ConstValue FROM textconst WHERE ConstName='YEAR_IMAGE_TOP' AND GroupID=7").toString(),
                 QString("900"));
        // A full group file has no tblDeleted table; the update file of the next test carries one.
        QVERIFY(!wn::TableExists(*db, "tblDeleted"));
    }

    // The update command writes to a file path rather than into a folder, and without a password.
    // Opening it with an empty password succeeds and sets used to false. tblDeleted carries the
    // [deleted] entry of group.txt.
    void packsUpdateDatabaseWithoutPassword()
    {
        const QString path = wn::test::NewScratchFolder("update") + "/Updates.mdb";
        const PackRun run = runPack({"update", kFixture, path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        bool used = true;
        wn::DatabasePtr db = wn::OpenDatabase(path, &used, "");
        QVERIFY(db);
        QVERIFY(!used);
        QCOMPARE(scalar(*db, "SELECT TableName || ':' || DelID FROM tblDeleted").toString(), QString("questions:99"));
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions").toInt(), 3);
        QCOMPARE(scalar(*db, "SELECT Reference FROM questions WHERE QuestionID=200").toString(),
                 QString("14 CFR 91.205(b); AIM 3-2-3"));
    }

    // The release time and one reference both change. With --since, only card 200 lands in the
    // update, which the group_concat over all rows proves by yielding exactly one pair.
    void updateSinceCarriesAChangedReference()
    {
        const QString newer = copyFixture();
        replaceInFile(newer + "/group.txt", "10/1/2026 9:30:00 PM", "11/1/2026 9:30:00 PM");
        replaceInFile(newer + "/chapters/02-performance.txt", "AIM 3-2-3", "AIM 3-2-4");
        const QString path = wn::test::NewScratchFolder("since") + "/u.mdb";
        const PackRun run = runPack({"update", "--since", kFixture, newer, path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.stdErr));
        // Opening with no key works, so this update is unencrypted as well.
        wn::DatabasePtr db = wn::Database::open(path, {});
        QVERIFY(db);
        QCOMPARE(scalar(*db, "SELECT group_concat(QuestionID || '=' || Reference) FROM questions").toString(),
                 QString("200=14 CFR 91.205(b); AIM 3-2-4"));
    }

    // An accepted reference starts with a known document followed by a locator. Rejected forms
    // include a bare document name, an unknown prefix, an empty part between semicolons, a
    // trailing semicolon and markup.
    void referenceForms_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("accepted");
        for (const char* good :
             {"14 CFR 61.23(c)(3); 14 CFR 61.3(c)", "14 CFR 91.205(b)", "14 CFR Part 43 Appendix A", "49 CFR 830.5",
              "SFAR 73", "AIM 3-2-3", "AC 00-45H", "AC 91-92", "FAA-H-8083-25C ch. 4", "FAA-H-8083-21B ch. 11",
              "FAA-S-ACS-6C Area I", "FAA-S-8081-15A", "SERA.5001", "FCL.740.A(a)(2)", "FCL.210.A", "MED.A.030",
              "MED.B.001", "NCO.GEN.105", "NCO.OP.125", "AMC1 FCL.210.A", "Part-NCO", "ICAO Annex 2",
              "POH (illustrative)", "AFM", "Part-21 21.A.701", "ML.A.801", "Regulation (EU) 376/2014 Art. 4",
              "Regulation (EU) No 996/2010", "FAA-G-ACS-2"})
            QTest::newRow(good) << QString::fromUtf8(good) << true;
        // The empty reference gets the row name "empty" so that its row is labelled.
        for (const char* bad : {"", "14 CFR", "14 CFR Part", "FAR 91.3", "AIM", "AIM chapter 3", "SERA", "FCL.",
                                "AC", "see the POH", "14 CFR 91.3;", "SFAR 73; ; AIM 1-1-1", "POHX 3",
                                "14 CFR 91.3 <b>(a)</b>", "Part-", "Regulation (EU)", "ML.A"})
            QTest::newRow(*bad ? bad : "empty") << QString::fromUtf8(bad) << false;
        // The limit is 200 characters. The prefix "AIM 3-2-3 " is 10 characters long, so 190 x's
        // make 200 and pass, while 191 make 201 and fail.
        QTest::newRow("201 characters") << "AIM 3-2-3 " + QString(191, QLatin1Char('x')) << false;
        QTest::newRow("200 characters") << "AIM 3-2-3 " + QString(190, QLatin1Char('x')) << true;
    }
    void referenceForms()
    {
        QFETCH(QString, reference);
        QFETCH(bool, accepted);
        // ReferenceProblem returns an empty string for an accepted reference and a message
        // otherwise, which is printed on failure.
        const QString problem = wn::pack::ReferenceProblem(reference);
        QVERIFY2(problem.isEmpty() == accepted, qPrintable(problem));
    }

    // userdata creates the session tables. A second run on the same path must fail with a message
    // and leave the bytes identical, so the tool never overwrites an existing user-data file.
    void packsEmptyUserDataOnceOnly()
    {
        const QString path = wn::test::NewScratchFolder("userdata") + "/UserData.dat";
        QCOMPARE(runPack({"userdata", path}).exitCode, 0);
        QVERIFY(wn::SessionTablesExist(path));
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        const PackRun again = runPack({"userdata", path});
        QVERIFY(again.exitCode != 0);
        QVERIFY(again.stdErr.contains("never replaced"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void keyOpensFileInShellSyntax()
    {
        const PackRun run = runPack({"key"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.stdOut.startsWith("PRAGMA key = \"x'"));
    }

    // Each row names a fixture file, a text to replace, its replacement and a part of the expected
    // message. Many messages include file:line, so these rows depend on the fixture's line layout.
    void brokenSources_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        QTest::newRow("unknown test") << "chapters/02-performance.txt" << "tests=2" << "tests=9"
                                      << "chapters/02-performance.txt:3: card 200 names test 9";
        QTest::newRow("duplicate card id") << "chapters/02-performance.txt" << "@card 200" << "@card 100"
                                           << "card id 100 is used twice";
        // Putting an unknown keyword where the answer body was checks that the reader reports the
        // keyword itself.
        QTest::newRow("missing answer") << "chapters/02-performance.txt" << "@answer\n" << "@answer\n\n@x\n"
                                        << "unknown keyword @x";
        QTest::newRow("choice gap") << "chapters/01-speeds.txt" << "@choice C Va" << "@choice D Va"
                                    << "chapters/01-speeds.txt:19: choice D out of order: expected C";
        QTest::newRow("correct letter not a choice") << "chapters/01-speeds.txt" << "@correct b" << "@correct F"
                                                     << "chapters/01-speeds.txt:20: card 101 needs \"@correct <letter>\"";
        QTest::newRow("unknown glossary term") << "chapters/01-speeds.txt" << "[[Vne]]" << "[[Vmc]]"
                                               << "link [[Vmc]] names a term";
        QTest::newRow("unknown picture") << "chapters/01-speeds.txt" << "{{IMAGE3}}" << "{{IMAGE4}}"
                                         << "places picture 4";
        QTest::newRow("missing picture file") << "group.txt" << "3 | images/dot.svg" << "3 | images/none.svg"
                                              << "group.txt:22: picture images/none.svg cannot be read";
        // A picture path outside the source folder is refused, so packing cannot pull in files
        // from elsewhere.
        QTest::newRow("picture outside folder") << "group.txt" << "3 | images/dot.svg" << "3 | /etc/hostname"
                                                << "lies outside the group folder";
        QTest::newRow("bad release date") << "group.txt" << "10/1/2026 9:30:00 PM" << "yesterday"
                                          << "group.txt:6: DateOfRelease \"yesterday\"";
        // The GroupID line is removed entirely, including its line break.
        QTest::newRow("missing group id") << "group.txt" << "GroupID = 7\n" << ""
                                          << "[group] needs GroupID";
        QTest::newRow("text outside block") << "chapters/02-performance.txt" << "@chapter 20 Performance\n"
                                            << "@chapter 20 Performance\nstray words\n"
                                            << "chapters/02-performance.txt:2: text outside @question";
        QTest::newRow("non-numeric card id") << "chapters/02-performance.txt" << "@card 200" << "@card 2x0"
                                             << "a card id must be a whole number";
        // card sources and figure questions
        QTest::newRow("reference of an unknown document")
            << "chapters/02-performance.txt" << "@ref 14 CFR 91.205(b)" << "@ref FAR 91.205(b)"
            << "chapters/02-performance.txt:8: card 200: reference \"FAR 91.205(b)\" does not start with a known document";
        QTest::newRow("reference with markup") << "chapters/02-performance.txt" << "AIM 3-2-3" << "AIM 3-2-3 <i>x</i>"
                                               << "card 200: @ref holds HTML";
        QTest::newRow("two references lines") << "chapters/02-performance.txt" << "@ref 14 CFR" << "@ref SFAR 73\n@ref 14 CFR"
                                              << "chapters/02-performance.txt:9: card 200 has two @ref lines";
        QTest::newRow("reference before the first card") << "chapters/02-performance.txt" << "@card 200"
                                                         << "@ref SFAR 73\n@card 200" << "@ref before the first @card";
        // what a publisher got through before (the bad-input trial's case ids)
        QTest::newRow("P06 invalid UTF-8 beside a literal U+FFFD")
            << "chapters/02-performance.txt" << "Thinner air" << QString::fromUtf8("Thinner \xEF\xBF\xBD air\xEE\x80\x80")
            << "chapters/02-performance.txt:7: is not UTF-8 text";
        QTest::newRow("P13 unclosed picture placeholder") << "chapters/01-speeds.txt" << "{{IMAGE3}}" << "{{IMAGE3"
                                                          << "chapters/01-speeds.txt:13: card 101 has a {{IMAGE placeholder";
        QTest::newRow("P14 unclosed glossary link") << "chapters/01-speeds.txt" << "[[Vne]]?" << "[[Vne?"
                                                    << "chapters/01-speeds.txt:5: card 100 has a [[ or ]]";
        QTest::newRow("P14 stray closing brackets") << "chapters/02-performance.txt" << "less thrust" << "less]] thrust"
                                                    << "card 200 has a [[ or ]]";
        QTest::newRow("P22 deleted row of an unknown table") << "group.txt" << "questions | 99" << "answers | 99"
                                                             << "group.txt:26: [deleted] names \"answers\"";
        QTest::newRow("P22 deleted row of a table without ids") << "group.txt" << "questions | 99" << "tblSettings | 99"
                                                                << "[deleted] names \"tblSettings\"";
        // SQL text in the table or id of a [deleted] entry is rejected like any unknown name, and
        // the message quotes the whole text back.
        QTest::newRow("P23 SQL in the deleted table") << "group.txt" << "questions | 99"
                                                      << "questions; DROP TABLE tests | 99"
                                                      << "[deleted] names \"questions; DROP TABLE tests\"";
        QTest::newRow("P23 SQL in the deleted id") << "group.txt" << "questions | 99" << "questions | 99 OR 1=1"
                                                   << "group.txt:26: a deleted id must be a whole number";
        // The NUL is added as a QChar by concatenation, because a C string literal would end at
        // it.
        QTest::newRow("P24 NUL in a card text") << "chapters/01-speeds.txt" << "The red line." << QString("The red") + QChar(0) + " line."
                                                << "chapters/01-speeds.txt:9: holds a NUL character";
        QTest::newRow("P25 separator inside a choice") << "chapters/01-speeds.txt" << "@choice C Va" << "@choice C Va $$$$$!C"
                                                       << "card 101: its choice C holds \"$$$\"";
        QTest::newRow("P46 key inside an explanation") << "chapters/01-speeds.txt" << "@explain Beyond it, flutter."
                                                       << "@explain Beyond it, flutter. $$$$$!A"
                                                       << "card 101: its explanation holds \"$$$\"";
        // Putting other bytes before the SVG makes the content check reject it. The message points
        // at the group.txt line that lists the picture.
        QTest::newRow("P33 picture that is no picture") << "images/dot.svg" << "<svg" << "MZ<svg"
                                                        << "group.txt:22: picture images/dot.svg is not a PNG, JPEG";
        QTest::newRow("P45 picture in a glossary definition") << "glossary.txt" << "The never-exceed speed."
                                                              << "The never-exceed speed. {{IMAGE3}}"
                                                              << "glossary.txt:1: term \"Vne\": a definition cannot hold";
        // Naming the same test twice in one card is an error of its own.
        QTest::newRow("P47 the same test twice") << "chapters/02-performance.txt" << "tests=2" << "tests=2,2"
                                                 << "chapters/02-performance.txt:3: card 200 names test 2 twice";
    }
    void brokenSources()
    {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        // Each row gets its own fixture copy, so its edit cannot reach other rows.
        const QString source = copyFixture();
        replaceInFile(source + "/" + file, from, to);
        // U+E000 in a row stands for a byte that is not UTF-8.
        {
            QFile f(source + "/" + file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QByteArray bytes = f.readAll();
            f.close();
            // The edited file is read as raw bytes, and each UTF-8 encoding of U+E000 is swapped
            // for the single byte given. The result is a file that is not valid UTF-8, which a
            // QString could not carry through replaceInFile.
            if (bytes.contains("\xEE\x80\x80")) {
                bytes.replace("\xEE\x80\x80", "\xC3");
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(bytes);
            }
        }

        QList<wn::pack::SourceError> errors;
        wn::pack::GroupSource group;
        // ReadGroupSource returns false and fills errors. The expected text need only appear
        // somewhere in the joined messages.
        QVERIFY(!wn::pack::ReadGroupSource(source, group, errors));
        QStringList messages;
        for (const auto& e : errors)
            messages << e.toString();
        QVERIFY2(messages.join("\n").contains(expected), qPrintable(messages.join("\n")));

        // the tool says the same, fails, and writes nothing
        const QString out = wn::test::NewScratchFolder("out");
        const PackRun run = runPack({"group", source, out});
        // Exit code 1 marks bad sources, while usageErrors shows 2 for bad arguments.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.stdErr.contains(expected), qPrintable(run.stdErr));
        // Hidden files are counted too, so a leftover temporary file would also fail this check.
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
    }

    // Sources broken in their files rather than in a line; "count" is the number of
    // problems reported, so that one fault is not buried under the ones it causes.
    void brokenSourceFiles_data()
    {
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("P01 no group.txt") << "no group" << "group.txt: file is missing" << 1;
        QTest::newRow("P01 no tests in group.txt") << "no tests" << "group.txt: [tests] lists no test" << 1;
        QTest::newRow("P41 chapter file that is a folder") << "folder" << "chapters/03-x.txt: is not a readable chapter file"
                                                           << 1;
        QTest::newRow("P41 chapter file that is a broken link") << "link" << "chapters/03-x.txt: is not a readable" << 1;
        QTest::newRow("P41 chapter file without read permission")
            << "unreadable" << "chapters/02-performance.txt: cannot be read" << 1;
    }
    void brokenSourceFiles()
    {
        QFETCH(QString, breakage);
        QFETCH(QString, expected);
        QFETCH(int, count);
        const QString source = copyFixture();
        if (breakage == "no group") {
            QVERIFY(QFile::remove(source + "/group.txt"));
        } else if (breakage == "no tests") {
            // Removing both test lines leaves the [tests] section empty.
            replaceInFile(source + "/group.txt", "1 | Oral\n2 | Checkride\n", "");
        } else if (breakage == "folder") {
            QVERIFY(QDir().mkpath(source + "/chapters/03-x.txt"));
        } else if (breakage == "link") {
            // The symbolic link points at a chapter file that does not exist.
            QVERIFY(QFile::link(source + "/chapters/none.txt", source + "/chapters/03-x.txt"));
        } else {
            const QString path = source + "/chapters/02-performance.txt";
            // All permissions are cleared. The probe then shows whether this user can still read
            // the file; if so, the error cannot arise and the row is skipped.
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("this user reads files without read permission (root)");
        }
        QList<wn::pack::SourceError> errors;
        wn::pack::GroupSource group;
        QVERIFY(!wn::pack::ReadGroupSource(source, group, errors));
        QStringList messages;
        for (const auto& e : errors)
            messages << e.toString();
        QVERIFY2(messages.join("\n").contains(expected), qPrintable(messages.join("\n")));
        // The count check makes sure one broken file yields exactly that many messages, not a
        // trail of follow-on errors.
        QVERIFY2(messages.size() == count, qPrintable(messages.join("\n")));

        const QString out = wn::test::NewScratchFolder("out");
        const PackRun run = runPack({"group", source, out});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.stdErr.contains(expected), qPrintable(run.stdErr));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
    }

    // What an editor or a copy to another file system leaves beside a chapter is not a
    // chapter: the group packs as it would without it.
    void hiddenFilesBesideChaptersAreNoChapters()
    {
        // Both extra entries are hidden by a leading dot: one is a dangling link and one a binary
        // file. The reader must skip them and still find exactly the fixture's two chapters.
        const QString source = copyFixture();
        const QString chapters = source + "/chapters";
        // an Emacs lock (a link to nowhere) and a macOS resource fork (bytes that are not text)
        QVERIFY(QFile::link("user@host.4242:1700000000", chapters + "/.#01-speeds.txt"));
        QFile fork(chapters + "/._01-speeds.txt");
        QVERIFY(fork.open(QIODevice::WriteOnly));
        fork.write(QByteArray("\x00\x05\x16\x07\xff\xfe", 6));
        fork.close();

        QList<wn::pack::SourceError> errors;
        wn::pack::GroupSource group;
        QStringList messages;
        const bool read = wn::pack::ReadGroupSource(source, group, errors);
        for (const auto& e : errors)
            messages << e.toString();
        QVERIFY2(read, qPrintable(messages.join("\n")));
        QCOMPARE(int(group.chapters.size()), 2);
    }

    // The second pack gets the existing output file's path as its destination. It must fail on the
    // unknown test id and leave the earlier file unchanged byte for byte.
    void existingOutputSurvivesAFailedPack()
    {
        const QString out = wn::test::NewScratchFolder("keep");
        QCOMPARE(runPack({"group", kFixture, out}).exitCode, 0);
        const QString path = out + "/Mini Trainer.dat";
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray before = f.readAll();
        f.close();

        const QString source = copyFixture();
        replaceInFile(source + "/chapters/02-performance.txt", "tests=2", "tests=9");
        QCOMPARE(runPack({"group", source, path}).exitCode, 1);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void usageErrors()
    {
        // No arguments, or group without an output folder, are usage errors with exit code 2.
        // Checking a missing folder is a source error with exit code 1.
        QCOMPARE(runPack({}).exitCode, 2);
        QCOMPARE(runPack({"group", kFixture}).exitCode, 2);
        const PackRun missing = runPack({"check", "/no/such/folder"});
        QCOMPARE(missing.exitCode, 1);
        QVERIFY(missing.stdErr.contains("is not a folder"));
    }

    void updateSinceHoldsOnlyWhatChanged()
    {
        // Uses the data folders of the source tree, found through WINGNOTE_SOURCE_DIR, rather than
        // the mini fixture.
        const QString data = wn::test::SourceDir() + QStringLiteral("/data/");
        const QString out = wn::test::NewScratchFolder("since");
        const PackRun run = runPack({"update", "--since", data + "trainer", data + "trainer-v2", out});
        QCOMPARE(run.exitCode, 0);
        // Named after the release it starts from, the name the update server looks for.
        const QString path = out + QStringLiteral("/2026-11-20_100000.mdb");
        QVERIFY2(QFile::exists(path), qPrintable(run.stdOut + run.stdErr));
        wn::DatabasePtr db = wn::Database::open(path, {});
        QVERIFY(db);
        // The ten rewritten cards, the four new ones, and the cards whose place in their
        // chapter moved; never the whole group.
        const int cards = scalar(*db, "SELECT count(*) FROM questions").toInt();
        // The exact count depends on how many cards moved, so only a range is checked: at least
        // the fourteen rewritten and new cards, and well below the full group.
        QVERIFY2(cards >= 14 && cards < 60, qPrintable(QString::number(cards)));
        // Four changed card ids must be present. The two removed ids must be absent from questions
        // and listed in tblDeleted instead, in id order.
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions WHERE QuestionID IN (10117, 10219, 10415, 10619)").toInt(), 4);
        QCOMPARE(scalar(*db, "SELECT count(*) FROM questions WHERE QuestionID IN (10216, 10308)").toInt(), 0);
        QCOMPARE(scalar(*db, "SELECT group_concat(TableName || ' ' || DelID) FROM (SELECT * FROM tblDeleted ORDER BY DelID)")
                     .toString(),
                 QStringLiteral("questions 10216,questions 10308"));
        // The number of distinct cards in questionstests equals the number of cards in the update.
        QCOMPARE(scalar(*db, "SELECT count(DISTINCT QuestionID) FROM questionstests").toInt(), cards);
        QCOMPARE(scalar(*db, "SELECT SValue FROM tblSettings WHERE SName = 'DateOfRelease'").toString(),
                 QStringLiteral("02/15/2027 10:00:00 AM"));
        // The update carries no chapter rows.
        QCOMPARE(scalar(*db, "SELECT count(*) FROM chapters").toInt(), 0);

        // Two different groups, or the releases the wrong way round, give no update.
        QCOMPARE(runPack({"update", "--since", data + "twin", data + "trainer-v2", out + "/x.mdb"}).exitCode, 1);
        QCOMPARE(runPack({"update", "--since", data + "trainer-v2", data + "trainer", out + "/y.mdb"}).exitCode, 1);
        // Neither refused run may leave an output file behind.
        QVERIFY(!QFile::exists(out + "/x.mdb"));
        QVERIFY(!QFile::exists(out + "/y.mdb"));
    }
};

WN_TEST_MAIN(PackToolTest)
#include "test_pack_tool.moc"
