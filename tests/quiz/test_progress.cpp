// Progress figures on a small fixture group with a known history, the CSV export, the
// progress screen, its reset and a history that cannot be read.
#include "quiz_fixture.h"
#include "selection/progress_window.h"
#include "store/card_marks.h"
#include "store/group_files.h"
#include "store/progress_figures.h"
#include "store/session_store.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace wn;
using namespace wn::test;

namespace {

constexpr qint64 kGroup = 101;
constexpr qint64 kToday = 2461000;

QDateTime At(qint64 day)
{
    return QDateTime(QDate::fromJulianDay(day), QTime(12, 0));
}

QString ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

class ProgressTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppContext> context_;
    WholeTestRun run_;
    QString group_;
    ReviewTarget target_;

    // Chapter 10 "Systems": 101 Hard two days ago, 102 Easy today, 103 never studied, 104 only
    // flagged. Chapter 20 "Weather": 105 a choice card right ten days ago and wrong yesterday,
    // 106 Neutral today, 107 without an answer (no card for the selection).
    void makeHistory()
    {
        context_ = std::make_unique<AppContext>();
        UseScratchFolders(context_->folders);
        run_ = WholeTestRun{};
        QVERIFY(
            MakeRun(*context_, {Card{101, "A?", "a"}, Card{102, "B?", "b"}, Card{103, "C?", "c"}, Card{104, "D?", "d"},
                     Card{105, "E?", "e", QVariant(), false, 20}, Card{106, "F?", "f", QVariant(), false, 20},
                     Card{107, "G?", "", QVariant(), false, 20}},
                    run_, &group_));
        QVERIFY(EnsureUserDataFile(context_->folders.userDataPath));
        target_ = {context_->folders.userDataPath, kGroup};
        Database& db = *context_->groups.connection();
        QVERIFY(WriteDifficulty(db, 101, 2, target_, 3, At(kToday - 2)).ok());
        QVERIFY(WriteDifficulty(db, 102, 1, target_, 3, At(kToday)).ok());
        QVERIFY(WriteFlag(db, 104, true, target_, 3, At(kToday)).ok());
        QVERIFY(LogCardEvent(db, 105, ReviewEvent::ChoiceRight, target_, 3, At(kToday - 10)).ok());
        QVERIFY(LogCardEvent(db, 105, ReviewEvent::ChoiceWrong, target_, 3, At(kToday - 1)).ok());
        QVERIFY(WriteDifficulty(db, 106, 0, target_, 3, At(kToday)).ok());
    }

private slots:
    void figuresOfTheFixture()
    {
        makeHistory();
        const Result<ProgressFigures> figures = ComputeProgress(*context_->groups.connection(), 1, target_, kToday);
        QVERIFY2(figures.ok(), qPrintable(figures.message()));
        QVERIFY(figures->historyProblem.isEmpty());
        QCOMPARE(figures->testName, QStringLiteral("Oral Exam"));
        QCOMPARE(figures->chapters.size(), std::size_t(2));
        const ChapterProgress& systems = figures->chapters[0];
        QCOMPARE(systems.name, QStringLiteral("Systems"));
        QCOMPARE(systems.cards, 4);
        QCOMPARE(systems.fresh, 2);
        QCOMPARE(systems.hard, 1);
        QCOMPARE(systems.easy, 1);
        QCOMPARE(systems.neutral, 0);
        QCOMPARE(systems.flagged, 1);
        QCOMPARE(systems.due, 1);
        const ChapterProgress& weather = figures->chapters[1];
        QCOMPARE(weather.cards, 2);
        QCOMPARE(weather.neutral, 2);
        QCOMPARE(weather.due, 1);
        QCOMPARE(weather.choiceRight, 1);
        QCOMPARE(weather.choiceWrong, 1);
        QCOMPARE(figures->total.cards, 6);
        QCOMPARE(figures->total.due, 2);
        // 102 Easy and not due, 106 Neutral and not due; 105 is due again.
        QCOMPARE(figures->readiness, 1.5 / 6);

        QCOMPARE(figures->firstDay, kToday - 29);
        std::vector<int> perDay(30, 0);
        perDay[29 - 10] = 1;
        perDay[29 - 2] = 1;
        perDay[29 - 1] = 1;
        perDay[29] = 2; // the flag of 104 is no study
        QCOMPARE(figures->studiedPerDay, perDay);

        const Result<DueSummary> summary = ComputeDueSummary(*context_->groups.connection(), target_, kToday);
        QVERIFY(summary.ok());
        QCOMPARE(summary->due, 2);
        QCOMPARE(summary->fresh, 2);
        QCOMPARE(DueSummaryText(*summary), QStringLiteral("2 cards due today \u00b7 2 new"));
        QCOMPARE(DueSummaryText({1, 0}), QStringLiteral("1 card due today \u00b7 0 new"));

        // Without a history every card is new; with a clock far ahead every studied card is due.
        const Result<ProgressFigures> bare = ComputeProgress(*context_->groups.connection(), 1, ReviewTarget{}, kToday);
        QCOMPARE(bare->total.fresh, 6);
        QCOMPARE(ComputeProgress(*context_->groups.connection(), 1, target_, kToday + 5000)->total.due, 4);
    }

    // The marks indexes change how the cards are read, never what is counted: a card without an
    // answer (null or empty), a link to a card the file lacks, a card linked twice, a stored
    // Difficulty outside 0..2.
    void figuresAlikeWithAndWithoutTheMarksIndexes()
    {
        makeHistory();
        Database& db = *context_->groups.connection();
        QVERIFY(
            db.exec(QStringLiteral("INSERT INTO questions (QuestionID, ChapterID, QuestionText, AnswerText) "
                                   "VALUES (108, 10, 'H?', NULL)")));
        QVERIFY(db.exec(
            QStringLiteral("INSERT INTO questionstests (QuestionID, TestID, LinkChapter, SortBy) VALUES "
                           "(108, 1, 10, 80), (999, 1, 10, 90), (102, 1, 20, 95)")));
        QVERIFY(db.exec(
            QStringLiteral("UPDATE questions SET Difficulty = 4, isFlagged = 1 WHERE QuestionID = 106")));
        QVERIFY(!HasCardMarkIndexes(db));
        const Result<ProgressFigures> without = ComputeProgress(db, 1, target_, kToday);
        const Result<DueSummary> summaryWithout = ComputeDueSummary(db, target_, kToday);
        QVERIFY2(without.ok() && summaryWithout.ok(), qPrintable(without.message()));
        QCOMPARE(without->total.cards, 7);      // 102 twice; 107, 108 and 999 not
        QCOMPARE(without->chapters[1].easy, 2); // 102 linked here too, 106 stored as 4
        QCOMPARE(without->chapters[1].flagged, 1);

        QVERIFY(AddCardMarkIndexes(db));
        QVERIFY(HasCardMarkIndexes(db));
        QVERIFY(AddCardMarkIndexes(db)); // a second time finds them there
        const Result<ProgressFigures> with = ComputeProgress(db, 1, target_, kToday);
        const Result<DueSummary> summaryWith = ComputeDueSummary(db, target_, kToday);
        QVERIFY2(with.ok() && summaryWith.ok(), qPrintable(with.message()));
        QCOMPARE(ProgressCsv(*with), ProgressCsv(*without));
        QCOMPARE(with->readiness, without->readiness);
        QCOMPARE(with->testName, without->testName);
        QCOMPARE(with->studiedPerDay, without->studiedPerDay);
        QCOMPARE(summaryWith->due, summaryWithout->due);
        QCOMPARE(summaryWith->fresh, summaryWithout->fresh);
        QCOMPARE(summaryWith->fresh, 2); // 103 and 104; 107 and 108 have no answer
    }

    // What the figures rely on: SQLite answers the marks from the index alone and finds the
    // cards without an answer through theirs, never reading the cards' rows.
    void marksIndexesAreUsedAsTheyAreMeant()
    {
        makeHistory();
        Database& db = *context_->groups.connection();
        QVERIFY(AddCardMarkIndexes(db));
        const auto plan = [&db](const QString& sql) {
            QStringList steps;
            Statement explain(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            while (explain.next())
                steps << explain.text(explain.columnCount() - 1);
            return steps.join(QLatin1Char('|'));
        };
        QCOMPARE(
            plan(QStringLiteral("SELECT QuestionID, IFNULL(Difficulty, 0), IFNULL(isFlagged <> 0, 0) FROM "
                                "questions INDEXED BY questions_marks ORDER BY QuestionID")),
            QStringLiteral("SCAN TABLE questions USING COVERING INDEX questions_marks"));
        QCOMPARE(plan(QStringLiteral("SELECT QuestionID FROM questions WHERE IFNULL(AnswerText, '') = ''")),
                 QStringLiteral("SCAN TABLE questions USING INDEX questions_unanswered"));
    }

    // The main menu asks on every activation; the count is made again only after a change.
    void dueLineCountedAgainOnlyAfterAChange()
    {
        makeHistory();
        DueSummaryCache cache;
        const auto line = [&](qint64 today) {
            const Result<DueSummary> summary = cache.summary(group_, target_, today);
            return summary ? DueSummaryText(*summary) : summary.message();
        };
        QCOMPARE(line(kToday), QStringLiteral("2 cards due today \u00b7 2 new"));
        QCOMPARE(line(kToday), QStringLiteral("2 cards due today \u00b7 2 new"));
        QCOMPARE(cache.counts(), 1);
        // A mark (group file and user database written): counted again.
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 103, 2, target_, 3, At(kToday)).ok());
        QCOMPARE(line(kToday), QStringLiteral("2 cards due today \u00b7 1 new"));
        QCOMPARE(cache.counts(), 2);
        // The next day: 103 (Hard today) joins 101 and 105.
        QCOMPARE(line(kToday + 1), QStringLiteral("3 cards due today \u00b7 1 new"));
        QCOMPARE(cache.counts(), 3);
        // Another group's history in the same files.
        QCOMPARE(cache.summary(group_, {target_.userDataPath, kGroup + 1}, kToday)->fresh, 6);
        QCOMPARE(cache.counts(), 4);
        // A group file that is gone: said, not answered from the cache.
        QVERIFY(QFile::rename(group_, group_ + QStringLiteral(".gone")));
        QVERIFY(!cache.summary(group_, target_, kToday).ok());
    }

    void csvExport()
    {
        makeHistory();
        const Result<ProgressFigures> figures = ComputeProgress(*context_->groups.connection(), 1, target_, kToday);
        QVERIFY(figures.ok());
        const QString path = ScratchRoot() + QStringLiteral("/progress.csv");
        QVERIFY(ExportProgressCsv(*figures, path).ok());
        QCOMPARE(ReadFile(path).split(QStringLiteral("\r\n")),
                 (QStringList{
                     "Chapter,Cards,New,Hard,Neutral,Easy,Flagged,Due today,Choices right,Choices answered",
                     "\"Systems\",4,2,1,0,1,1,1,0,0", "\"Weather\",2,0,0,2,0,0,1,1,2",
                     "\"All chapters\",6,2,1,2,1,1,2,1,2", ""}));
        ProgressFigures quoted;
        quoted.chapters.push_back({});
        quoted.chapters.back().name = QStringLiteral("Radio \"COM\", nav");
        QVERIFY(ProgressCsv(quoted).contains(QStringLiteral("\"Radio \"\"COM\"\", nav\",0")));
        // A folder that is not there: said, naming the file.
        const QString bad = ScratchRoot() + QStringLiteral("/no such folder/p.csv");
        const Status failed = ExportProgressCsv(*figures, bad);
        QVERIFY(!failed.ok());
        QVERIFY(failed.message().contains(bad));
    }

    void screenShowsExportsAndResets()
    {
        makeHistory();
        ProgressContext context{group_, QStringLiteral("Fixture"), 1, target_, kToday};
        ProgressWindow window(context);
        QVERIFY(window.reload());
        QVERIFY(window.problemText().isEmpty());
        QCOMPARE(window.figures().total.due, 2);
        const QString path = ScratchRoot() + QStringLiteral("/screen.csv");
        QVERIFY(window.exportTo(path).ok());
        QVERIFY(ReadFile(path).startsWith(QStringLiteral("Chapter,Cards")));

        const Result<ResetCounts> reset = window.resetProgress();
        QVERIFY2(reset.ok(), qPrintable(reset.message()));
        QCOMPARE(reset->logRows, 6);
        QCOMPARE(reset->markedCards, 3); // 101, 102 and the flagged 104; 106 is Neutral already
        QCOMPARE(ProgressWindow::ResetReport(QStringLiteral("Fixture"), *reset),
                 QStringLiteral(
                     "The progress for Fixture was reset: 6 review entries removed from your history and "
                     "the marks of 3 cards cleared."));
        QCOMPARE(window.figures().total.fresh, 6);
        QCOMPARE(window.figures().total.flagged, 0);
    }

    void unreadableHistoryIsSaid()
    {
        makeHistory();
        {
            DatabasePtr db = OpenProtected(target_.userDataPath);
            QVERIFY(db->exec(QStringLiteral("UPDATE ReviewInfo SET Value = '9' WHERE Name = 'version'")));
        }
        ProgressWindow window({group_, QStringLiteral("Fixture"), 1, target_, kToday});
        // Read on the worker, as the menu opens it.
        QSignalSpy loaded(&window, &ProgressWindow::loaded);
        window.reloadInBackground();
        QVERIFY(window.isLoading());
        QVERIFY(loaded.wait(10000));
        QVERIFY(!window.isLoading());
        QVERIFY(window.problemText().startsWith(QStringLiteral("Your study history could not be read")));
        QVERIFY(window.problemText().contains(QStringLiteral("newer Wingnote")));
        // The marks are still shown; the history is left as it was.
        QCOMPARE(window.figures().total.cards, 6);
        QCOMPARE(window.figures().total.fresh, 6);
        QVERIFY(!window.resetProgress().ok());
        QCOMPARE(StoredMarksOf(group_, 101)->first.toInt(), 2);
        Result<ReviewHistory> history = ReviewHistory::open(target_.userDataPath);
        QVERIFY(!history.ok());
    }
};

WN_TEST_MAIN(ProgressTest)
#include "test_progress.moc"
