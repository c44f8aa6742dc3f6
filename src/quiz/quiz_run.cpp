#include "quiz/quiz_run.h"

namespace wn {

int PositionAfterMove(int position, int cardCount, Direction direction)
{
    switch (direction) {
    case Direction::First:
        return 1;
    case Direction::Previous:
        return position < 2 ? cardCount : position - 1;
    case Direction::Next:
        return position < cardCount ? position + 1 : 1;
    case Direction::Last:
        return cardCount;
    }
    return position;
}

QString CounterFixedPart(int cardCount, int orderMode)
{
    return QStringLiteral("of %1 (cards displayed in %2)")
        .arg(cardCount)
        .arg(orderMode == 0   ? QStringLiteral("random order")
             : orderMode == 2 ? QStringLiteral("review order, due first")
                              : QStringLiteral("order by subject"));
}

KeyAction KeyActionFor(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        return KeyAction::Previous;
    case Qt::Key_Up:
        return KeyAction::First;
    case Qt::Key_Right:
        return KeyAction::Next;
    case Qt::Key_Down:
        return KeyAction::Last;
    case Qt::Key_Space:
        return KeyAction::Space;
    case Qt::Key_E:
        return modifiers.testFlag(Qt::ControlModifier) ? KeyAction::EditCard : KeyAction::Easy;
    case Qt::Key_T:
        return KeyAction::Note;
    case Qt::Key_N:
        return KeyAction::Neutral;
    case Qt::Key_H:
        return KeyAction::Hard;
    case Qt::Key_F:
    case Qt::Key_M:
        return KeyAction::Flag;
    case Qt::Key_Plus:
        return modifiers & (Qt::KeypadModifier | Qt::ControlModifier) ? KeyAction::LargerFont : KeyAction::None;
    case Qt::Key_Equal:
        return modifiers.testFlag(Qt::ControlModifier) ? KeyAction::LargerFont : KeyAction::None;
    case Qt::Key_Minus:
        return modifiers & (Qt::KeypadModifier | Qt::ControlModifier) ? KeyAction::SmallerFont : KeyAction::None;
    default:
        return KeyAction::None;
    }
}

} // namespace wn
