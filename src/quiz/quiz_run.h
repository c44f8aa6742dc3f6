#pragma once
#include <QString>
#include <QtCore/qnamespace.h>

#include <vector>

namespace wn {

// The state of one run of the quiz screen. Positions are 1-based; SeenFlags[0] is unused.
struct QuizRun
{
    int Position = 1;
    int CardCount = 0;
    std::vector<bool> SeenFlags;
    int CorrectCount = 0;
    int IncorrectCount = 0;
    bool AnswerShown = false;
    bool IsChoicePage = false;
    bool CardFlagged = false;
    int DifficultyIndex = 0; // 0 Neutral, 1 Easy, 2 Hard
    bool MarksChanged = false;
    int FontOffset = 0;
    int SecondsLeft = 0;
    QString AnswerPart;
    bool QuestionHasRotorWords = false;
    QString ChapterIdList;
    qint64 AircraftLinkId = 0;
    QString PagePath;
    QString QASetting = QStringLiteral("NORMAL");
};

// The four moves: first, previous, next, last.
enum class Direction { First = 0, Previous = 1, Next = 2, Last = 3 };

// The position a move leads to; previous and next wrap around at the ends.
int PositionAfterMove(int position, int cardCount, Direction direction);

// "of 120 (cards displayed in random order)"
QString CounterFixedPart(int cardCount, int orderMode);

// What a released key does on the quiz screen.
enum class KeyAction { None, Previous, First, Next, Last, Space, Easy, Neutral, Hard, Flag, LargerFont, SmallerFont,
                       Note, EditCard };

// Modifiers are not looked at (Shift+E is E), except that + and - count only on the
// numeric keypad or with Ctrl, and = only as Ctrl+= (the key + shares on most layouts);
// Ctrl+E edits the card instead of marking it Easy.
KeyAction KeyActionFor(int key, Qt::KeyboardModifiers modifiers);

} // namespace wn
