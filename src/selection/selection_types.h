#pragma once
#include "store/review_log.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace wn {

class Database;

// One row of the selection query, copied out of the database: the quiz reads the cards of
// a run from these copies.
struct SelectionRow
{
    QString ChapterName;
    qint64 ChapterID = 0;
    qint64 QuestionID = 0;
    QString QuestionText;
    QString AnswerText;
    bool isImportant = false;
};

// The user's choices for a study run (the controls of the quiz settings screen).
struct QuizSettings
{
    qint64 TestID = 0;
    QString TestName;                            // as shown in the test list, trimmed
    std::array<int, 4> DifficultyChecks{1, 1, 1, 0}; // Easy, Hard, Neutral, Flagged only
    int QuestionPool = 0;                        // 0 Complete, 1 Most Crucial
    int OrderMode = 0;                           // 0 Random, 1 In order by Subject, 2 Due for review first
    int AskMode = 0;                             // 0 continuously, 1 until each card seen once
    int AnswerMode = 0;                          // 0 after Space, 1 immediately, 2 after seconds
    QString AnswerSeconds = QStringLiteral("5"); // the shown text of the seconds list
    int MultipleChoiceMode = 0;                  // 0 as Questions, 1 as Flashcards
    int RotorDirection = 0;                      // 0 counterclockwise, 1 clockwise
    QString strSearch;
};

// What a started run hands to the quiz screen. Positions and list entries are 1-based, as
// saved sessions store them: element 0 of CardList and RandomOrder is unused.
struct QuizHandOver
{
    const std::vector<SelectionRow>* Rows = nullptr; // SelectionRows, borrowed
    std::vector<int> CardList;                    // indexes into *Rows, 1..N
    std::vector<int> RandomOrder;                 // permutation of 1..N (random runs)
    int StartPosition = 1;
    int RandomStartPosition = 1;
    QuizSettings Settings;                        // as chosen when GO was pressed
    QList<qint64> CheckedChapterIds;              // in list order
    int AnswerSecondsNumber = 5;
    ReviewTarget Review;                          // where marks and answers are logged
    qint64 GroupId = 0;     // the group of the cards, for the user's notes and own cards
    QString NotesPath;      // the database of the user's notes ("" for none)

    int cardCount() const { return CardList.empty() ? 0 : int(CardList.size()) - 1; }
};

// What the quiz screen tells the settings screen when it closes.
struct QuizOutcome
{
    bool MarksChanged = false;
};

} // namespace wn
