#pragma once
#include <QString>

#include <array>

namespace wn {

// A card's marks as the selection compares them.
struct CardMarks
{
    enum Class : quint8 { Neutral = 0, Easy = 1, Hard = 2, Other = 3 }; // Neutral: NULL or 0
    Class difficulty = Neutral;
    bool flagged = false;
};

// The difficulty and flag boxes of the settings screen as a condition on cards. The SQL
// form is assembled from fixed pieces only; no value typed by a user ever reaches it.
struct DifficultyFilter
{
    bool easy = true;
    bool hard = true;
    bool neutral = true;
    bool flaggedOnly = false;

    // Box values in screen order (Easy, Hard, Neutral, Flagged only); only 1 counts as checked.
    static DifficultyFilter fromChecks(const std::array<int, 4>& checks);

    // No difficulty class is checked: nothing can be selected and no query is made.
    bool noDifficulty() const { return !easy && !hard && !neutral; }
    // The extra WHERE condition, "" when every card passes, otherwise starting with " AND ".
    QString sqlPiece() const;
    bool accepts(const CardMarks& marks) const;
};

} // namespace wn
