// Importing 50,000 CSV rows into a new personal group, the way the import dialog does it:
// the file read and parsed, then planned and written on the worker thread, progress arriving
// as signals. Also how long a 50 MB file takes to read and plan.
// Run by hand: build/bench-bin/bench_card_import [rows]
#include "cards/card_import.h"
#include "cards/import_job.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QByteArray makeCsv(int rows, int padding)
{
    QByteArray csv = "question,answer,chapter\n";
    csv.reserve(qsizetype(rows) * (120 + padding));
    const QByteArray pad(padding, 'x');
    for (int i = 1; i <= rows; ++i) {
        csv += "\"What does the checklist say for item " + QByteArray::number(i) + ", step " +
               QByteArray::number(i % 17) + "?\",\"Do this, then that.\nSecond line " + pad + "\",Chapter " +
               QByteArray::number(i % 40) + "\n";
    }
    return csv;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 50000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cards.csv"));
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(makeCsv(rows, 20)) < 0)
            qFatal("cannot write %s", qPrintable(file));
    }
    QElapsedTimer total;
    total.start();
    const wn::Result<wn::ImportSource> source = wn::ReadImportSource(file);
    if (!source)
        qFatal("%s", qPrintable(source.message()));
    const qint64 readMs = total.elapsed();
    wn::ImportJob job(*source, source->guessed, {{}, QStringLiteral("Bench"), dir.path()});
    int signals_ = 0, last = 0;
    QObject::connect(&job, &wn::ImportJob::progress, [&](int done, int) {
        ++signals_;
        last = done;
    });
    wn::ImportOutcome outcome;
    QObject::connect(&job, &wn::ImportJob::finished, [&](const wn::ImportOutcome& o) {
        outcome = o;
        app.quit();
    });
    job.start();
    app.exec();
    const qint64 totalMs = total.elapsed();
    std::printf("%d rows: read+parse %lld ms, whole import %lld ms (%s), %d progress signals, last %d\n",
                rows, static_cast<long long>(readMs), static_cast<long long>(totalMs),
                outcome.ok ? "ok" : "FAILED", signals_, last);
    if (!outcome.ok)
        std::printf("%s\n", qPrintable(outcome.message));

    // A 50 MB file: read, decode, parse and plan (the preview's work), no writing.
    const QString big = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile out(big);
        if (!out.open(QIODevice::WriteOnly) || out.write(makeCsv(220000, 120)) < 0)
            qFatal("cannot write %s", qPrintable(big));
    }
    QElapsedTimer timer;
    timer.start();
    const wn::Result<wn::ImportSource> bigSource = wn::ReadImportSource(big);
    const qint64 parsed = timer.elapsed();
    const wn::ImportPlan plan = wn::PlanImport(*bigSource, bigSource->guessed);
    std::printf("%.1f MB file: read+parse %lld ms, plan %lld ms, %zu cards\n",
                double(QFileInfo(big).size()) / 1e6, static_cast<long long>(parsed),
                static_cast<long long>(timer.elapsed() - parsed), plan.cards.size());
    return outcome.ok ? 0 : 1;
}
