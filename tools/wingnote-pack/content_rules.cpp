/*
 * Runs the demo-content rules over a parsed GroupSource. ContentRuleProblems first checks the
 * balance of correct letters across the whole group, then checks each card in chapter order, then
 * test sizes, and appends every message to one list in that order. An empty list means every rule
 * holds.
 */
#include "wingnote-pack/content_rules.h"

#include <QRegularExpression>

#include <map>

namespace wn::pack {

namespace {

QString cardPlace(const CardRow& card)
{
    // This gives the "file:line: card id" prefix used in every per-card message.
    return QStringLiteral("%1:%2: card %3").arg(card.place.file).arg(card.place.line).arg(card.id);
}

// What the user sees before the answer: the question, or the stem and the choices.
QString questionSide(const CardRow& card)
{
    return card.multipleChoice
               ? card.choice.stem + QLatin1Char('\n') + card.choice.choices.join(QLatin1Char('\n'))
               : card.questionText;
}

// Every text of the card, each part on its own: in the stored form of a choice card a
// choice's letter is glued to its first word.
QString allText(const CardRow& card)
{
    const QString question = card.multipleChoice
                                 ? questionSide(card) + QLatin1Char('\n') + card.choice.explanation
                                 : card.questionText;
    return question + QLatin1Char('\n') + card.answerText;
}

void checkLetters(const GroupSource& group, QStringList& problems)
{
    // A std::map keyed by letter makes messages come out in letter order. A group with no choice
    // cards leaves it empty, so the division in the message is never reached with zero cards.
    std::map<QChar, int> correct;
    int cards = 0;
    for (const ChapterRow& chapter : group.chapters) {
        for (const CardRow& card : chapter.cards) {
            if (!card.multipleChoice) continue;
            ++cards;
            ++correct[card.choice.correct];
        }
    }
    for (const auto& [letter, count] : correct) {
        // The comparison uses whole numbers. 5 of 12 cards gives 500 > 480 and is reported as 41
        // %, while exactly 4 of 10 gives 400 > 400, false, so exactly 40 % passes.
        if (count * 100 > cards * 40)
            problems << QStringLiteral(
                            "letters: %1 is the correct choice in %2 of %3 multiple-choice cards (%4 %), "
                            "more than 40 %")
                            .arg(letter)
                            .arg(count)
                            .arg(cards)
                            .arg(count * 100 / cards);
    }
}

void checkCard(const CardRow& card, QStringList& problems)
{
    static const QRegularExpression picture(QStringLiteral("\\{\\{IMAGE\\s*\\d+\\s*\\}\\}"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Only the question side is searched, so a picture marker in the answer or explanation is not
    // counted.
    if (!card.figure && picture.match(questionSide(card)).hasMatch())
        problems << QStringLiteral("picture: %1 shows a picture with its question but is not marked figure")
                        .arg(cardPlace(card));

    static const QRegularExpression regulation(QStringLiteral("\\b(CFR|AIM|SERA|FCL|NCO|SFAR)\\b"));
    // Word boundaries keep names inside longer words from matching. Only the first name found is
    // quoted, giving at most one reference message per card.
    const auto named = regulation.match(allText(card));
    if (named.hasMatch() && card.reference.trimmed().isEmpty())
        problems << QStringLiteral("reference: %1 names %2 but has no @ref")
                        .arg(cardPlace(card), named.captured(1));

    // Words only, without markup, so that "<b>pedal</b>" counts as the word.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    static const QRegularExpression word(QStringLiteral("[%\\w-]+"));
    QStringList words;
    // Tags become a blank rather than nothing, so the words on either side of a tag stay apart.
    // The word pattern keeps '%' and '-', so "%MORE%" is one word.
    for (auto it = word.globalMatch(QString(allText(card)).replace(tag, QStringLiteral(" "))); it.hasNext();)
        words << it.next().captured(0);
    constexpr int kNear = 3;
    for (int i = 0; i < words.size(); ++i) {
        if (words.at(i) != QLatin1String("%MORE%") && words.at(i) != QLatin1String("%LESS%")) continue;
        // The window is three words on each side, clamped to the ends of the list, and the match
        // ignores case on the start of the word, so "Pedals" or "pitching" count. For "push %MORE%
        // left pedal", i is 1 and j runs 0 to 3, hitting "pedal". The break gives at most one
        // message per tag.
        for (int j = std::max(0, i - kNear); j <= std::min<int>(words.size() - 1, i + kNear); ++j) {
            const QString w = words.at(j).toLower();
            if (w.startsWith(QLatin1String("pedal")) || w.startsWith(QLatin1String("pitch"))) {
                problems << QStringLiteral(
                                "rotor: %1 tags \"%2\" next to \"%3\", which is the same for either rotor")
                                .arg(cardPlace(card), words.at(i), words.at(j));
                break;
            }
        }
    }
}

void checkTestSizes(const GroupSource& group, QStringList& problems)
{
    // A card listed under two tests counts for both, and cards in no test still add to the total.
    std::map<qint64, int> perTest;
    int cards = 0;
    for (const ChapterRow& chapter : group.chapters) {
        for (const CardRow& card : chapter.cards) {
            ++cards;
            for (qint64 test : card.tests)
                ++perTest[test];
        }
    }
    for (const TestRow& test : group.tests) {
        // A test no card belongs to gets 0 from operator[].
        const int count = perTest[test.id];
        // 19 of 20 cards gives 1900 > 1800 and is reported, while exactly 18 of 20 (90 %) is not.
        if (count * 100 > cards * 90)
            problems << QStringLiteral(
                            "test size: test %1 (%2) holds %3 of the group's %4 cards, more than 90 %")
                            .arg(test.id)
                            .arg(test.name)
                            .arg(count)
                            .arg(cards);
    }
}

} // namespace

QStringList ContentRuleProblems(const GroupSource& group)
{
    QStringList problems;
    checkLetters(group, problems);
    for (const ChapterRow& chapter : group.chapters) {
        for (const CardRow& card : chapter.cards)
            checkCard(card, problems);
    }
    checkTestSizes(group, problems);
    return problems;
}

} // namespace wn::pack
