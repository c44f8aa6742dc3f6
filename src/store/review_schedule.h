#pragma once
#include <QString>

namespace wn {

// What one row of the review log records.
enum class ReviewEvent {
    Neutral,     // N key or button
    Easy,        // E
    Hard,        // H
    Flagged,     // F or the flag button, the card now flagged
    Unflagged,   // the same, the flag now off
    AnswerShown, // the flip side was shown
    ChoiceRight, // a multiple-choice card answered right
    ChoiceWrong  // answered wrong
};

// The word stored in the log for an event, and back (false for a word we do not know).
QString ReviewEventWord(ReviewEvent event);
bool ReviewEventFromWord(const QString& word, ReviewEvent* event);
// The event of a difficulty index (0 Neutral, 1 Easy, 2 Hard).
ReviewEvent ReviewEventOfDifficulty(int difficultyIndex);

// Where one card stands in the review schedule. Days are local calendar days as Julian day
// numbers (QDate::toJulianDay), so "due today" means the user's today.
struct CardSchedule
{
    int box = 0;         // 0: never studied ("new"); 1..kLastBox the Leitner box
    qint64 lastDay = 0;  // the day of the last event that moved the card
    qint64 dueDay = 0;   // the day it is due again
    int reviews = 0;     // events that moved it
    int choiceRight = 0; // multiple-choice answers
    int choiceWrong = 0;

    bool isNew() const { return box == 0; }
};

// The schedule follows Leitner's box ladder (S. Leitner, "So lernt man lernen", 1972): a card
// that is known moves up one box, one that is not goes back to the first box, and each box is
// reviewed after its own, growing interval. Wingnote's three marks map onto it:
//   Hard (and a wrong multiple-choice answer)  -> box 1, again tomorrow
//   Neutral                                    -> the same box, but at least box 2 (3 days)
//   Easy (and a right multiple-choice answer)  -> one box up: 3, 7, 14, 30, 60, 120 days
//   the flip side shown                        -> a new card enters box 1; others keep theirs
//   flag on or off                             -> no change
constexpr int kLastBox = 7;
int BoxIntervalDays(int box);

// The schedule after event happened on day.
CardSchedule NextSchedule(CardSchedule schedule, ReviewEvent event, qint64 day);

// Whether a card is due on today. A card whose last review lies after today (the clock was
// set back, or was ahead when it was reviewed) is due: a date that cannot be right must
// never keep a card away. Overdue cards stay due however far back their date is.
bool IsDue(const CardSchedule& schedule, qint64 today);

} // namespace wn
