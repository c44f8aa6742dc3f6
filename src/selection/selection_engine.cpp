/*
 * Reads the cards of one test from the open group file into a snapshot and filters them by
 * difficulty, pool, due date and a wildcard search phrase. The surviving cards become a match list
 * and a list of chapter runs. scan does the reading and filtering away from engine state, watching
 * a cancel flag and reporting progress through Ticker; adopt then installs a finished scan and
 * fills the chapter checks from the stored settings. GenChapters runs both in turn. In
 * KeepBetweenRuns mode each test's snapshot is cached by TestID until marksChanged or close drops
 * it.
 */
#include "selection/selection_engine.h"

#include "selection/inner_text.h"
#include "selection/quiz_settings_store.h"
#include "selection/selection_log.h"
#include "selection/selection_query.h"
#include "selection/wildcard_pattern.h"
#include "store/app_context.h"
#include "store/database_ops.h"
#include "util/text.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <unordered_map>

namespace wn {

namespace {

const std::vector<SelectionRow>& noRows()
{
    // A shared empty list, so rows() can return a reference before any scan has been adopted.
    static const std::vector<SelectionRow> empty;
    return empty;
}

// Calls the progress callback at most every ~15 ms however fast the rows come, and looks at
// the cancel flag every few rows.
class Ticker
{
public:
    Ticker(const SelectionEngine::Progress& progress, const std::atomic<bool>* cancel)
        : progress_(progress), cancel_(cancel)
    {
        clock_.start();
    }

    // False when the callback or the cancel flag asked to stop.
    bool tick(double done, double total)
    {
        // Only every 64th call does any work, so a row costs one increment and a cancel is noticed
        // within 64 rows.
        if (++calls_ % 64 != 0)
            return true;
        if (cancel_ && cancel_->load(std::memory_order_relaxed))
            return false;
        if (!progress_ || clock_.elapsed() < 15)
            return true;
        clock_.restart();
        // Example: tick(300, 1200) reports 0.25; a total of 0 reports 0.
        return progress_(total > 0 ? std::min(1.0, done / total) : 0.0);
    }

private:
    // Held by reference, so the Ticker must not outlive the callback; in scan both live for the
    // length of the call.
    const SelectionEngine::Progress& progress_;
    const std::atomic<bool>* cancel_;
    QElapsedTimer clock_;
    unsigned calls_ = 0;
};

} // namespace

struct SelectionEngine::Snapshot
{
    std::vector<SelectionRow> rows;
    std::vector<CardMarks> marks;     // empty when the engine filtered the rows itself
    // The searchable texts of all rows, prepared by the first search: UTF-8 in one block,
    // question of row i at [start[2i], start[2i+1]), its answer up to start[2i+2].
    bool searchPrepared = false;
    QByteArray searchBlob;
    std::vector<qsizetype> searchStart;
    std::vector<bool> searchAscii; // per text, as searchStart

    // Builds every text from scratch in one pass. A cancelled build returns with searchPrepared
    // still false, so the next search starts over. The reserve uses the UTF-16 lengths only as an
    // estimate.
    bool prepareSearch(const std::function<bool(int)>& tick)
    {
        const std::size_t n = rows.size();
        searchStart.clear();
        searchStart.reserve(2 * n + 1);
        qsizetype total = 0;
        for (const SelectionRow& row : rows)
            total += row.QuestionText.size() + row.AnswerText.size();
        searchBlob.reserve(total);
        searchAscii.assign(2 * n, true);
        searchBlob.clear();
        for (std::size_t i = 0; i < n; ++i) {
            for (int side = 0; side < 2; ++side) {
                bool ascii = true;
                searchStart.push_back(searchBlob.size());
                AppendSearchableUtf8(side == 0 ? rows[i].QuestionText : rows[i].AnswerText, searchBlob, &ascii);
                searchAscii[2 * i + std::size_t(side)] = ascii;
            }
            if (!tick(int(i)))
                return false;
        }
        // The closing entry lets text k always end at searchStart[k+1]. Example: if row 0's
        // question gives 5 bytes and its answer 3, searchStart begins {0, 5, 8}.
        searchStart.push_back(searchBlob.size());
        searchPrepared = true;
        return true;
    }
    bool matches(const WildcardPattern& pattern, std::size_t row, int side) const
    {
        const std::size_t k = 2 * row + std::size_t(side);
        return pattern.matchesUtf8(searchBlob.constData() + searchStart[k], searchStart[k + 1] - searchStart[k],
                                   searchAscii[k]);
    }
};

qint64 ReviewOrderKey(const CardSchedule* schedule, qint64 today)
{
    // Sorting ascending puts due cards first, most overdue first, clamped into [-2^32, 0]. New or
    // unscheduled cards come next at 2^40. Cards not yet due follow at 2^41 plus their days to go,
    // capped at 2^32 so the bands never overlap. With today 100, due on 97 gives -3, on 100 gives
    // 0, on 105 gives 2^41 + 5.
    constexpr qint64 kNew = qint64(1) << 40;
    if (!schedule || schedule->isNew())
        return kNew;
    if (IsDue(*schedule, today))
        return std::clamp<qint64>(schedule->dueDay - today, -(qint64(1) << 32), 0);
    return 2 * kNew + std::min<qint64>(schedule->dueDay - today, qint64(1) << 32);
}

QString ChapterEntry::text() const
{
    return ChapterName + QStringLiteral(" (") + CountText(Count, QStringLiteral("card"), QStringLiteral("cards")) +
           QLatin1Char(')');
}

SelectionEngine::SelectionEngine(AppContext& context, Caching caching) : context_(context), caching_(caching)
{}

SelectionEngine::~SelectionEngine()
{
    // Closes the group file only when this engine holds a connection.
    if (conn_)
        context_.groups.close();
}

Status SelectionEngine::open(const QString& path)
{
    // Opening first closes, so the cache and lists of a previous file never carry over into the
    // next.
    close();
    Result<Database*> opened = context_.groups.openFile(path);
    if (!opened)
        return opened.error();
    conn_ = *opened;
    return {};
}

void SelectionEngine::close()
{
    kept_.clear();
    current_.reset();
    // The match list keeps its placeholder at index 0 even when empty.
    matchList_.assign(1, MatchEntry{});
    chapters_.clear();
    conn_ = nullptr;
    context_.groups.close();
}

void SelectionEngine::marksChanged()
{
    // Kept snapshots carry the marks as they were read, so they are dropped and the next scan
    // reads again. current_ stays, because the current match list still indexes its rows.
    kept_.clear();
}

const std::vector<SelectionRow>& SelectionEngine::rows() const
{
    return current_ ? current_->rows : noRows();
}

std::shared_ptr<SelectionEngine::Snapshot> SelectionEngine::readSnapshot(const SelectionRequest& request,
                                                                         const DifficultyFilter& filter,
                                                                         const std::function<bool(int)>& tick,
                                                                         int expected, QString* error,
                                                                         bool* cancelled)
{
    // A cached snapshot is returned before the connection is checked, so it is served even with no
    // file open.
    const bool keep = caching_ == Caching::KeepBetweenRuns;
    if (keep) {
        const auto found = kept_.find(request.TestID);
        if (found != kept_.end())
            return found->second;
    }
    if (!conn_) {
        *error = QStringLiteral("The test group file is not open.");
        return nullptr;
    }
    // The pool condition goes into the query only when rows are not kept. Kept snapshots hold
    // every card with its marks (columns 6 and 7), and scan applies the difficulty and pool
    // filters in memory.
    Statement query(*conn_, SelectionSql(!keep && request.QuestionPool == 1, filter, keep));
    query.bind(1, request.TestID);
    auto snapshot = std::make_shared<Snapshot>();
    if (expected > 0) {
        snapshot->rows.reserve(std::size_t(expected));
        if (keep)
            snapshot->marks.reserve(std::size_t(expected));
    }
    // ChapterID is the key of its name: read each name once.
    QHash<qint64, QString> chapterNames;
    int k = 0;
    while (query.next()) {
        SelectionRow row;
        row.ChapterID = query.integer(1);
        // Every row of a chapter gets a copy of one QString, and Qt's implicit sharing keeps those
        // copies on the same data.
        auto name = chapterNames.constFind(row.ChapterID);
        if (name == chapterNames.constEnd())
            name = chapterNames.insert(row.ChapterID, query.text(0));
        row.ChapterName = *name;
        row.QuestionID = query.integer(2);
        row.QuestionText = query.text(3);
        row.AnswerText = query.text(4);
        row.isImportant = query.integer(5) != 0;
        snapshot->rows.push_back(std::move(row));
        if (keep)
            snapshot->marks.push_back({CardMarks::Class(query.integer(6)), query.integer(7) != 0});
        // A cancelled read is neither returned nor cached.
        if (!tick(++k)) {
            *cancelled = true;
            return nullptr;
        }
    }
    if (query.failed() || !query.isValid()) {
        qCWarning(lcSelection, "%s: the cards of test %lld cannot be read: %s", qUtf8Printable(conn_->path()),
                  static_cast<long long>(request.TestID), qUtf8Printable(query.error()));
        *error = QStringLiteral("The cards could not be read from the test group file (%1).").arg(query.error());
        return nullptr;
    }
    // Only a complete, error-free read is cached.
    if (keep)
        kept_[request.TestID] = snapshot;
    return snapshot;
}

SelectionResult SelectionEngine::GenChapters(const SelectionRequest& request, const Progress& progress)
{
    // Runs synchronously with no cancel flag and adopts the result at once.
    return adopt(scan(request, progress));
}

SelectionEngine::Scan SelectionEngine::scan(const SelectionRequest& request, const Progress& progress,
                                            const std::atomic<bool>* cancel)
{
    Scan out;
    SelectionResult& result = out.result;
    const DifficultyFilter filter = DifficultyFilter::fromChecks(request.DifficultyChecks);
    // With no difficulty box checked nothing can be selected, so nothing is read.
    if (filter.noDifficulty()) {
        result.status = SelectionStatus::NoDifficulty;
        return out;
    }
    const bool searching = !request.Search.isEmpty();
    WildcardPattern pattern;
    if (searching) {
        // Wrapped in wildcards so the phrase matches anywhere in a text: "cat" becomes "*CAT*".
        pattern = WildcardPattern(QLatin1Char('*') + request.Search.toUpper() + QLatin1Char('*'));
        if (!pattern.isValid()) {
            result.status = SelectionStatus::InvalidPattern;
            result.empty = true;
            result.message = QStringLiteral("The search phrase \"%1\" is not a valid pattern: %2")
                                 .arg(request.Search, pattern.error());
            return out;
        }
    }

    Ticker ticker(progress, cancel);
    // True on a cache miss or when nothing is cached; only then is there a read whose progress
    // must be weighed.
    const bool needsRead = caching_ == Caching::None || kept_.find(request.TestID) == kept_.end();
    // Reading the rows and scanning them are weighed alike; the count comes from an index, so
    // the fraction is known before the slow part starts.
    int expected = 0;
    if (needsRead && conn_) {
        Statement count(*conn_, SelectionCountSql());
        count.bind(1, request.TestID);
        expected = count.next() ? int(count.integer(0)) : 0;
    }
    // Reading fills the first half of the bar. With 1000 expected rows, row k shows k/2000, and
    // the filtering loop continues from 1000/2000.
    const double readTotal = double(expected) * 2.0;
    QString error;
    bool cancelled = false;
    std::shared_ptr<Snapshot> snapshot =
        readSnapshot(request, filter, [&](int k) { return ticker.tick(k, readTotal); }, expected, &error, &cancelled);
    if (cancelled) {
        result.status = SelectionStatus::Cancelled;
        return out;
    }
    if (!snapshot) {
        result.status = SelectionStatus::Failed;
        result.message = error;
        return out;
    }

    const int rowCount = int(snapshot->rows.size());
    // Prepared once for every row, with the first read when the rows are kept, so that every
    // later phrase, the first one included, only scans memory.
    const bool prepareNow = searching || (needsRead && caching_ == Caching::KeepBetweenRuns);
    if (prepareNow && !snapshot->searchPrepared) {
        const double before = needsRead ? double(rowCount) : 0.0;
        // After a read, preparation spans the second half of the bar. With a cached snapshot it
        // starts at 0 and ends near 0.95 (1000 rows: 999/1050), and the loop below then starts
        // again from 0.
        const double all = before + rowCount * (needsRead ? 1.0 : 1.05);
        if (!snapshot->prepareSearch([&](int k) { return ticker.tick(before + k, all); })) {
            result.status = SelectionStatus::Cancelled;
            return out;
        }
    }
    const double offset = needsRead ? double(rowCount) : 0.0;
    const double total = offset + rowCount;

    QSet<double> sessionChapters;
    qint64 sessionCard = 0;
    if (request.Resuming) {
        // When resuming, the checks come from the saved session's chapter list, compared as
        // numbers, together with the card to resume at.
        const QStringList ids = request.SessionChapters.split(QLatin1Char('|'));
        for (const QString& id : ids)
            sessionChapters.insert(LeadingNumber(id));
        sessionCard = LeadingInt(request.SessionQuestionId);
    }
    // The stored chapter marks live in the settings, which belong to the UI thread: adopt()
    // reads them.
    out.checksFromSettings = !request.Resuming;
    const auto chapterChecked = [&](qint64 chapterId) {
        return request.Resuming && sessionChapters.contains(double(chapterId));
    };

    // ---- review schedule -----------------------------------------------------------------
    std::unordered_map<qint64, CardSchedule> schedules;
    // A history that cannot be opened or read leaves the schedule empty and puts its message in
    // historyProblem. The scan then continues with no card due, so Due today selects nothing.
    if (request.Review.isSet()) {
        Result<ReviewHistory> history = ReviewHistory::open(request.Review.userDataPath);
        Result<std::unordered_map<qint64, CardSchedule>> read =
            history ? history->schedules(request.Review.groupId)
                    : Result<std::unordered_map<qint64, CardSchedule>>(history.error());
        if (read)
            schedules = std::move(read.value());
        else
            result.historyProblem = read.message();
    }
    const auto scheduleOf = [&](qint64 questionId) -> const CardSchedule* {
        const auto found = schedules.find(questionId);
        return found == schedules.end() ? nullptr : &found->second;
    };
    // ---- end review schedule -------------------------------------------------------------

    std::vector<MatchEntry>& matches = out.matches;
    std::vector<ChapterEntry>& chapters = out.chapters;
    int& resumeIndex = out.resumeIndex;
    const bool filterInMemory = caching_ == Caching::KeepBetweenRuns;
    const bool poolInMemory = caching_ == Caching::KeepBetweenRuns && request.QuestionPool == 1;
    qint64 previous = 0;
    int runCount = 0;
    QString runName;
    const auto closeRun = [&] {
        if (runCount > 0)
            chapters.push_back({runName, previous, runCount, chapterChecked(previous)});
        runCount = 0;
    };
    for (int i = 0; i < rowCount; ++i) {
        if (!ticker.tick(offset + i, total)) {
            result.status = SelectionStatus::Cancelled;
            return out;
        }
        const SelectionRow& row = snapshot->rows[std::size_t(i)];
        const CardSchedule* schedule = schedules.empty() ? nullptr : scheduleOf(row.QuestionID);
        const bool due = schedule && IsDue(*schedule, request.Today);
        // Counted before Due today and the in-memory filters are applied, so those filters do not
        // shrink the due count.
        result.dueCount += due ? 1 : 0;
        if (request.DueOnly && !due)
            continue;
        if (filterInMemory && !filter.accepts(snapshot->marks[std::size_t(i)]))
            continue;
        if (poolInMemory && !row.isImportant)
            continue;
        // Rows arrive grouped by chapter, and a change of ChapterID closes the previous run.
        // Because the chapter is taken before the search test and closeRun skips runs with no
        // matches, a chapter is listed only if at least one card matches. A chapter whose rows
        // come in two separate runs gets two entries.
        if (row.ChapterID != previous)
            closeRun();
        runName = row.ChapterName;
        previous = row.ChapterID;
        if (searching && !snapshot->matches(pattern, std::size_t(i), 0) && !snapshot->matches(pattern, std::size_t(i), 1))
            continue;
        // Row is the index into the snapshot's rows, which rows() exposes after adopt.
        matches.push_back({i, row.ChapterID, ReviewOrderKey(schedule, request.Today)});
        // If the session card is not among the matches, resumeIndex keeps its starting value and
        // adopt leaves resumeMatchIndex_ as it was.
        if (request.Resuming && row.QuestionID == sessionCard)
            resumeIndex = int(matches.size()) - 1;
        ++runCount;
    }
    closeRun();

    out.snapshot = std::move(snapshot);
    out.search = request.Search;
    result.empty = chapters.empty();
    // Offered only when another narrowing filter could explain an empty search: flagged only, an
    // unchecked difficulty, or Due today.
    result.offerSearchAll = result.empty && searching &&
                            (filter.flaggedOnly || !filter.easy || !filter.hard || !filter.neutral || request.DueOnly);
    return out;
}

SelectionResult SelectionEngine::adopt(Scan&& scan)
{
    // Cancelled, failed and no-difficulty scans change nothing, so the previous lists stay in
    // place.
    switch (scan.result.status) {
    case SelectionStatus::InvalidPattern:
        // Nothing matches a phrase that cannot be read: the lists of the previous phrase
        // would start a run on cards that do not match the phrase shown.
        matchList_.assign(1, MatchEntry{});
        chapters_.clear();
        resumeMatchIndex_ = 0;
        return scan.result;
    case SelectionStatus::Done:
        break;
    default:
        return scan.result;
    }
    if (scan.checksFromSettings) {
        QHash<qint64, bool> storedMarks;
        // StoredChapterMark is called once per chapter ID, even when a chapter has several runs.
        for (ChapterEntry& chapter : scan.chapters) {
            auto found = storedMarks.constFind(chapter.ChapterID);
            if (found == storedMarks.constEnd())
                found = storedMarks.insert(chapter.ChapterID, StoredChapterMark(context_, chapter.ChapterID));
            chapter.Checked = *found;
        }
    }
    // current_ takes the scan's snapshot, which it shares with kept_ when cached, so rows() and
    // the match list's Row indexes refer to the same rows.
    current_ = std::move(scan.snapshot);
    matchList_ = std::move(scan.matches);
    chapters_ = std::move(scan.chapters);
    if (scan.resumeIndex >= 0)
        resumeMatchIndex_ = scan.resumeIndex;
    strSearch_ = std::move(scan.search);
    return scan.result;
}

} // namespace wn
