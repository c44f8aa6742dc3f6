// Merging an update of 5,000 changed and 1,000 new cards into a 20,000-card group, against
// the same statements run by the sqlcipher shell in one transaction on a copy of the file.
// Usage: bench_update_merge [work-folder]
#include "store/database_key.h"
#include "store/database_ops.h"
#include "store/schema.h"
#include "update/group_merge.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace wn;

namespace {

// Inserts cards with ids first to first+count-1, each linked to test 1, in one transaction; the
// first failed insert returns false without reaching the commit.
bool fill(Database& db, int first, int count, const QString& tag)
{
    Transaction t(db);
    Statement card(db, QStringLiteral("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText) VALUES (?, ?, ?, ?)"));
    Statement link(db, QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) "
                                      "VALUES (?, 1, ?, ?, 0)"));
    for (int id = first; id < first + count; ++id) {
        // The text is the tag and id followed by 300 'x', e.g. "old card 7: xxx", so question and
        // answer are each just over 300 characters.
        const QString text = QStringLiteral("%1 card %2: ").arg(tag).arg(id) + QString(300, QLatin1Char('x'));
        card.bind(1, id).bind(2, id % 40 + 1).bind(3, text).bind(4, text);
        // The link gets the card's chapter, which cycles through 1 to 40 (id 7 goes to chapter 8),
        // and a sort key of ten times the id.
        link.bind(1, id).bind(2, id % 40 + 1).bind(3, id * 10);
        if (!card.exec() || !link.exec())
            return false;
        card.reset();
        link.reset();
    }
    return t.commit();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir temp;
    // With no argument the files go into the temporary folder, which is removed when temp goes out
    // of scope at the end of main.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(folder);
    const QString group = folder + QStringLiteral("/group.dat");
    const QString copy = folder + QStringLiteral("/group-shell.dat");
    const QString update = folder + QStringLiteral("/Updates.mdb");
    // Files left by an earlier run in a named work folder are removed, so each run starts from new
    // files.
    for (const QString& f : {group, copy, update})
        QFile::remove(f);
    {
        DatabasePtr db = CreateDatabaseFile(group, true);
        CreateGroupSchema(*db);
        db->exec(QStringLiteral("INSERT INTO tblSettings VALUES ('GroupID', '1'), ('DateOfRelease', '1/1/2026')"));
        db->exec(QStringLiteral("INSERT INTO tests VALUES (1, 'Oral')"));
        if (!fill(*db, 1, 20000, QStringLiteral("old")))
            return 1;
        // Every seventh card is marked hard and flagged, 2,857 of the 20,000, so the output can
        // show how many marks remain after the merge.
        db->exec(QStringLiteral("UPDATE questions SET Difficulty = 2, isFlagged = 1 WHERE QuestionID % 7 = 0"));
        DatabasePtr upd = CreateDatabaseFile(update, false);
        CreateUpdateSchema(*upd);
        upd->exec(QStringLiteral("INSERT INTO tblSettings VALUES ('GroupID', '1'), ('DateOfRelease', '2/1/2026')"));
        // Ids 15001 to 20000 overlap the group and are the 5,000 changed cards; 20001 to 21000 are
        // the 1,000 new ones.
        if (!fill(*upd, 15001, 6000, QStringLiteral("new")))
            return 1;
    }
    // The copy is taken before the merge, so the shell replays the statements on the unmerged
    // group.
    QFile::copy(group, copy);

    QStringList statements;
    QElapsedTimer timer;
    MergeError error;
    {
        timer.start();
        DatabasePtr db = OpenProtected(group);
        GroupMerge merge(*db);
        merge.setStatementLog(&statements);
        if (!merge.Merge(update, &error)) {
            out << "merge failed: " << error.description << Qt::endl;
            return 1;
        }
    }
    const qint64 ours = timer.elapsed();

    // The shell uses the program's own key, attaches the update file as upd and runs the logged
    // statements inside one immediate transaction.
    QString script = QStringLiteral("PRAGMA key = \"%1\";\n").arg(QString::fromLatin1(RawKeyFor(DatabasePassword())));
    script += QStringLiteral("ATTACH DATABASE '%1' AS upd KEY '';\nBEGIN IMMEDIATE;\n").arg(update);
    for (const QString& s : statements)
        script += s + QStringLiteral(";\n");
    script += QStringLiteral("COMMIT;\n");
    QProcess shell;
    timer.start();
    shell.start(QStringLiteral("sqlcipher"), {copy});
    shell.write(script.toUtf8());
    shell.closeWriteChannel();
    // Waits at most 600,000 ms, ten minutes; the shell's time also includes starting the process.
    shell.waitForFinished(600000);
    const qint64 theirs = timer.elapsed();
    const QByteArray shellErrors = shell.readAllStandardError();

    DatabasePtr check = OpenProtected(group);
    Statement count(*check, QStringLiteral("SELECT count(*), sum(Difficulty = 2) FROM questions"));
    count.next();
    out << "cards after merge: " << count.integer(0) << ", marked hard kept: " << count.integer(1) << "\n";
    out << "statements: " << statements.size() << "\n";
    out << "wingnote merge (open, attach, transaction, statements): " << ours << " ms\n";
    out << "sqlcipher shell, same statements in one transaction:   " << theirs << " ms"
        << (shellErrors.isEmpty() ? QString() : QStringLiteral(" (errors: %1)").arg(QString::fromUtf8(shellErrors))) << "\n";
    // Using at least 1 ms avoids dividing by zero when the shell finishes within a millisecond.
    out << "ratio: " << QString::number(double(ours) / double(std::max<qint64>(theirs, 1)), 'f', 2) << "x\n";
    return 0;
}
