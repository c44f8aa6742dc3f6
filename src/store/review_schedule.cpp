/*
 * Translates review events to and from the words stored in the log, and moves a card along the
 * Leitner box ladder. NextSchedule applies one event to a CardSchedule, takes the next due day
 * from BoxIntervalDays, and asks IsDue whether an Easy or right answer may climb a box.
 */
#include "store/review_schedule.h"

#include <algorithm>
#include <array>

namespace wn {

namespace {

struct EventWord
{
    ReviewEvent event;
    const char* word;
};

constexpr std::array<EventWord, 8> kWords{{{ReviewEvent::Neutral, "neutral"},
                                           {ReviewEvent::Easy, "easy"},
                                           {ReviewEvent::Hard, "hard"},
                                           {ReviewEvent::Flagged, "flag"},
                                           {ReviewEvent::Unflagged, "unflag"},
                                           {ReviewEvent::AnswerShown, "answer"},
                                           {ReviewEvent::ChoiceRight, "choice-right"},
                                           {ReviewEvent::ChoiceWrong, "choice-wrong"}}};

// Interval in days per box, indexed by box number; box 0 (new) has none. Example: box 3 is due
// again 7 days after its last review.
constexpr std::array<int, kLastBox + 1> kBoxDays{0, 1, 3, 7, 14, 30, 60, 120};

} // namespace

QString ReviewEventWord(ReviewEvent event)
{
    for (const EventWord& entry : kWords) {
        if (entry.event == event) return QString::fromLatin1(entry.word);
    }
    return {};
}

bool ReviewEventFromWord(const QString& word, ReviewEvent* event)
{
    for (const EventWord& entry : kWords) {
        if (word == QLatin1String(entry.word)) {
            *event = entry.event;
            return true;
        }
    }
    return false;
}

ReviewEvent ReviewEventOfDifficulty(int difficultyIndex)
{
    // The double modulo keeps negative indexes in 0..2: -1 gives ((-1 % 3) + 3) % 3 = 2, so Hard,
    // where -1 % 3 alone would be -1 and fall to Neutral.
    switch (((difficultyIndex % 3) + 3) % 3) {
    case 1:
        return ReviewEvent::Easy;
    case 2:
        return ReviewEvent::Hard;
    default:
        return ReviewEvent::Neutral;
    }
}

int BoxIntervalDays(int box)
{
    // Out-of-range boxes are clamped instead of indexing past the array: 9 reads box 7 (120 days),
    // -2 reads box 0.
    return kBoxDays[std::size_t(std::clamp(box, 0, kLastBox))];
}

CardSchedule NextSchedule(CardSchedule schedule, ReviewEvent event, qint64 day)
{
    int box = schedule.box;
    switch (event) {
    case ReviewEvent::Hard:
    case ReviewEvent::ChoiceWrong:
        box = 1;
        break;
    case ReviewEvent::Neutral:
        box = std::max(box, 2);
        break;
    case ReviewEvent::Easy:
    case ReviewEvent::ChoiceRight:
        // A card climbs one box per review: pressed again, or known again before it is due, it
        // stays where it is (otherwise five presses of E would send a new card to 120 days).
        if (!schedule.isNew() && !IsDue(schedule, day)) {
            if (event == ReviewEvent::ChoiceRight)
                ++schedule.choiceRight;
            return schedule;
        }
        // A new card known at first sight skips the first box, as one marked Neutral would.
        box = std::min(std::max(box + 1, 2), kLastBox);
        break;
    case ReviewEvent::AnswerShown:
        // Showing the answer only starts a new card; a card already in a box keeps its schedule,
        // review count and days untouched.
        if (box > 0) return schedule;
        box = 1;
        break;
    case ReviewEvent::Flagged:
    case ReviewEvent::Unflagged:
        return schedule;
    }
    if (event == ReviewEvent::ChoiceRight)
        ++schedule.choiceRight;
    else if (event == ReviewEvent::ChoiceWrong)
        ++schedule.choiceWrong;
    schedule.box = box;
    schedule.lastDay = day;
    schedule.dueDay = day + BoxIntervalDays(box);
    ++schedule.reviews;
    return schedule;
}

bool IsDue(const CardSchedule& schedule, qint64 today)
{
    if (schedule.isNew()) return false;
    // New cards are never due, since they have no dueDay. A lastDay after today also counts as
    // due.
    return schedule.dueDay <= today || schedule.lastDay > today;
}

} // namespace wn
