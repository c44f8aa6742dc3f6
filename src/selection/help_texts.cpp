/*
 * Supplies the help text behind each help icon of the quiz settings screen, chosen by the icon's
 * index: 2 to 5 have a text, any other index gives an empty string. The word for a card is filled
 * into %1 and %2 markers from two shared constants, so every text uses the same singular and
 * plural.
 */
#include "selection/help_texts.h"

namespace wn {

namespace {

// The singular and plural filled into the texts; the plural also appears upper-cased in the pool
// text.
const QString kCard = QStringLiteral("card");
const QString kCards = QStringLiteral("cards");

} // namespace

QString QuizSettingsHelpText(int index)
{
    switch (index) {
    case 2:
        // The two-string arg fills every %1 with "cards" and %2 with "CARDS", so the
        // recommendation reads wholly in capitals.
        return QStringLiteral(
                   "The \"Most Crucial\" set is a smaller group of %1 that our editors consider especially "
                   "representative of what an examiner tends to ask.\n\n"
                   "There is no guarantee that it covers everything you will need. WE STRONGLY RECOMMEND THAT YOU "
                   "STUDY THE COMPLETE SET OF %2.\n\n"
                   "The set is not available for every aircraft; where it is not, there is little or no difference "
                   "between the two choices.")
            .arg(kCards, kCards.toUpper());
    case 3:
        // This text has no marker and is returned as written, with no arg call.
        return QStringLiteral(
            "Seen from above, the main rotor of some helicopters turns counterclockwise, of others clockwise. "
            "Questions and answers that depend on it (which pedal, which way the nose yaws) are worded for the "
            "direction you choose here, and a note under such an answer names it. The choice is kept for "
            "this aircraft.\n\n"
            "If you are not sure, COUNTERCLOCKWISE is most likely right: the common training helicopters turn "
            "that way.\n\n"
            "Only the text changes; figures generally show counterclockwise systems.");
    case 4:
        // %1 occurs several times; the two-string arg replaces each of them with "cards", and %2,
        // the one singular place, with "card".
        return QStringLiteral(
                   "These options change how the %1 are shown to you: in which order, for how long, and when the "
                   "flip side appears.\n\n"
                   "Easy, Neutral and Hard are your own sorting of the %1. Every %2 starts as Neutral and becomes "
                   "Easy or Hard only when you mark it so while testing. You can set it back to Neutral there at "
                   "any time. Check the classes you want to study; \"Flagged only\" narrows them to the %1 you "
                   "flagged for review.\n\n"
                   "\"Due today\" narrows them to the %1 your review schedule brings back today; the order "
                   "\"Due for review first\" shows the longest overdue %1 first, then those you have never "
                   "studied, then the rest.")
            .arg(kCards, kCard);
    case 5:
        // The single-argument arg replaces each %1 with "cards".
        return QStringLiteral(
                   "This set contains %1 recorded as multiple-choice questions.\n\n"
                   "\"as Questions\" presents the choices so that you can pick one and see at once whether it was "
                   "right. \"as Flashcards\" shows the same %1 as plain flashcards, without the choices.\n\n"
                   "The option is offered because the set as a whole holds such %1, so it may make no difference "
                   "when you study only a few chapters.")
            .arg(kCards);
    // Indexes 0 and 1, and any other value, have no help text.
    default:
        return QString();
    }
}

} // namespace wn
