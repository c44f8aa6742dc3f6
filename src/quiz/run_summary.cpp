/*
 * Counts what a study run did and turns the counts into the summary text shown when it ends. start
 * clears the totals and sizes a seen-flag list; cardShown, markChanged, flagChanged and
 * choiceAnswered then add to the totals as events happen. RunSummaryText formats them, using
 * DurationText for the seconds field, which nothing in this file sets.
 */
#include "quiz/run_summary.h"

#include <QStringList>

namespace wn {

void RunSummaryRecorder::start(int cardCount)
{
    summary_ = RunSummary{};
    summary_.cardCount = cardCount;
    // Positions are 1-based, so slot 0 stays unused and one extra slot is added; a negative count
    // leaves size 1, and every position is then ignored.
    shown_.assign(size_t(std::max(cardCount, 0)) + 1, false);
}

void RunSummaryRecorder::cardShown(int position)
{
    // Out-of-range positions and repeats are dropped, so cardsSeen counts distinct positions.
    if (position < 1 || size_t(position) >= shown_.size() || shown_[size_t(position)])
        return;
    shown_[size_t(position)] = true;
    ++summary_.cardsSeen;
}

void RunSummaryRecorder::markChanged(int from, int to)
{
    // Only a real change to a known mark counts, filed under the new mark.
    if (from != to && to >= 0 && to <= 2)
        ++summary_.marksTo[size_t(to)];
}

void RunSummaryRecorder::flagChanged(bool flagged)
{
    ++(flagged ? summary_.flagsSet : summary_.flagsCleared);
}

void RunSummaryRecorder::choiceAnswered(bool right)
{
    ++summary_.choicesAsked;
    if (right)
        ++summary_.choicesRight;
}

QString DurationText(qint64 seconds)
{
    // Negative values show as 0 s; above an hour the seconds are dropped: 3725 gives 1 h and (125
    // / 60) = 2 min.
    const qint64 s = std::max<qint64>(seconds, 0);
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg((s % 3600) / 60);
}

QString RunSummaryText(const RunSummary& summary, bool seenEveryCard)
{
    QStringList lines;
    if (seenEveryCard)
        lines << QStringLiteral("Congratulations!") << QString() << QStringLiteral("You have seen each card at least once.")
              << QString();
    lines << QStringLiteral("Cards seen: %1 of %2").arg(summary.cardsSeen).arg(summary.cardCount);
    // The counts are listed as Easy, Neutral, Hard, which are indexes 1, 0, 2 of marksTo.
    if (summary.marksChanged() == 0)
        lines << QStringLiteral("Marks changed: none");
    else
        lines << QStringLiteral("Marks changed: %1 to Easy, %2 to Neutral, %3 to Hard")
                     .arg(summary.marksTo[1])
                     .arg(summary.marksTo[0])
                     .arg(summary.marksTo[2]);
    lines << QStringLiteral("Flags: %1 set, %2 cleared").arg(summary.flagsSet).arg(summary.flagsCleared);
    // The multiple-choice line appears only once some card was answered.
    if (summary.choicesAsked > 0)
        lines << QStringLiteral("Multiple choice: %1 right of %2 answered")
                     .arg(summary.choicesRight)
                     .arg(summary.choicesAsked);
    lines << QStringLiteral("Time spent: %1").arg(DurationText(summary.seconds));
    return lines.join(QLatin1Char('\n'));
}

} // namespace wn
