// The content rules of the demo groups: small groups that break (or just keep) one rule
// each, then the demo sources themselves.
#include "support/test_environment.h"
#include "wingnote-pack/content_rules.h"
#include "wingnote-pack/source_reader.h"

#include <QRegularExpression>

#include <functional>
#include <set>

using wn::pack::CardRow;
using wn::pack::GroupSource;

namespace {

// Builds a plain card in tests 1 and 3 unless other tests are given; its place reuses the id as
// the line, so every card has its own location for a problem to name.
CardRow flashcard(qint64 id, const QString& question, const QString& answer, QList<qint64> tests = {1, 3})
{
    CardRow card;
    card.id = id;
    card.tests = std::move(tests);
    card.questionText = question;
    card.answerText = answer;
    card.place = {QStringLiteral("chapters/01-x.txt"), int(id)};
    return card;
}

CardRow choiceCard(qint64 id, QChar correct, const QStringList& choices = {"one", "two", "three", "four"},
                   const QString& stem = QStringLiteral("Which?"), const QString& explanation = QString())
{
    // The answer is the choice at the correct letter's offset from 'A', so 'C' with the default
    // list gives choices[2], "three"; a letter past the end of the list makes at() fail.
    CardRow card = flashcard(id, QString(), choices.at(correct.unicode() - u'A'));
    card.multipleChoice = true;
    card.choice = {stem, choices, correct, explanation};
    // The question text holds the encoded stem, choices, letter and explanation, so pictures and
    // references written in a choice or the explanation reach the rules through this text.
    card.questionText = wn::pack::EncodeMultipleChoice(card.choice);
    return card;
}

// Three tests, eight plain cards spread over them, and multiple-choice cards answered
// A, B, C, D: every rule kept.
GroupSource baseGroup()
{
    GroupSource g;
    g.tests = {{1, "FAA oral"}, {2, "Checkride"}, {3, "EASA oral"}};
    g.chapters.emplace_back();
    auto& cards = g.chapters.back().cards;
    // Odd ids go into tests 1 and 2, even ids into test 3, and the choice cards keep the default
    // {1, 3}; test 1 and test 3 then hold 8 of the 12 cards each, and test 2 holds 4, below the
    // size rule's limit.
    for (qint64 id = 1; id <= 8; ++id)
        cards.push_back(flashcard(id, QStringLiteral("Question %1").arg(id),
                                  QStringLiteral("Answer %1").arg(id),
                                  id % 2 ? QList<qint64>{1, 2} : QList<qint64>{3}));
    // Ids 20 to 23 are answered A, B, C and D, one card per letter, so no letter leans.
    for (int i = 0; i < 4; ++i)
        cards.push_back(choiceCard(20 + i, QChar(u'A' + i)));
    return g;
}

// Every card lives in the single chapter that baseGroup creates; front() needs that chapter to
// exist.
std::vector<CardRow>& cardsOf(GroupSource& g)
{
    return g.chapters.front().cards;
}

// The first cards in test 1 only, the others in test 3 only.
void putFirstIntoTestOne(GroupSource& g, int first)
{
    // With the 12 base cards, first = 10 puts 10 of 12 into test 1 and 2 into test 3, which
    // passes, while first = 11 gives 11 of 12 and fires "test size"; test 2 is left empty either
    // way.
    for (size_t i = 0; i < cardsOf(g).size(); ++i)
        cardsOf(g)[i].tests = {qint64(int(i) < first ? 1 : 3)};
}

// One table row: change is applied to a fresh base group, and fired is compared with the set of
// rule names read from the problems.
struct FixtureRow
{
    const char* name;
    std::function<void(GroupSource&)> change;
    std::set<QString> fired; // the rules that must report, by name
};

const std::vector<FixtureRow>& fixtureRows()
{
    // Built once and shared by rules_data, which reads the names, and rules, which looks rows up
    // by index, so an index from the data column always meets the same row.
    static const std::vector<FixtureRow> rows{
        {"all rules kept", [](GroupSource&) {}, {}},
        // correct letters
        {"letter A in 3 of 6",
         [](GroupSource& g) {
             // Two more A cards make A correct in 3 of 6 choice cards (50 %), which fires; the
             // next row's 2 of 5 (40 %) does not.
             cardsOf(g).push_back(choiceCard(30, 'A'));
             cardsOf(g).push_back(choiceCard(31, 'A'));
         },
         {"letters"}},
        {"letter A in 2 of 5 (40 %)", [](GroupSource& g) { cardsOf(g).push_back(choiceCard(30, 'A')); }, {}},
        // pictures
        {"picture with the question",
         [](GroupSource& g) { cardsOf(g)[0].questionText += "\n{{IMAGE3}}"; },
         {"picture"}},
        {"lower-case picture placeholder counts too",
         [](GroupSource& g) { cardsOf(g)[0].questionText += "{{image3}}"; },
         {"picture"}},
        {"picture with a figure question",
         [](GroupSource& g) {
             cardsOf(g)[0].questionText += "\n{{IMAGE3}}";
             // A placeholder in the question is allowed once the card is marked as a figure.
             cardsOf(g)[0].figure = true;
         },
         {}},
        {"picture with the answer", [](GroupSource& g) { cardsOf(g)[0].answerText += "\n{{IMAGE3}}"; }, {}},
        {"picture in a choice",
         [](GroupSource& g) {
             // Replacing the last card, id 23 with letter D, keeps the A, B, C, D spread, so only
             // the rule under test can fire.
             cardsOf(g).back() = choiceCard(23, 'D', {"a", "b {{IMAGE3}}", "c", "d"});
         },
         {"picture"}},
        {"picture in the explanation",
         [](GroupSource& g) {
             cardsOf(g).back() = choiceCard(23, 'D', {"a", "b", "c", "d"}, "Which?", "See {{IMAGE3}}");
         },
         {}},
        // references
        {"CFR without a reference",
         [](GroupSource& g) { cardsOf(g)[1].answerText = "14 CFR 91.3 makes the pilot in command"; },
         {"reference"}},
        {"CFR with a reference",
         [](GroupSource& g) {
             cardsOf(g)[1].answerText = "14 CFR 91.3 makes the pilot in command";
             cardsOf(g)[1].reference = "14 CFR 91.3(a)";
         },
         {}},
        {"SERA in a choice",
         [](GroupSource& g) {
             cardsOf(g).back() = choiceCard(23, 'D', {"a", "SERA.5001", "c", "d"});
         },
         {"reference"}},
        {"FCL in the explanation",
         [](GroupSource& g) {
             cardsOf(g).back() = choiceCard(23, 'D', {"a", "b", "c", "d"}, "Which?", "Part-FCL says so");
         },
         {"reference"}},
        {"AIM, NCO, SFAR in the question",
         [](GroupSource& g) {
             // Three cards each break the rule; the set of names still holds "reference" once.
             cardsOf(g)[2].questionText = "What does the AIM say?";
             cardsOf(g)[3].questionText = "NCO.GEN.105?";
             cardsOf(g)[4].questionText = "Who needs SFAR 73?";
         },
         {"reference"}},
        {"words that only contain the names",
         [](GroupSource& g) { cardsOf(g)[2].answerText = "aim for the SERAph; CFRs"; },
         {}},
        // rotor tags
        {"%MORE% before pedal",
         [](GroupSource& g) { cardsOf(g)[0].answerText = "Add %MORE% anti-torque <b>pedal</b>."; },
         {"rotor"}},
        {"%MORE% opening a choice",
         [](GroupSource& g) {
             // A direction tag opening a choice counts like one in an answer.
             cardsOf(g).back() = choiceCard(23, 'D', {"a", "%MORE% pedal", "c", "d"});
         },
         {"rotor"}},
        {"%LESS% after pitch",
         [](GroupSource& g) { cardsOf(g)[0].answerText = "The tail-rotor pitch gets %LESS%."; },
         {"rotor"}},
        {"%MORE% far from pedal",
         [](GroupSource& g) { cardsOf(g)[0].answerText = "%MORE% power, so a big yaw, then the pedal"; },
         {}},
        {"direction tags next to pedal",
         [](GroupSource& g) { cardsOf(g)[0].answerText = "Press the %LEFT% pedal: the nose yaws %RIGHT%."; },
         {}},
        // test sizes
        {"one test holds 10 of 12 cards", [](GroupSource& g) { putFirstIntoTestOne(g, 10); }, {}},
        {"one test holds 11 of 12 cards", [](GroupSource& g) { putFirstIntoTestOne(g, 11); }, {"test size"}},
        {"a group with one test",
         [](GroupSource& g) {
             // A lone test holding every card fires the size rule.
             g.tests = {{1, "Only"}};
             for (CardRow& card : cardsOf(g))
                 card.tests = {1};
         },
         {"test size"}},
    };
    return rows;
}

std::set<QString> ruleNames(const QStringList& problems)
{
    // The name is the text before the first colon; a problem with no colon counts whole, and
    // repeated names collapse into one entry.
    std::set<QString> names;
    for (const QString& p : problems)
        names.insert(p.section(QLatin1Char(':'), 0, 0));
    return names;
}

} // namespace

class ContentRulesTest : public QObject
{
    Q_OBJECT
private slots:
    void rules_data()
    {
        QTest::addColumn<int>("row");
        const auto& rows = fixtureRows();
        for (size_t i = 0; i < rows.size(); ++i)
            QTest::newRow(rows[i].name) << int(i);
    }
    void rules()
    {
        QFETCH(int, row);
        const FixtureRow& r = fixtureRows()[size_t(row)];
        GroupSource g = baseGroup();
        r.change(g);
        // Problems are checked as a set of names, so the count of problems per rule is not fixed
        // by this table.
        const QStringList problems = wn::pack::ContentRuleProblems(g);
        QVERIFY2(ruleNames(problems) == r.fired, qPrintable(problems.join('\n')));
        for (const QString& p : problems) {
            // The letters and test-size rules judge the group as a whole and name no card; every
            // other problem must carry a card's location.
            if (!p.startsWith("letters:") && !p.startsWith("test size:"))
                QVERIFY2(p.contains(QRegularExpression("chapters/01-x.txt:\\d+: card \\d+")), qPrintable(p));
        }
    }

    void demoGroups_data()
    {
        QTest::addColumn<QString>("folder");
        // The demo sources are read from the source tree, one folder per group.
        for (const char* name : {"trainer", "trainer-v2", "helicopter", "twin"})
            QTest::newRow(name) << wn::test::SourceDir() + "/data/" + name;
    }
    void demoGroups()
    {
        QFETCH(QString, folder);
        GroupSource g;
        QList<wn::pack::SourceError> errors;
        const bool read = wn::pack::ReadGroupSource(folder, g, errors);
        QStringList messages;
        for (const auto& e : errors)
            messages << e.toString();
        // On a read failure, the source errors are shown as the failure message.
        QVERIFY2(read, qPrintable(messages.join('\n')));
        const QStringList problems = wn::pack::ContentRuleProblems(g);
        // The real demo content must keep every rule; the message lists the count and each
        // problem.
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QString::number(problems.size()) + " problems:\n" + problems.join('\n')));
    }
};

WN_TEST_MAIN(ContentRulesTest)
#include "test_content_rules.moc"
