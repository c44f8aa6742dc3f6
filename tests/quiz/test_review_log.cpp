// The review log and its schedule: the rule as a table of cases, the log written with the mark
// in one transaction (also across a SIGKILL), a run logging what the user does, and histories
// that cannot be read.
#include "store/card_marks.h"
#include "quiz/quiz_engine.h"
#include "quiz_fixture.h"
#include "store/review_log.h"
#include "store/session_store.h"

#include <QFileInfo>
#include <QProcess>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace wn;
using namespace wn::test;

namespace {

// The group id that setUp hands to the run and that LogRows filters on, so each row a test reads
// back belongs to this group unless it names another target.
constexpr qint64 kGroup = 101;

// One ReviewLog row as LogRows reads it back, with Flagged turned into a bool by testing for
// nonzero.
struct LogRow
{
    qint64 questionId = 0;
    QString event;
    qint64 mark = 0;
    bool flagged = false;
    double seconds = 0;
};

// Opens the user data file on its own connection and reads the rows of kGroup; if the file cannot
// be opened it returns an empty list rather than failing.
QList<LogRow> LogRows(const QString& userData)
{
    QList<LogRow> rows;
    DatabasePtr db = OpenProtected(userData);
    if (!db) return rows;
    // Ordering by ID gives the rows in the order they were written, which is what the event
    // sequences in the tests are compared against.
    Statement read(
        *db, QStringLiteral("SELECT QuestionID, Event, Mark, Flagged, Seconds FROM ReviewLog WHERE GroupID=? "
                            "ORDER BY ID"));
    read.bind(1, kGroup);
    while (read.next())
        rows << LogRow{read.integer(0), read.text(1), read.integer(2), read.integer(3) != 0, read.real(4)};
    return rows;
}

// Keeps only the event words, in row order, so a whole sequence can be compared in one QCOMPARE.
QStringList Events(const QList<LogRow>& rows)
{
    QStringList events;
    for (const LogRow& row : rows)
        events << row.event;
    return events;
}

// A view that shows nothing and answers the engine's choice query with a preset state; failures
// are collected so a test can check that the engine reported none.
class SilentView final : public QuizView
{
public:
    void showPage(const QString&) override {}
    // done runs at once, inside the call, so the engine goes on with the preset choice without
    // waiting.
    void queryChoiceState(std::function<void(ChoiceState)> done) override { done(choice); }
    void setFlagBannerInPage(bool, const QString&) override {}
    void controlsChanged() override {}
    void runFinished() override {}
    void reportFailure(const QString& message) override { failures << message; }
    ChoiceState choice = ChoiceState::NoChoicePage;
    QStringList failures;
};

// Noon on the given Julian day, so a test picks the review day by its number, as in At(2461003)
// being three days after At(2461000).
QDateTime At(qint64 julianDay)
{
    return QDateTime(QDate::fromJulianDay(julianDay), QTime(12, 0));
}

// The child of killedRightAfterTheMarkKeepsBoth: marks the card Hard, says so, and waits to be
// killed.
int MarkAndWait(const char* groupFile, const char* userData, const char* questionId)
{
    // The mark is written as 2 with 2.5 seconds into group kGroup of the given user data file; the
    // parent checks later that both the mark and a "hard" row with 2.5 seconds survived the kill.
    DatabasePtr db = OpenProtected(QString::fromLocal8Bit(groupFile));
    const Status written = db ? WriteDifficulty(*db, QByteArray(questionId).toLongLong(), 2,
                                                ReviewTarget{QString::fromLocal8Bit(userData), kGroup}, 2.5)
                              : Status(Fail(QStringLiteral("no group file")));
    // The line is flushed because stdout is a pipe to the parent, which waits for this line before
    // sending SIGKILL; "marked" appears only after WriteDifficulty returned success.
    std::fputs(written ? "marked\n" : "failed\n", stdout);
    std::fflush(stdout);
    // Sleeps up to ten minutes so the parent's SIGKILL always lands first; the return value is
    // only reached if nobody kills the child.
    for (int i = 0; i < 600; ++i)
        ::sleep(1);
    return 3;
}

} // namespace

// Each test slot calls setUp first, so every test gets fresh scratch folders, a new group file and
// a new user data file.
class ReviewLogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppContext> context_;
    // The run built by MakeRun; its handOver.Review is the review target passed to every write in
    // the tests.
    WholeTestRun run_;
    // Path of the group file holding the cards and their stored marks, filled in by MakeRun.
    QString group_;
    // Path of the user data file where ReviewLog and ReviewSchedule live.
    QString userData_;

    // Replaces the whole context, so a second call within one slot, as in dueAcrossClockJumps,
    // starts from empty files again.
    void setUp(const QList<Card>& cards)
    {
        context_ = std::make_unique<AppContext>();
        UseScratchFolders(context_->folders);
        run_ = WholeTestRun{};
        QVERIFY(MakeRun(*context_, cards, run_, &group_));
        userData_ = context_->folders.userDataPath;
        QVERIFY(EnsureUserDataFile(userData_));
        // Points the run's review target at group kGroup in the user data file; without this the
        // writes below would log nowhere the tests read.
        run_.handOver.Review = {userData_, kGroup};
    }

    // Card ids run from 101 to 100 + count, so plainCards(2) gives cards 101 and 102.
    QList<Card> plainCards(int count)
    {
        QList<Card> cards;
        for (int i = 1; i <= count; ++i)
            cards << Card{100 + i, QStringLiteral("Question %1?").arg(i),
                          QStringLiteral("Answer %1.").arg(i)};
        return cards;
    }

private slots:
    // The cases pin the box ladder: box 1 is due next day, box 2 in 3 days, box 3 in 7, then 14,
    // 30, 60, and box 7, the top, in 120.
    void scheduleRule_data()
    {
        // One event per day from day 0, or "word@day" on that day.
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("never studied") << QStringList{} << 0 << 0 << true;
        QTest::newRow("a flag alone keeps a card new") << QStringList{"flag", "unflag"} << 0 << 0 << true;
        QTest::newRow("hard: again tomorrow") << QStringList{"hard"} << 1 << 1 << false;
        QTest::newRow("neutral: in three days") << QStringList{"neutral"} << 2 << 3 << false;
        QTest::newRow("easy at first sight: three days") << QStringList{"easy"} << 2 << 3 << false;
        // easy@0 gives box 2 due day 3; easy@3 is on its due day, so box 3 due 10; easy@10 gives
        // box 4 due 10 + 14.
        QTest::newRow("easy climbs the ladder, one box per review on its due day")
            << QStringList{"easy@0", "easy@3", "easy@10"} << 4 << 10 + 14 << false;
        // Box 7 is reached at day 234, due 354; easy@354 cannot climb further, so the box stays 7
        // and the card is due 120 days later.
        QTest::newRow("easy up to the last box")
            << QStringList{"easy@0", "easy@3", "easy@10", "easy@24", "easy@54", "easy@114", "easy@234", "easy@354"}
            << 7 << 354 + 120 << false;
        QTest::newRow("easy pressed again the same day climbs nothing")
            << QStringList{"easy@0", "easy@0", "easy@0", "easy@0", "easy@0"} << 2 << 3 << false;
        QTest::newRow("easy before the card is due climbs nothing")
            << QStringList{"easy@0", "easy@1", "easy@2"} << 2 << 3 << false;
        // Forty days late still climbs only from box 2 to box 3, so the card is due 7 days after
        // the review, on day 47.
        QTest::newRow("easy on an overdue card climbs one box")
            << QStringList{"easy@0", "easy@40"} << 3 << 40 + 7 << false;
        // Box 3 due day 10, then hard on day 4 drops it to box 1, due the next day, 5.
        QTest::newRow("hard sends a climbed card back")
            << QStringList{"easy@0", "easy@3", "hard@4"} << 1 << 5 << false;
        QTest::newRow("hard before the card is due still sends it back")
            << QStringList{"easy@0", "hard@1"} << 1 << 2 << false;
        QTest::newRow("neutral keeps a climbed card's box")
            << QStringList{"easy@0", "easy@3", "neutral@4"} << 3 << 4 + 7 << false;
        QTest::newRow("shown answer: a new card tomorrow") << QStringList{"answer"} << 1 << 1 << false;
        QTest::newRow("shown answer does not move a studied card")
            << QStringList{"easy", "answer"} << 2 << 3 << false;
        QTest::newRow("wrong choice counts as hard")
            << QStringList{"easy@0", "easy@3", "choice-wrong@4"} << 1 << 5 << false;
        // Like easy: box 2 due day 3 after day 0, then box 3 due day 10 after the review on day 3.
        QTest::newRow("right choice counts as easy")
            << QStringList{"choice-right@0", "choice-right@3"} << 3 << 3 + 7 << false;
        QTest::newRow("right choice twice in one session climbs once")
            << QStringList{"choice-right@0", "choice-right@0"} << 2 << 3 << false;
    }

    void scheduleRule()
    {
        QFETCH(QStringList, events);
        QFETCH(int, box);
        QFETCH(int, dueDay);
        QFETCH(bool, isNew);
        // An arbitrary Julian day; the expected due days are offsets from it.
        const qint64 start = 2460000;
        CardSchedule schedule;
        for (int i = 0; i < events.size(); ++i) {
            const QStringList parts = events[i].split('@');
            // An event without "@day" happens on the day equal to its index, so {"easy", "answer"}
            // falls on days 0 and 1.
            const qint64 day = parts.size() > 1 ? parts[1].toLongLong() : i;
            ReviewEvent event;
            QVERIFY2(ReviewEventFromWord(parts[0], &event), qPrintable(events[i]));
            schedule = NextSchedule(schedule, event, start + day);
        }
        QCOMPARE(schedule.isNew(), isNew);
        QCOMPARE(schedule.box, box);
        // The due day is checked only for studied cards, since the cases give 0 for a new one.
        if (!isNew) QCOMPARE(schedule.dueDay, start + dueDay);
    }

    void dueAcrossClockJumps_data()
    {
        // A card counts as due when its due day is today or earlier, or when its last review lies
        // after today, as after the clock was set back.
        QTest::addColumn<int>("lastDay"); // relative to today
        QTest::addColumn<int>("dueDay");
        QTest::addColumn<bool>("due");
        QTest::newRow("due today") << -3 << 0 << true;
        QTest::newRow("overdue for years") << -4000 << -3990 << true;
        // Due in two days and last reviewed yesterday, so it is not due.
        QTest::newRow("not yet due") << -1 << 2 << false;
        // Due day 8 lies ahead, but the review on day 5 lies after today, so the card is due
        // anyway.
        QTest::newRow("reviewed in the future: the clock went back") << 5 << 8 << true;
        QTest::newRow("reviewed far in the future") << 40000 << 40120 << true;
    }

    void dueAcrossClockJumps()
    {
        QFETCH(int, lastDay);
        QFETCH(int, dueDay);
        QFETCH(bool, due);
        // The same schedule is checked twice: by IsDue in memory, then through a stored row and
        // dueCards.
        const qint64 today = 2461000;
        CardSchedule schedule{2, today + lastDay, today + dueDay, 1, 0, 0};
        QCOMPARE(IsDue(schedule, today), due);

        // The same through the stored schedule and its query.
        setUp(plainCards(1));
        {
            DatabasePtr db = OpenProtected(userData_);
            // The tables are created first so the row can be inserted by hand, bypassing the log.
            QVERIFY(PrepareReviewTables(*db, QStringLiteral("main"), true, userData_).ok());
            // One row for question 101 in group kGroup with the same box, days and counters, so
            // dueCards returns either that one id or none.
            QVERIFY(db->exec(QStringLiteral("INSERT INTO ReviewSchedule VALUES (%1, 101, 2, %2, %3, 1, 0, 0)")
                                 .arg(kGroup)
                                 .arg(today + lastDay)
                                 .arg(today + dueDay)));
        }
        Result<ReviewHistory> history = ReviewHistory::open(userData_);
        QVERIFY2(history.ok(), qPrintable(history.message()));
        const Result<std::vector<qint64>> dueCards = history->dueCards(kGroup, today);
        QVERIFY(dueCards.ok());
        QCOMPARE(dueCards->size(), std::size_t(due ? 1 : 0));
    }

    // All three writes happen on day 2461000: a Hard mark and a flag for card 101, then a shown
    // answer for card 102.
    void markAndLogRowCommitTogether()
    {
        setUp(plainCards(2));
        const QDateTime at = At(2461000);
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 101, 2, run_.handOver.Review, 4.25, at).ok());
        QVERIFY(WriteFlag(*context_->groups.connection(), 101, true, run_.handOver.Review, 5.0, at).ok());
        QVERIFY(LogCardEvent(*context_->groups.connection(), 102, ReviewEvent::AnswerShown, run_.handOver.Review, 1.0, at).ok());
        const QList<LogRow> rows = LogRows(userData_);
        QCOMPARE(Events(rows), (QStringList{"hard", "flag", "answer"}));
        // The flag row carries the mark the card already had, so both rows of card 101 show 2.
        QCOMPARE(rows[0].mark, 2);
        QVERIFY(!rows[0].flagged);
        QCOMPARE(rows[0].seconds, 4.25);
        QVERIFY(rows[1].flagged);
        QCOMPARE(rows[1].mark, 2);
        // The mark is also stored in the group file itself, written in the same transaction as the
        // log row.
        QCOMPARE(StoredMarksOf(group_, 101)->first.toInt(), 2);

        // The group file is left with rollback journals, and nothing stays attached.
        Statement mode(*context_->groups.connection(), QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(mode.next());
        // "delete" is SQLite's rollback-journal mode, so the write left no WAL mode behind on the
        // group file.
        QCOMPARE(mode.text(0), QStringLiteral("delete"));
        Statement attached(*context_->groups.connection(), QStringLiteral("PRAGMA database_list"));
        int databases = 0;
        while (attached.next())
            ++databases;
        // Only main is listed, so the user data file was attached for the write and detached
        // afterwards.
        QCOMPARE(databases, 1);

        // A mark for a card the file does not have writes neither mark nor row.
        QVERIFY(!WriteDifficulty(*context_->groups.connection(), 999, 1, run_.handOver.Review, 1.0).ok());
        QCOMPARE(LogRows(userData_).size(), 3);

        // The schedule follows the log.
        Result<ReviewHistory> history = ReviewHistory::open(userData_);
        QVERIFY(history.ok());
        const auto schedules = history->schedules(kGroup);
        QVERIFY(schedules.ok());
        QCOMPARE(schedules->size(), std::size_t(2));
        // Hard puts card 101 in box 1, due the next day; the flag does not move it.
        QCOMPARE(schedules->at(101).dueDay, qint64(2461001));
        // A shown answer on a new card puts it in box 1.
        QCOMPARE(schedules->at(102).box, 1);
    }

    // After the drop, the next write rebuilds ReviewSchedule from every log row, not just from the
    // new one.
    void scheduleIsFoldedAgainFromTheLog()
    {
        setUp(plainCards(2));
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 101, 1, run_.handOver.Review, 1.0, At(2461000)).ok());
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 101, 1, run_.handOver.Review, 1.0, At(2461003)).ok());
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 102, 2, run_.handOver.Review, 1.0, At(2461003)).ok());
        {
            DatabasePtr db = OpenProtected(userData_);
            QVERIFY(db->exec(QStringLiteral("DROP TABLE ReviewSchedule")));
        }
        // The next write finds the table missing and folds it from the whole log.
        QVERIFY(LogCardEvent(*context_->groups.connection(), 102, ReviewEvent::AnswerShown, run_.handOver.Review, 1.0, At(2461004)).ok());
        Result<ReviewHistory> history = ReviewHistory::open(userData_);
        QVERIFY(history.ok());
        const auto schedules = history->schedules(kGroup);
        QVERIFY(schedules.ok());
        // Easy on day 2461000 gives box 2 due three days later; easy on that due day gives box 3
        // due 7 days on.
        QCOMPARE(schedules->at(101).box, 3);
        QCOMPARE(schedules->at(101).dueDay, qint64(2461003 + 7));
        QCOMPARE(schedules->at(102).box, 1);
        // Hard on day 2461003 gives box 1 and one review; the shown answer on the studied card the
        // next day changes neither.
        QCOMPARE(schedules->at(102).reviews, 1);
    }

    // A schedule folded from the whole log at once (a lost table) equals the one kept row by
    // row, for every card of two groups sharing the file.
    void rebuiltScheduleEqualsTheKeptOne()
    {
        setUp(plainCards(6));
        // A second group in the same user data file, so the rebuild has to keep two groups apart.
        const ReviewTarget other{userData_, kGroup + 1};
        Database& db = *context_->groups.connection();
        // A fixed pseudo-random study history: 120 events over 60 days, every kind of event.
        quint32 seed = 12345;
        // A fixed seed makes the same 120 events every run, so a failure can be reproduced.
        const auto next = [&seed](quint32 range) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % range;
        };
        for (int i = 0; i < 120; ++i) {
            // The calls to next come in a fixed order per event, card, then target, then kind,
            // then value, so the sequence depends on that order.
            const qint64 card = 101 + qint64(next(6));
            const QDateTime at = At(2461000 + i / 2);
            // About one event in four goes to the other group.
            const ReviewTarget& target = next(4) == 0 ? other : run_.handOver.Review;
            // Values 0 and 1 write marks, 2 writes a flag or unflag, 3 and 4 log an answer or a
            // choice result.
            switch (next(5)) {
            case 0:
            case 1:
                QVERIFY(WriteDifficulty(db, card, int(next(3)), target, 1.0, at).ok());
                break;
            case 2:
                QVERIFY(WriteFlag(db, card, next(2) == 0, target, 1.0, at).ok());
                break;
            default: {
                const ReviewEvent events[] = {ReviewEvent::AnswerShown, ReviewEvent::ChoiceRight,
                                              ReviewEvent::ChoiceWrong};
                QVERIFY(LogCardEvent(db, card, events[next(3)], target, 1.0, at).ok());
            }
            }
        }
        // Opens the history afresh on each call and returns its schedule list, or the open error
        // if the history cannot be read.
        const auto schedulesOf = [this](qint64 group) {
            Result<ReviewHistory> history = ReviewHistory::open(userData_);
            return history ? history->scheduleList(group)
                           : Result<std::vector<std::pair<qint64, CardSchedule>>>(history.error());
        };
        const auto kept = schedulesOf(kGroup);
        const auto keptOther = schedulesOf(kGroup + 1);
        QVERIFY(kept.ok() && keptOther.ok());
        // The bounds keep the comparison from passing on nearly empty lists.
        QVERIFY(kept->size() >= 4 && !keptOther->empty());

        // Both tables there, or no history at all: the file is not touched.
        const QDateTime written = QFileInfo(userData_).lastModified();
        QVERIFY(RebuildMissingSchedule(userData_).ok());
        QCOMPARE(QFileInfo(userData_).lastModified(), written);
        // A path with no file counts as no history: success, and no file is created.
        QVERIFY(RebuildMissingSchedule(userData_ + QStringLiteral(".none")).ok());
        QVERIFY(!QFileInfo::exists(userData_ + QStringLiteral(".none")));
        {
            DatabasePtr user = OpenProtected(userData_);
            QVERIFY(user->exec(QStringLiteral("DROP TABLE ReviewSchedule")));
        }
        // A missing ReviewSchedule reads as an empty list rather than an error.
        QVERIFY(schedulesOf(kGroup)->empty()); // without the table the history reads as none
        QVERIFY(RebuildMissingSchedule(userData_).ok());
        for (const auto& [group, expected] : {std::pair{kGroup, *kept}, std::pair{kGroup + 1, *keptOther}}) {
            const auto rebuilt = schedulesOf(group);
            QVERIFY(rebuilt.ok());
            QCOMPARE(rebuilt->size(), expected.size());
            // Compared by position, so the rebuilt list has to come in the same order as the kept
            // one, not just hold the same rows.
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const auto& [id, want] = expected[i];
                const auto& [gotId, got] = (*rebuilt)[i];
                QCOMPARE(gotId, id);
                QCOMPARE(QList<qint64>({got.box, got.lastDay, got.dueDay, got.reviews, got.choiceRight,
                                        got.choiceWrong}),
                         QList<qint64>({want.box, want.lastDay, want.dueDay, want.reviews, want.choiceRight,
                                        want.choiceWrong}));
            }
        }
        // The table came back with its indexes, which the due set reads.
        DatabasePtr user = OpenProtected(userData_);
        // SQLite stores no sql for the indexes it makes on its own, so this counts only the two
        // indexes the code creates.
        Statement indexes(*user, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND "
                                                "tbl_name = 'ReviewSchedule' AND sql IS NOT NULL"));
        QVERIFY(indexes.next());
        QCOMPARE(indexes.integer(0), 2);
    }

    // The mark is written by a child process of this same executable, killed right after it
    // reports success; both files must then hold the mark and its row.
    void killedRightAfterTheMarkKeepsBoth()
    {
        setUp(plainCards(2));
        // The test's own connection to the group file is closed before the child writes to it.
        context_->groups.close();
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        // main sees "--mark-child" with exactly three more arguments and runs MarkAndWait instead
        // of the tests.
        child.setArguments({QStringLiteral("--mark-child"), group_, userData_, QStringLiteral("102")});
        child.start();
        QVERIFY(child.waitForStarted(10000));
        QByteArray said;
        // Waits up to 100 times 200 ms for the child's first line.
        for (int i = 0; i < 100 && !said.contains('\n'); ++i) {
            child.waitForReadyRead(200);
            said += child.readAllStandardOutput();
        }
        QCOMPARE(said, QByteArray("marked\n"));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(10000));
        // CrashExit confirms the child died from the signal and did not return from MarkAndWait.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QCOMPARE(StoredMarksOf(group_, 102)->first.toInt(), 2);
        const QList<LogRow> rows = LogRows(userData_);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].questionId, 102);
        QCOMPARE(rows[0].event, QStringLiteral("hard"));
        QCOMPARE(rows[0].seconds, 2.5);
        // No rollback journal remains beside either file, so neither transaction was left half
        // done.
        QVERIFY(!QFileInfo::exists(group_ + QStringLiteral("-journal")));
        QVERIFY(!QFileInfo::exists(userData_ + QStringLiteral("-journal")));
    }

    // Card 101 is a plain card; card 102 is a choice card, and the view reports its choice as
    // Incorrect.
    void runLogsWhatTheUserDoes()
    {
        setUp({Card{101, QStringLiteral("First?"), QStringLiteral("One.")},
               Card{102,
                    ChoiceText(QStringLiteral("Which?"), {QStringLiteral("x"), QStringLiteral("y")},
                               QStringLiteral("B")),
                    QString()}});
        SilentView view;
        view.choice = ChoiceState::Incorrect;
        QuizEngine engine(*context_, run_.handOver, view);
        QVERIFY(engine.start());
        engine.keyReleased(Qt::Key_Space); // the answer
        engine.keyReleased(Qt::Key_E);
        engine.keyReleased(Qt::Key_F);
        engine.keyReleased(Qt::Key_Right); // to the choice card
        // The wrong choice is logged only on leaving the card, which puts "choice-wrong" last.
        engine.keyReleased(Qt::Key_Right); // answered wrong, counted on leaving it
        QVERIFY(view.failures.isEmpty());
        const QList<LogRow> rows = LogRows(userData_);
        QCOMPARE(Events(rows), (QStringList{"answer", "easy", "flag", "choice-wrong"}));
        QCOMPARE(rows[3].questionId, 102);
    }

    void oldUserDataGetsTheTables()
    {
        setUp(plainCards(1));
        {
            DatabasePtr db = OpenProtected(userData_);
            // Before the first write the user data file has no ReviewLog, as in a file from before
            // the log existed.
            QVERIFY(db->columnNames(QStringLiteral("ReviewLog")).isEmpty());
        }
        // A mark of 1 is logged as "easy".
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 101, 1, run_.handOver.Review, 1.0).ok());
        QCOMPARE(Events(LogRows(userData_)), QStringList{"easy"});
        // The saved sessions of the same file still work.
        SessionStore sessions(userData_);
        // The tables added next to the sessions must not make the session store reject the file or
        // fail to write to it.
        QVERIFY(SessionFileProblem(userData_).isEmpty());
        QVERIFY(sessions.OpenSessionForWrite());
        sessions.PutSessionParam(QStringLiteral("GroupID"), QStringLiteral("101"));
        QVERIFY(sessions.CloseSession());
    }

    // Each case leaves a history the code will not read: a version number above the one it knows,
    // a log without the expected columns, or a version that is no number.
    void unreadableHistoryIsLeftAlone_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("reason");
        const QString info = QStringLiteral("CREATE TABLE ReviewInfo (Name TEXT PRIMARY KEY, Value TEXT)");
        QTest::newRow("from a newer Wingnote")
            << QStringList{info, QStringLiteral("INSERT INTO ReviewInfo VALUES ('version', '7')"),
                           QStringLiteral("CREATE TABLE ReviewLog (ID INTEGER PRIMARY KEY, Whatever TEXT)")}
            << QStringLiteral("newer Wingnote");
        QTest::newRow("a log without its columns")
            << QStringList{QStringLiteral("CREATE TABLE ReviewLog (ID INTEGER PRIMARY KEY, Junk TEXT)"),
                           QStringLiteral("INSERT INTO ReviewLog (Junk) VALUES ('keep me')")}
            << QStringLiteral("has no column");
        QTest::newRow("a version that is no number")
            << QStringList{info, QStringLiteral("INSERT INTO ReviewInfo VALUES ('version', 'x')")}
            << QStringLiteral("damaged");
    }

    void unreadableHistoryIsLeftAlone()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, reason);
        setUp(plainCards(1));
        {
            DatabasePtr db = OpenProtected(userData_);
            for (const QString& sql : setup)
                QVERIFY2(db->exec(sql), qPrintable(db->lastError()));
        }
        // The user data file's bytes are kept to show later that the mark did not change it.
        QFile file(userData_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        // Studying goes on: the mark is stored, the history is not touched.
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 101, 2, run_.handOver.Review, 1.0).ok());
        QCOMPARE(StoredMarksOf(group_, 101)->first.toInt(), 2);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();

        const Result<ReviewHistory> history = ReviewHistory::open(userData_);
        QVERIFY(!history.ok());
        // The message names the reason and the file, so the user can tell which file is at fault.
        QVERIFY2(history.message().contains(reason), qPrintable(history.message()));
        QVERIFY(history.message().contains(userData_));
        // Nor does a reset clear anything.
        QVERIFY(!ResetGroupProgress(*context_->groups.connection(), run_.handOver.Review).ok());
        QCOMPARE(StoredMarksOf(group_, 101)->first.toInt(), 2);
    }

    // A reset removes this group's log rows, schedules and marks, and leaves other groups' history
    // in the same file alone.
    void resetClearsTheGroupsHistoryAndMarks()
    {
        setUp(plainCards(3));
        QVERIFY(WriteDifficulty(*context_->groups.connection(), 101, 2, run_.handOver.Review, 1.0).ok());
        QVERIFY(WriteFlag(*context_->groups.connection(), 102, true, run_.handOver.Review, 1.0).ok());
        // Another group's history stays.
        QVERIFY(LogCardEvent(*context_->groups.connection(), 103, ReviewEvent::Easy, ReviewTarget{userData_, 555}, 1.0).ok());
        const Result<ResetCounts> reset = ResetGroupProgress(*context_->groups.connection(), run_.handOver.Review);
        QVERIFY2(reset.ok(), qPrintable(reset.message()));
        // Two rows of group kGroup: the Hard mark on card 101 and the flag on card 102.
        QCOMPARE(reset->logRows, 2);
        QCOMPARE(reset->markedCards, 2);
        QVERIFY(LogRows(userData_).isEmpty());
        QVERIFY(StoredMarksOf(group_, 101)->first.isNull());
        // The second member of the stored marks is the flag, cleared to 0.
        QCOMPARE(StoredMarksOf(group_, 102)->second, 0);
        Result<ReviewHistory> history = ReviewHistory::open(userData_);
        QVERIFY(history.ok());
        QCOMPARE(history->schedules(kGroup)->size(), std::size_t(0));
        // The Easy row of group 555 is the only one left.
        QCOMPARE(*history->rowCount(555), 1);
    }
};

int main(int argc, char** argv)
{
    // The child path starts only a QCoreApplication and skips IsolateEnvironment, so it uses the
    // files whose paths the parent passed to it.
    if (argc == 5 && QByteArray(argv[1]) == "--mark-child") {
        QCoreApplication app(argc, argv);
        return MarkAndWait(argv[2], argv[3], argv[4]);
    }
    // The environment is isolated before the application starts, so the tests do not touch the
    // user's own settings or files.
    wn::test::IsolateEnvironment();
    QApplication app(argc, argv);
    ReviewLogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_review_log.moc"
