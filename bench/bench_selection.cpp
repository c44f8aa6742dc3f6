// The selection run on large groups, as the settings screen makes it (on the scanner's worker
// thread): the first run after the screen opens (rows read from the file), the runs after it
// (kept rows: a filter change, a new search phrase) and how long a close waits for a first run.
// Run by hand: <build>/bench-bin/bench_selection [folder]
// The files stay in the folder, so the same join can be timed with the sqlcipher shell:
//   (<build>/tools-bin/wingnote-pack key; echo "<the statement printed below>") | time sqlcipher <file>
#include "selection/selection_engine.h"
#include "selection/selection_query.h"
#include "selection/selection_scanner.h"
#include "store/database_ops.h"
#include "store/app_context.h"
#include "store/schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Subject words mixed with short common ones; every generated text is made only of these, so
// "magneto" can match cards while "zzz", found in none of the words, matches nothing.
const char* const kWords[] = {"engine", "magneto", "carburettor", "ice", "pressure", "altitude", "density",
                              "airspeed", "stall", "flap", "trim", "rudder", "aileron", "elevator", "fuel",
                              "mixture", "oil", "temperature", "alternator", "battery", "bus", "circuit",
                              "breaker", "pitot", "static", "vacuum", "gyro", "compass", "heading", "turn",
                              "climb", "descent", "approach", "runway", "crosswind", "gust", "weather", "front",
                              "cloud", "visibility", "the", "of", "and", "to", "with", "when", "is", "a"};

// Joins the given number of random words with single spaces; the words depend only on the
// generator's state, so a seeded generator repeats them.
QString sentence(std::mt19937& random, int words)
{
    std::uniform_int_distribution<int> pick(0, int(std::size(kWords)) - 1);
    QString text;
    for (int i = 0; i < words; ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += QLatin1String(kWords[pick(random)]);
    }
    return text;
}

void makeGroup(const QString& path, int cards)
{
    // An old file is removed first so the generated group always starts from an empty file.
    QFile::remove(path);
    wn::DatabasePtr db = wn::CreateDatabaseFile(path, true);
    if (!db || !wn::CreateGroupSchema(*db))
        qFatal("cannot create %s", qPrintable(path));
    // The fixed seed makes a file of a given size come out the same on every generation.
    std::mt19937 random(42);
    wn::Transaction tx(*db);
    wn::Statement test(*db, "INSERT INTO tests (TestID, TestName) VALUES (1, 'Oral Exam')");
    test.exec();
    wn::Statement chapter(*db, "INSERT INTO chapters (ChapterID, ChapterName, SortBy) VALUES (?, ?, ?)");
    for (int c = 1; c <= 40; ++c) {
        // Chapter sort values step by 10: chapter 3 sorts at 30.
        chapter.bind(1, c).bind(2, QString("Chapter %1 %2").arg(c).arg(sentence(random, 2))).bind(3, c * 10).exec();
        chapter.reset();
    }
    wn::Statement card(*db, "INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText, Difficulty, "
                            "isFlagged) VALUES (?, ?, ?, ?, ?, ?)");
    wn::Statement link(*db, "INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy, isImportant) "
                            "VALUES (?, 1, ?, ?, ?)");
    std::uniform_int_distribution<int> difficulty(0, 2);
    for (int id = 1; id <= cards; ++id) {
        // Cards spread evenly over the 40 chapters: with 20,000 cards, card 500 gets 1 + 499 * 40
        // / 20,000 = 1 and card 501 gets 1 + 500 * 40 / 20,000 = 2, so each chapter holds 500
        // cards (5,000 with 200,000).
        const int chapterId = 1 + (id - 1) * 40 / cards;
        card.bind(1, id).bind(2, chapterId);
        card.bind(3, "<p>What does the <b>" + sentence(random, 3) + "</b> do when " + sentence(random, 10) + "?</p>");
        card.bind(4, "<p>" + sentence(random, 25) + ".</p><ul><li>" + sentence(random, 12) + "</li><li>" +
                         sentence(random, 12) + "</li></ul>");
        const int d = difficulty(random);
        // A drawn 0 is stored as NULL, so the file holds cards with no difficulty as well as
        // difficulties 1 and 2.
        if (d == 0)
            card.bindNull(5);
        else
            card.bind(5, d);
        card.bind(6, id % 17 == 0 ? 1 : 0).exec();
        card.reset();
        // Every fifth link is marked important.
        link.bind(1, id).bind(2, chapterId).bind(3, id).bind(4, id % 5 == 0 ? 1 : 0).exec();
        link.reset();
    }
    tx.commit();
}

// One run as the settings screen makes it: on the scanner's worker, until its result is back
// on this thread and adopted.
double timeRun(wn::SelectionScanner& scanner, const wn::SelectionEngine& engine, const wn::SelectionRequest& request,
               int* matches)
{
    wn::SelectionResult result;
    QEventLoop loop;
    // The lambda copies the result out and quits the loop; the connection is removed afterwards so
    // a later run's result does not reach this call's locals. A status other than Done stops the
    // program, and the match count is read from the engine only once the result is back.
    const QMetaObject::Connection done =
        QObject::connect(&scanner, &wn::SelectionScanner::finished, &loop, [&](const wn::SelectionResult& r) {
            result = r;
            loop.quit();
        });
    QElapsedTimer clock;
    clock.start();
    scanner.start(request);
    loop.exec();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    QObject::disconnect(done);
    if (result.status != wn::SelectionStatus::Done)
        qFatal("run failed: %s", qPrintable(result.message));
    *matches = engine.matchCount();
    return ms;
}

void openOrStop(wn::SelectionEngine& engine, const QString& path)
{
    // Stops the program with the engine's message when the file cannot be opened.
    if (const wn::Status opened = engine.open(path); !opened)
        qFatal("%s", qPrintable(opened.message()));
}

// How long closing the screen waits for a first run that has started reading the cards.
double timeCancel(wn::AppContext& context, const QString& path, const wn::SelectionRequest& request)
{
    wn::SelectionEngine engine(context);
    openOrStop(engine, path);
    wn::SelectionScanner scanner(engine);
    QEventLoop loop;
    // The loop ends on the first progress or on finished, whichever comes first, and only the
    // cancel call after it is timed.
    QObject::connect(&scanner, &wn::SelectionScanner::progress, &loop, &QEventLoop::quit);
    QObject::connect(&scanner, &wn::SelectionScanner::finished, &loop, &QEventLoop::quit);
    scanner.start(request);
    loop.exec();
    QElapsedTimer clock;
    clock.start();
    scanner.cancel();
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // With an even count this takes the upper middle value.
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The default folder lies outside any temporary directory object, so the generated files stay
    // for the next run and for the shell comparison.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath() + "/wingnote-bench-selection";
    QDir().mkpath(folder);
    wn::AppContext context; // the benchmark's own run
    context.groups.catalog.CurrentGroupCode = "BEN";

    for (int cards : {20000, 200000}) {
        const QString path = folder + QString("/bench-%1.dat").arg(cards);
        // Files already in the folder are reused; only a missing size is generated.
        if (!QFile::exists(path)) {
            std::printf("generating %s ...\n", qPrintable(path));
            makeGroup(path, cards);
        }
        wn::SelectionRequest request;
        request.TestID = 1;
        std::vector<double> firstPlain, firstSearch, filterRuns, searchRuns, coldSearches, cancels, firstHere;
        int matches = 0;
        // Five rounds give five samples of each first run, ten filter runs and twenty-five phrase
        // runs for each size.
        for (int round = 0; round < 5; ++round) {
            {
                // A fresh engine in each block makes its first run read the rows from the file; at
                // the block's end the scanner is destroyed before the engine, in reverse order of
                // construction.
                wn::SelectionEngine engine(context);
                openOrStop(engine, path);
                wn::SelectionScanner scanner(engine);
                request.Search.clear();
                request.DifficultyChecks = {1, 1, 1, 0};
                firstPlain.push_back(timeRun(scanner, engine, request, &matches));
                // Later runs while the screen stays open: filters, then phrases.
                request.DifficultyChecks = {1, 0, 1, 0};
                filterRuns.push_back(timeRun(scanner, engine, request, &matches));
                request.DifficultyChecks = {1, 1, 1, 1};
                filterRuns.push_back(timeRun(scanner, engine, request, &matches));
                request.DifficultyChecks = {1, 1, 1, 0};
                request.Search = "magneto";
                coldSearches.push_back(timeRun(scanner, engine, request, &matches));
                // "zzz" gives a run with no matches, since no word in kWords contains it.
                for (const char* phrase : {"carb?rettor ice", "oil pressure", "fl#", "zzz", "[a-c]limb"}) {
                    request.Search = phrase;
                    searchRuns.push_back(timeRun(scanner, engine, request, &matches));
                }
            }
            {
                wn::SelectionEngine engine(context);
                openOrStop(engine, path);
                wn::SelectionScanner scanner(engine);
                // The checks are still {1, 1, 1, 0} from the block above, so this first run
                // differs from the plain one only in the phrase.
                request.Search = "magneto";
                firstSearch.push_back(timeRun(scanner, engine, request, &matches));
            }
            // The cancel is measured with this same request, phrase "magneto" included.
            cancels.push_back(timeCancel(context, path, request));
            {
                // The same first run without the worker, for comparison under the same load.
                wn::SelectionEngine engine(context);
                openOrStop(engine, path);
                // With the phrase cleared and the checks still {1, 1, 1, 0}, this is the same
                // request as the first plain run.
                request.Search.clear();
                QElapsedTimer clock;
                clock.start();
                if (engine.GenChapters(request).status != wn::SelectionStatus::Done)
                    qFatal("run failed");
                firstHere.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
        }
        std::printf("%d cards in 40 chapters (%s):\n", cards, qPrintable(path));
        std::printf("  first run, no phrase:            %8.1f ms (median of 5)\n", median(firstPlain));
        std::printf("  the same, on this thread:        %8.1f ms\n", median(firstHere));
        std::printf("  first run, phrase \"magneto\":     %8.1f ms\n", median(firstSearch));
        std::printf("  later run, filter change:        %8.1f ms\n", median(filterRuns));
        std::printf("  later run, first phrase:         %8.1f ms (texts prepared once)\n", median(coldSearches));
        std::printf("  later run, phrase change:        %8.1f ms (worst %.1f ms)\n", median(searchRuns),
                    *std::max_element(searchRuns.begin(), searchRuns.end()));
        std::printf("  close during a first run:        %8.1f ms (worst %.1f ms)\n", median(cancels),
                    *std::max_element(cancels.begin(), cancels.end()));
    }
    // A default filter; every ? in the statement becomes TestID 1 and the LIKE test is spliced in
    // before ORDER BY, giving a statement the shell can run on its own.
    const wn::DifficultyFilter all;
    std::printf("\nshell comparison, the same join with a LIKE filter (TestID 1):\n%s\n",
                qPrintable(wn::SelectionSql(false, all, false)
                               .replace("?", "1")
                               .replace(" ORDER BY", " AND (questions.QuestionText LIKE '%magneto%' OR "
                                                     "questions.AnswerText LIKE '%magneto%') ORDER BY")));
    return 0;
}
