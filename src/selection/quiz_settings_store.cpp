/*
 * Reads and writes the current group's quiz settings through the app's settings store, or reads
 * them from the session's parameters while a session is being resumed. GetUserSettings() turns the
 * stored text into a QuizSettings, falling back to defaults for anything missing or out of range,
 * and SaveUserSettings() writes the same fields back to the store. Chapter marks and the
 * helicopter rotor direction are kept under an application name built from the group code, so each
 * group code keeps its own.
 */
#include "selection/quiz_settings_store.h"

#include "content/group_codes.h"
#include "selection/selection_engine.h"
#include "selection/selection_log.h"
#include "store/app_context.h"
#include "util/text.h"

#include <cmath>

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");
const QString kQset = QStringLiteral("QSET");

QString chaptersApplication(const AppContext& context)
{
    // The key space for chapter marks and rotor direction follows the group code, not the group's
    // index.
    return kApp + QLatin1Char('-') + context.groups.catalog.CurrentGroupCode;
}

// The main-rotor direction belongs to the aircraft: kept with the chapter marks of the group
// code, so two helicopters of different builds each keep their own.
const QString kRotorKey = QStringLiteral("ROTOR");

bool currentGroupIsHelicopter(const AppContext& context)
{
    return isHelicopterCode(context.groups.catalog.CurrentGroupCode);
}

QString qset(const AppContext& context, const QString& key, const QString& defaultValue = QString())
{
    return context.settings.get(kApp, kQset, key, defaultValue);
}

QString testKey(const AppContext& context)
{
    // The stored test is keyed by the group's index in the catalog, one entry per group.
    return QStringLiteral("TEST") + QString::number(context.groups.catalog.CurrentGroupIndex);
}

// An option group's index from its stored text: a value above the highest index selects
// the first option, and so does a negative one, which cannot name an option at all.
int optionIndex(const QString& text, int highest)
{
    // Examples with highest 1: "1" gives 1, "1.4" rounds to 1, "1.6" is above 1 and gives 0, and
    // "-2" gives 0.
    const double value = LeadingNumber(text);
    if (value > highest)
        return 0;
    const long index = std::lround(value);
    return index < 0 ? 0 : int(index);
}

} // namespace

const QStringList& AnswerSecondsChoices()
{
    static const QStringList choices{QStringLiteral("2"),  QStringLiteral("5"),  QStringLiteral("10"),
                                     QStringLiteral("15"), QStringLiteral("20"), QStringLiteral("25"),
                                     QStringLiteral("30")};
    return choices;
}

QuizSettings GetUserSettings(AppContext& context, const std::vector<TestEntry>& tests)
{
    QuizSettings settings;
    QString test, checks, order, ask, answers, seconds, multipleChoice;
    // A resumed session takes every value from the session, with the search phrase cut to
    // kSearchPhraseMaxLength. It has no multiple-choice entry, so that one is read from empty
    // text.
    if (context.run.ResumingSession) {
        SessionStore& session = context.sessions;
        test = session.GetSessionParam(QStringLiteral("TestID"), QString());
        checks = session.GetSessionParam(QStringLiteral("chkWhich"), QString());
        order = session.GetSessionParam(QStringLiteral("optOrder"), QString());
        ask = session.GetSessionParam(QStringLiteral("optAsk"), QString());
        answers = session.GetSessionParam(QStringLiteral("optA"), QString());
        seconds = session.GetSessionParam(QStringLiteral("cboDuration"), QString());
        settings.strSearch =
            session.GetSessionParam(QStringLiteral("txtSearch"), QString()).left(kSearchPhraseMaxLength);
        if (currentGroupIsHelicopter(context))
            settings.RotorDirection =
                optionIndex(session.GetSessionParam(QStringLiteral("optRotorDirection"), QString()), 1);
    } else {
        test = qset(context, testKey(context));
        checks = qset(context, QStringLiteral("WHICH"));
        order = qset(context, QStringLiteral("ORDER"));
        ask = qset(context, QStringLiteral("ASK"));
        answers = qset(context, QStringLiteral("ANSWERS"));
        // The defaults "0" and "5" apply only when the key is absent from the store.
        multipleChoice = qset(context, QStringLiteral("MC"), QStringLiteral("0"));
        seconds = qset(context, QStringLiteral("SECONDS"), QStringLiteral("5"));
        if (currentGroupIsHelicopter(context))
            settings.RotorDirection =
                optionIndex(context.settings.get(chaptersApplication(context), kQset, kRotorKey), 1);
    }

    if (!tests.empty()) {
        // The group's first test is the fallback, and the stored id replaces it only when a test
        // with that id exists. A stored id that matches no test is logged.
        settings.TestID = tests.front().TestID;
        settings.TestName = tests.front().TestName.trimmed();
        const int wanted = LeadingInt(test);
        for (const TestEntry& entry : tests) {
            if (entry.TestID == wanted) {
                settings.TestID = entry.TestID;
                settings.TestName = entry.TestName.trimmed();
                break;
            }
        }
        if (!test.isEmpty() && settings.TestID != wanted)
            qCInfo(lcSelection, "the stored test \"%s\" is not in the group; test %lld is used",
                   qUtf8Printable(test.left(40)), static_cast<long long>(settings.TestID));
    }

    // Four flags, each 0 or 1, stored as a comma list. Missing entries keep their default and any
    // other value falls back to it, so "0,1,7" gives 0, 1, 1, 0.
    const std::array<int, 4> defaults{1, 1, 1, 0};
    settings.DifficultyChecks = defaults;
    if (!checks.isEmpty()) {
        const QStringList parts = checks.split(QLatin1Char(','));
        for (int i = 0; i < 4; ++i) {
            if (i >= parts.size())
                continue;
            const int value = LeadingInt(parts[i]);
            settings.DifficultyChecks[std::size_t(i)] = (value == 0 || value == 1) ? value : defaults[std::size_t(i)];
        }
    }

    settings.AskMode = optionIndex(ask, 1);
    settings.OrderMode = optionIndex(order, 2);
    settings.MultipleChoiceMode = optionIndex(multipleChoice, 1);
    // The question pool is always reset to 0, whatever was stored.
    settings.QuestionPool = 0;
    settings.AnswerMode = optionIndex(answers, 2);

    // The stored time must equal one of the choices, ignoring case. Anything else uses 5 and, when
    // something was stored, logs a warning: "12" becomes 5.
    settings.AnswerSeconds = QStringLiteral("5");
    for (const QString& choice : AnswerSecondsChoices()) {
        if (choice.compare(seconds, Qt::CaseInsensitive) == 0) {
            settings.AnswerSeconds = choice;
            break;
        }
    }
    if (!seconds.isEmpty() && settings.AnswerSeconds.compare(seconds, Qt::CaseInsensitive) != 0)
        qCWarning(lcSelection, "the stored answer time \"%s\" is not one of the choices; %s seconds are used",
                  qUtf8Printable(seconds.left(40)), qUtf8Printable(settings.AnswerSeconds));
    return settings;
}

void SaveUserSettings(AppContext& context, const QuizSettings& settings)
{
    // Writes go to the settings store, never to a session. The search phrase is not saved, and
    // IMPORTANT is always stored as 0.
    const auto put = [&context](const QString& key, const QString& value) {
        context.settings.put(kApp, kQset, key, value);
    };
    put(testKey(context), QString::number(settings.TestID));
    QStringList checks;
    for (int value : settings.DifficultyChecks)
        checks << QString::number(value);
    put(QStringLiteral("WHICH"), checks.join(QLatin1Char(',')));
    put(QStringLiteral("ORDER"), QString::number(settings.OrderMode));
    put(QStringLiteral("IMPORTANT"), QStringLiteral("0"));
    put(QStringLiteral("MC"), QString::number(settings.MultipleChoiceMode));
    put(QStringLiteral("ASK"), QString::number(settings.AskMode));
    put(QStringLiteral("ANSWERS"), QString::number(settings.AnswerMode));
    put(QStringLiteral("SECONDS"), settings.AnswerSeconds);
    // The rotor direction is saved only for helicopter codes, in the group-code application beside
    // the chapter marks.
    if (currentGroupIsHelicopter(context))
        context.settings.put(chaptersApplication(context), kQset, kRotorKey,
                             QString::number(settings.RotorDirection));
}

void SaveCheckBoxSettings(AppContext& context, const std::vector<ChapterEntry>& chapters)
{
    const QString application = chaptersApplication(context);
    // Writes one key per chapter id, set to YES or NO.
    for (const ChapterEntry& chapter : chapters)
        context.settings.put(application, QStringLiteral("Chapters"),
                             QStringLiteral("Chapter") + QString::number(chapter.ChapterID),
                             chapter.Checked ? QStringLiteral("YES") : QStringLiteral("NO"));
}

bool StoredChapterMark(const AppContext& context, qint64 chapterId)
{
    // A chapter with no stored mark counts as marked.
    return context.settings.get(chaptersApplication(context), QStringLiteral("Chapters"),
                                QStringLiteral("Chapter") + QString::number(chapterId),
                                QStringLiteral("YES")) == QLatin1String("YES");
}

} // namespace wn
