#include "store/progress_figures.h"

#include "store/store_log.h"

#include <QSaveFile>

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

    std::unordered_map<qint64, CardSchedule> schedules;
    if (history.isSet()) {
        Result<ReviewHistory> opened = ReviewHistory::open(history.userDataPath);
        Result<std::unordered_map<qint64, CardSchedule>> read =
            opened ? opened->schedules(history.groupId)
                   : Result<std::unordered_map<qint64, CardSchedule>>(opened.error());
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
    Statement cards(
        groupDb,
        QStringLiteral("SELECT questionstests.LinkChapter, questions.QuestionID, "
                       "IFNULL(questions.Difficulty, 0), IFNULL(questions.isFlagged <> 0, 0) "
                       "FROM questionstests INNER JOIN questions "
                       "ON questions.QuestionID = questionstests.QuestionID "
                       "WHERE questionstests.TestID = ? AND IFNULL(questions.AnswerText, '') <> ''"));
    cards.bind(1, testId);
    std::unordered_map<qint64, ChapterProgress> perChapter;
    ChapterProgress* chapter = nullptr;
    double ready = 0;
    while (cards.next()) {
        const qint64 chapterId = cards.integer(0);
        if (!chapter || chapter->chapterId != chapterId) {
            chapter = &perChapter[chapterId];
            chapter->chapterId = chapterId;
        }
        ++chapter->cards;
        if (cards.integer(3) != 0) ++chapter->flagged;
        const auto schedule = schedules.find(cards.integer(1));
        if (schedule == schedules.end() || schedule->second.isNew()) {
            ++chapter->fresh;
            continue;
        }
        const CardSchedule& s = schedule->second;
        const bool due = IsDue(s, today);
        chapter->due += due ? 1 : 0;
        chapter->choiceRight += s.choiceRight;
        chapter->choiceWrong += s.choiceWrong;
        switch (markClass(cards.integer(2))) {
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
    if (cards.failed() || !cards.isValid())
        return Fail(
            QStringLiteral("The cards of %1 could not be read (%2).").arg(groupDb.path(), cards.error()));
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
    Statement read(groupDb,
                   QStringLiteral("SELECT QuestionID FROM questions WHERE IFNULL(AnswerText, '') <> ''"));
    while (read.next())
        cards.insert(read.integer(0));
    if (read.failed() || !read.isValid())
        return Fail(
            QStringLiteral("The cards of %1 could not be counted (%2).").arg(groupDb.path(), read.error()));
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
