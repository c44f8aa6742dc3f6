#include "store/progress_figures.h"

#include "store/database_ops.h"
#include "store/group_files.h"
#include "store/store_log.h"

#include <QSaveFile>

#include <algorithm>
#include <functional>

#include <unordered_map>
#include <unordered_set>

namespace wn {

namespace {

// The class the quiz shows for a stored Difficulty: 0 Neutral (also null), 1 Easy, 2 Hard.
int markClass(qint64 stored)
{
    return int(((stored % 3) + 3) % 3);
}

QString csvField(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A card of a test as the figures count it: one per link of the test.
struct TestCard
{
    qint64 chapterId = 0;
    qint64 questionId = 0;
    qint64 difficulty = 0;
    bool flagged = false;
};

QString unreadable(Database& db, const Statement& read)
{
    return QStringLiteral("The cards of %1 could not be read (%2).").arg(db.path(), read.error());
}

bool readFailed(const Statement& read)
{
    return read.failed() || !read.isValid();
}

// The entry of a vector in ascending key order whose key is id, or null.
template <typename T, typename Key> const T* FindById(const std::vector<T>& sorted, qint64 id, Key key)
{
    const auto found =
        std::lower_bound(sorted.begin(), sorted.end(), id,
                         [key](const T& entry, qint64 wanted) { return std::invoke(key, entry) < wanted; });
    return found != sorted.end() && std::invoke(key, *found) == id ? &*found : nullptr;
}

// The cards without an answer, through their partial index: the selection leaves them out.
Result<std::unordered_set<qint64>> unansweredCards(Database& db)
{
    std::unordered_set<qint64> ids;
    Statement read(db, QStringLiteral("SELECT QuestionID FROM questions WHERE IFNULL(AnswerText, '') = ''"));
    while (read.next())
        ids.insert(read.integer(0));
    if (readFailed(read)) return Fail(unreadable(db, read));
    return ids;
}

// The cards of the test that have an answer, in no particular order. With the marks indexes
// the links, the marks and the unanswered cards are three reads of small indexes joined here;
// SQLite would otherwise look every card up in its table and so read all the cards' texts.
Result<std::vector<TestCard>> readTestCards(Database& db, qint64 testId)
{
    std::vector<TestCard> cards;
    if (!HasCardMarkIndexes(db)) {
        Statement read(
            db, QStringLiteral("SELECT questionstests.LinkChapter, questions.QuestionID, "
                               "IFNULL(questions.Difficulty, 0), IFNULL(questions.isFlagged <> 0, 0) "
                               "FROM questionstests INNER JOIN questions "
                               "ON questions.QuestionID = questionstests.QuestionID "
                               "WHERE questionstests.TestID = ? AND IFNULL(questions.AnswerText, '') <> ''"));
        read.bind(1, testId);
        while (read.next())
            cards.push_back({read.integer(0), read.integer(1), read.integer(2), read.integer(3) != 0});
        if (readFailed(read)) return Fail(unreadable(db, read));
        return cards;
    }
    Result<std::unordered_set<qint64>> unanswered = unansweredCards(db);
    if (!unanswered) return unanswered.error();
    // In QuestionID order, as the index holds them.
    std::vector<TestCard> marks;
    Statement readMarks(db,
                        QStringLiteral("SELECT QuestionID, IFNULL(Difficulty, 0), IFNULL(isFlagged <> 0, 0) "
                                       "FROM questions INDEXED BY questions_marks ORDER BY QuestionID"));
    while (readMarks.next()) {
        if (unanswered->count(readMarks.integer(0)) == 0)
            marks.push_back({0, readMarks.integer(0), readMarks.integer(1), readMarks.integer(2) != 0});
    }
    if (readFailed(readMarks)) return Fail(unreadable(db, readMarks));
    // The whole table rather than its TestID index (the unary plus): a test usually links
    // most of the group's cards, and the index would look each of them up in the table.
    Statement links(db,
                    QStringLiteral("SELECT LinkChapter, QuestionID FROM questionstests WHERE +TestID = ?"));
    links.bind(1, testId);
    cards.reserve(marks.size());
    while (links.next()) {
        const qint64 id = links.integer(1);
        const auto found = FindById(marks, id, &TestCard::questionId);
        if (!found) continue;
        cards.push_back({links.integer(0), id, found->difficulty, found->flagged});
    }
    if (readFailed(links)) return Fail(unreadable(db, links));
    return cards;
}

} // namespace

void ChapterProgress::add(const ChapterProgress& other)
{
    cards += other.cards;
    fresh += other.fresh;
    hard += other.hard;
    neutral += other.neutral;
    easy += other.easy;
    flagged += other.flagged;
    due += other.due;
    choiceRight += other.choiceRight;
    choiceWrong += other.choiceWrong;
}

Result<ProgressFigures> ComputeProgress(Database& groupDb, qint64 testId, const ReviewTarget& history,
                                        qint64 today)
{
    ProgressFigures figures;
    figures.firstDay = today - (kProgressDays - 1);
    figures.studiedPerDay.assign(kProgressDays, 0);

    using ScheduleList = std::vector<std::pair<qint64, CardSchedule>>;
    ScheduleList schedules;
    if (history.isSet()) {
        Result<ReviewHistory> opened = ReviewHistory::open(history.userDataPath);
        Result<ScheduleList> read =
            opened ? opened->scheduleList(history.groupId) : Result<ScheduleList>(opened.error());
        Result<std::vector<int>> perDay =
            opened ? opened->studiedPerDay(history.groupId, figures.firstDay, today)
                   : Result<std::vector<int>>(opened.error());
        if (read && perDay) {
            schedules = std::move(read.value());
            figures.studiedPerDay = std::move(perDay.value());
        } else {
            figures.historyProblem = read ? perDay.message() : read.message();
            qCWarning(lcStore, "progress without the history: %s", qUtf8Printable(figures.historyProblem));
        }
    }

    Statement name(groupDb, QStringLiteral("SELECT TestName FROM tests WHERE TestID = ?"));
    if (name.bind(1, testId).next()) figures.testName = name.text(0).trimmed();
    // The cards in any order, summed per chapter; the chapters are put in subject order after.
    Result<std::vector<TestCard>> cards = readTestCards(groupDb, testId);
    if (!cards) return cards.error();
    std::unordered_map<qint64, ChapterProgress> perChapter;
    ChapterProgress* chapter = nullptr;
    double ready = 0;
    for (const TestCard& card : *cards) {
        if (!chapter || chapter->chapterId != card.chapterId) {
            chapter = &perChapter[card.chapterId];
            chapter->chapterId = card.chapterId;
        }
        ++chapter->cards;
        if (card.flagged) ++chapter->flagged;
        const auto* schedule = FindById(schedules, card.questionId, &ScheduleList::value_type::first);
        if (!schedule || schedule->second.isNew()) {
            ++chapter->fresh;
            continue;
        }
        const CardSchedule& s = schedule->second;
        const bool due = IsDue(s, today);
        chapter->due += due ? 1 : 0;
        chapter->choiceRight += s.choiceRight;
        chapter->choiceWrong += s.choiceWrong;
        switch (markClass(card.difficulty)) {
        case 1:
            ++chapter->easy;
            ready += due ? 0 : 1.0;
            break;
        case 2:
            ++chapter->hard;
            break;
        default:
            ++chapter->neutral;
            ready += due ? 0 : 0.5;
            break;
        }
    }
    Statement names(groupDb,
                    QStringLiteral("SELECT ChapterID, ChapterName FROM chapters ORDER BY SortBy, ChapterID"));
    while (names.next()) {
        const auto found = perChapter.find(names.integer(0));
        if (found == perChapter.end()) continue;
        found->second.name = names.text(1);
        figures.chapters.push_back(std::move(found->second));
        perChapter.erase(found);
    }
    // Cards linked to a chapter the file does not list: the selection does not show them.
    for (const ChapterProgress& each : figures.chapters)
        figures.total.add(each);
    figures.total.name = QStringLiteral("All chapters");
    figures.readiness = figures.total.cards > 0 ? ready / figures.total.cards : 0.0;
    return figures;
}

Result<DueSummary> ComputeDueSummary(Database& groupDb, const ReviewTarget& history, qint64 today)
{
    DueSummary summary;
    std::unordered_set<qint64> cards;
    {
        // With the index of the unanswered cards, the answered ones are all cards but those,
        // and all cards are listed by any index of the table.
        const bool indexed = HasCardMarkIndexes(groupDb);
        Result<std::unordered_set<qint64>> unanswered =
            indexed ? unansweredCards(groupDb)
                    : Result<std::unordered_set<qint64>>(std::unordered_set<qint64>{});
        if (!unanswered) return unanswered.error();
        Statement read(groupDb,
                       indexed ? QStringLiteral("SELECT QuestionID FROM questions INDEXED BY questions_marks")
                               : QStringLiteral("SELECT QuestionID FROM questions "
                                                "WHERE IFNULL(AnswerText, '') <> ''"));
        while (read.next()) {
            if (unanswered->count(read.integer(0)) == 0) cards.insert(read.integer(0));
        }
        if (readFailed(read))
            return Fail(QStringLiteral("The cards of %1 could not be counted (%2).")
                            .arg(groupDb.path(), read.error()));
    }
    Result<ReviewHistory> opened = ReviewHistory::open(history.userDataPath);
    if (!opened) return opened.error();
    Result<std::unordered_map<qint64, CardSchedule>> schedules = opened->schedules(history.groupId);
    if (!schedules) return schedules.error();
    qint64 studied = 0;
    for (const auto& [id, s] : *schedules) {
        // Only cards the file still has count: an update may have removed studied ones.
        if (s.isNew() || cards.find(id) == cards.end()) continue;
        ++studied;
        summary.due += IsDue(s, today) ? 1 : 0;
    }
    summary.fresh = int(qint64(cards.size()) - studied);
    return summary;
}

Result<DueSummary> DueSummaryCache::summary(const QString& groupFile, const ReviewTarget& history,
                                            qint64 today)
{
    // Stamped before counting: a write during the count shows a new stamp next time.
    Key key{groupFile, CatalogCache::StampOf(groupFile), CatalogCache::StampOf(history.userDataPath),
            history.groupId, today};
    if (key_ && *key_ == key) return summary_;
    key_.reset();
    QString why;
    DatabasePtr db = OpenProtected(groupFile, &why);
    if (!db)
        return Fail(QStringLiteral("The test group file %1 could not be opened (%2).").arg(groupFile, why));
    ++counts_;
    Result<DueSummary> counted = ComputeDueSummary(*db, history, today);
    if (!counted) return counted;
    key_ = std::move(key);
    summary_ = *counted;
    return counted;
}

QString DueSummaryText(const DueSummary& summary)
{
    return QStringLiteral("%1 %2 due today \u00b7 %3 new")
        .arg(summary.due)
        .arg(summary.due == 1 ? QStringLiteral("card") : QStringLiteral("cards"))
        .arg(summary.fresh);
}

QString ProgressCsv(const ProgressFigures& figures)
{
    QString csv = QStringLiteral(
        "Chapter,Cards,New,Hard,Neutral,Easy,Flagged,Due today,Choices right,Choices answered\r\n");
    const auto row = [&csv](const ChapterProgress& c) {
        csv += csvField(c.name);
        for (const int value : {c.cards, c.fresh, c.hard, c.neutral, c.easy, c.flagged, c.due, c.choiceRight,
                                c.choiceRight + c.choiceWrong})
            csv += QLatin1Char(',') + QString::number(value);
        csv += QStringLiteral("\r\n");
    };
    for (const ChapterProgress& chapter : figures.chapters)
        row(chapter);
    row(figures.total);
    return csv;
}

Status ExportProgressCsv(const ProgressFigures& figures, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("%1 cannot be written (%2).").arg(path, file.errorString()));
    const QByteArray data = ProgressCsv(figures).toUtf8();
    if (file.write(data) != data.size() || !file.commit())
        return Fail(QStringLiteral("%1 cannot be written (%2).").arg(path, file.errorString()));
    return {};
}

} // namespace wn
