// Downloads one file through the program's HTTP routine with a progress display, and
// prints the throughput. Usage: bench_update_download <url> <expected-size> [rounds]
// Compare with: curl -s -o /dev/null -w '%{speed_download}\n' <url>
#include "update/http_fetch.h"
#include "update/widget_progress_display.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    if (argc < 3) {
        out << "usage: bench_update_download <url> <expected-size> [rounds]\n";
        return 2;
    }
    const QString url = QString::fromLocal8Bit(argv[1]);
    const qint64 size = QByteArray(argv[2]).toLongLong();
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 3;
    QTemporaryDir temp;
    QProgressBar bar;
    QLabel label;
    bar.show();
    label.show();
    wn::WidgetProgressDisplay progress(&bar, &label);
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        int status = -1;
        QElapsedTimer timer;
        timer.start();
        wn::FetchRequest request;
        request.url = url;
        request.destinationPath = temp.path() + QStringLiteral("/file");
        request.expectedSize = size;
        request.timeoutMs = 30000;
        wn::HttpFetchJob job(request);
        job.setProgressDisplay(&progress);
        QEventLoop loop; // the benchmark's own loop: it waits for the one job and nothing else
        QObject::connect(&job, &wn::HttpFetchJob::finished, &loop, [&](const wn::FetchResult& result) {
            status = result.status;
            loop.quit();
        });
        job.start();
        loop.exec();
        const double seconds = timer.elapsed() / 1000.0;
        const double mbps = size / 1048576.0 / seconds;
        best = std::max(best, mbps);
        out << "round " << round + 1 << ": status " << status << ", " << QString::number(seconds, 'f', 3) << " s, "
            << QString::number(mbps, 'f', 1) << " MiB/s, label \"" << label.text() << "\"\n";
    }
    out << "best: " << QString::number(best, 'f', 1) << " MiB/s (" << QString::number(best * 1048576, 'f', 0)
        << " bytes/s)\n";
    return 0;
}
