/*
 * Turns the chapter list and match list of the latest selection into what the quiz screen needs:
 * the card rows of the checked chapters, the position to start at and, for random or review-first
 * runs, an order over positions 1..n. Every list keeps a placeholder at index 0, so card positions
 * count from 1. When every chapter is checked, a match index is also a card position.
 */
#include "selection/run_builder.h"

#include "util/random_pick.h"
#include "util/text.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace wn {

std::vector<int> NewRandomOrder(int n)
{
    // Drawing the remaining values one at a time from the program's single generator; the
    // drawn value is swapped to the end of the pool instead of erased, so a draw costs the
    // same for 200,000 cards as for 20.
    std::vector<int> pool(std::size_t(std::max(n, 0)));
    std::iota(pool.begin(), pool.end(), 1);
    // Element 0 is the unused placeholder, and n of 0 or less gives just {0}. For n = 3: picking
    // index 1 takes 2 and leaves the pool {1,3,2}; picking 0 takes 1 (pool {3,1,2}); the last draw
    // takes 3, giving {0,2,1,3}.
    std::vector<int> order{0};
    order.reserve(pool.size() + 1);
    std::mt19937& generator = RandomGenerator();
    for (std::size_t remaining = pool.size(); remaining > 0; --remaining) {
        std::uniform_int_distribution<std::size_t> pick(0, remaining - 1);
        const std::size_t chosen = pick(generator);
        order.push_back(pool[chosen]);
        std::swap(pool[chosen], pool[remaining - 1]);
    }
    return order;
}

std::vector<int> ReviewOrder(const std::vector<qint64>& reviewKeys)
{
    std::vector<int> order(reviewKeys.size());
    std::iota(order.begin(), order.end(), 0);
    // Element 0 stays in place as the placeholder. stable_sort keeps equal keys in list order, so
    // keys {0,5,-2,5} give {0,2,1,3}.
    if (!order.empty())
        std::stable_sort(order.begin() + 1, order.end(),
                         [&](int a, int b) { return reviewKeys[std::size_t(a)] < reviewKeys[std::size_t(b)]; });
    return order;
}

std::vector<int> ResumedRandomOrder(const QString& stored, int n, int startPosition, int* randomStart)
{
    std::vector<int> order{0};
    // Indexed by value with slot 0 unused; it marks values already placed. For n = 4, stored
    // "3|1|3|9" and startPosition 2 give {0,3,1,2,4} with *randomStart 3.
    std::vector<bool> present(std::size_t(std::max(n, 0)) + 1, false);
    *randomStart = 1;
    if (!stored.isEmpty()) {
        for (const QString& part : stored.split(QLatin1Char('|'))) {
            const int value = LeadingInt(part);
            if (value < 1 || value > n || present[std::size_t(value)])
                continue;
            present[std::size_t(value)] = true;
            order.push_back(value);
            if (value == startPosition)
                *randomStart = int(order.size()) - 1;
        }
    }
    for (int value = 1; value <= n; ++value) {
        if (present[std::size_t(value)])
            continue;
        order.push_back(value);
        if (value == startPosition)
            *randomStart = int(order.size()) - 1;
    }
    return order;
}

RunPreparation PrepareRun(const std::vector<ChapterEntry>& chapters, const std::vector<MatchEntry>& matchList,
                          int resumeMatchIndex, const RunRequest& request)
{
    RunPreparation run;
    QuizHandOver& handOver = run.HandOver;
    // Stays true only when no chapter entry is unchecked; an empty chapter list is refused below
    // before this matters.
    bool everyChecked = true;
    QSet<qint64> checked;
    for (const ChapterEntry& chapter : chapters) {
        if (chapter.Checked) {
            // A chapter ID that appears in several entries is handed over once, at its first
            // checked entry.
            if (!checked.contains(chapter.ChapterID))
                handOver.CheckedChapterIds << chapter.ChapterID;
            checked.insert(chapter.ChapterID);
        } else {
            everyChecked = false;
        }
    }
    if (checked.isEmpty()) {
        // With no chapters at all, the explanation already shown for the empty result is repeated;
        // otherwise the user has unchecked everything.
        run.Refusal = chapters.empty()
                          ? request.ShownExplanation
                          : QStringLiteral("You have not selected any chapter. Please select at lease one of them.");
        return run;
    }

    handOver.Settings = request.Settings;
    handOver.Settings.TestName = request.Settings.TestName.trimmed();
    handOver.AnswerSecondsNumber = LeadingInt(request.Settings.AnswerSeconds);

    handOver.CardList.assign(1, 0);
    std::vector<qint64> reviewKeys{0};
    // With every chapter checked, the card list is the match list itself, so the resumed match
    // index is already a card position.
    if (everyChecked) {
        for (std::size_t k = 1; k < matchList.size(); ++k) {
            handOver.CardList.push_back(matchList[k].Row);
            reviewKeys.push_back(matchList[k].ReviewKey);
        }
        handOver.StartPosition = resumeMatchIndex;
    } else {
        handOver.StartPosition = 1;
        for (std::size_t k = 1; k < matchList.size(); ++k) {
            if (!checked.contains(matchList[k].ChapterID))
                continue;
            handOver.CardList.push_back(matchList[k].Row);
            reviewKeys.push_back(matchList[k].ReviewKey);
            // The resumed card keeps its place because its match index is translated into its
            // position in the shortened list.
            if (int(k) == resumeMatchIndex)
                handOver.StartPosition = handOver.cardCount();
        }
    }
    const int n = handOver.cardCount();
    // A missing or out-of-range start, such as a resume index of 0, falls back to the first card.
    if (handOver.StartPosition < 1 || handOver.StartPosition > n)
        handOver.StartPosition = 1;

    // OrderMode values other than 0 and 2 leave RandomOrder at the hand-over's default.
    if (request.Settings.OrderMode == 0) {
        if (request.Resuming) {
            handOver.RandomOrder = ResumedRandomOrder(request.SessionRandomNumbers, n, handOver.StartPosition,
                                                      &handOver.RandomStartPosition);
        } else {
            handOver.RandomOrder = NewRandomOrder(n);
        }
    } else if (request.Settings.OrderMode == 2) {
        // The schedule decides the order afresh each time, a resumed run included.
        handOver.RandomOrder = ReviewOrder(reviewKeys);
        handOver.RandomStartPosition = 1;
    }
    run.Ready = true;
    return run;
}

} // namespace wn
