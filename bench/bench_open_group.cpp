// Opening and closing a protected group file, and CanOpenDatabase over 20 files.
// Run by hand: build/bench-bin/bench_open_group [folder]
#include "store/database_ops.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds one test file: the group schema and 2,000 cards with about 300 characters of question
// text each, written in one transaction so setup stays quick; it returns the path so main can push
// it straight into its list.
QString makeGroup(const QString& path)
{
    wn::DatabasePtr db = wn::CreateDatabaseFile(path, true);
    if (!db || !wn::CreateGroupSchema(*db))
        qFatal("cannot create %s", qPrintable(path));
    wn::Transaction tx(*db);
    wn::Statement insert(*db, "INSERT INTO questions (QuestionID, QuestionText, AnswerText) VALUES (?, ?, ?)");
    for (int i = 1; i <= 2000; ++i) {
        insert.bind(1, i).bind(2, QString("Question %1 %2").arg(i).arg(QString(300, 'q')));
        insert.bind(3, QString("Answer %1").arg(i)).exec();
        // Resetting after each insert lets the one prepared statement take the next row's
        // bindings.
        insert.reset();
    }
    tx.commit();
    return path;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper middle value: for 200 runs, element 100 of the
    // sorted list.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::vector<QString> files;
    for (int i = 0; i < 20; ++i)
        files.push_back(makeGroup(dir.filePath(QString("group%1.dat").arg(i))));

    QElapsedTimer first;
    first.start();
    wn::CanOpenDatabase(files[0]); // the first open of a file the process did not make
    std::printf("first open of a group file: %.2f ms\n", first.nsecsElapsed() / 1e6);

    std::vector<double> opens;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer t;
        t.start();
        // The index wraps over the 20 files, so each one is opened ten times in the 200 runs.
        wn::DatabasePtr db = wn::OpenProtected(files[i % files.size()]);
        wn::Statement s(*db, "SELECT count(*) FROM questions");
        s.next();
        // Resetting the pointer closes the file inside the timed span, so each sample is open,
        // count and close together.
        db.reset();
        opens.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("open + count + close, protected file: median %.3f ms over %zu runs\n", median(opens), opens.size());

    std::vector<double> scans;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer t;
        t.start();
        int ok = 0;
        for (const QString& f : files)
            ok += wn::CanOpenDatabase(f) ? 1 : 0;
        scans.push_back(t.nsecsElapsed() / 1e6);
        if (ok != 20)
            qFatal("a file did not open");
    }
    std::printf("CanOpenDatabase over 20 group files: median %.2f ms\n", median(scans));
    return 0;
}
