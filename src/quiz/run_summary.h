#pragma once
#include <QString>

#include <array>
#include <vector>

namespace wn {

// What one run of the study window did, for the summary shown when it ends.
struct RunSummary
{
    int cardCount = 0;              // cards in the run
    int cardsSeen = 0;              // different cards shown
    std::array<int, 3> marksTo{};   // marks changed, by the new mark: 0 Neutral, 1 Easy, 2 Hard
    int flagsSet = 0;
    int flagsCleared = 0;
    int choicesRight = 0;           // multiple-choice cards answered right
    int choicesAsked = 0;           // multiple-choice cards answered
    qint64 seconds = 0;             // time the window was open

    int marksChanged() const { return marksTo[0] + marksTo[1] + marksTo[2]; }
};

// Counts a run's events; the engine calls it where they happen.
class RunSummaryRecorder
{
public:
    void start(int cardCount);
    void cardShown(int position); // 1-based; a card shown again counts once
    void markChanged(int from, int to);
    void flagChanged(bool flagged);
    void choiceAnswered(bool right);
    const RunSummary& summary() const { return summary_; }

private:
    RunSummary summary_;
    std::vector<bool> shown_;
};

// "12 min 5 s", "45 s", "1 h 2 min".
QString DurationText(qint64 seconds);
// The summary as the window shows it; seenEveryCard: a run "until I've seen each card once"
// that got there.
QString RunSummaryText(const RunSummary& summary, bool seenEveryCard);

} // namespace wn
