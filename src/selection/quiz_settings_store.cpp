#include "selection/quiz_settings_store.h"

#include "content/group_codes.h"
#include "selection/selection_engine.h"
#include "selection/selection_log.h"
#include "store/run_state.h"
#include "store/session_store.h"
#include "util/settings_store.h"
#include "util/text.h"

#include <cmath>

namespace wn {

namespace {

const QString kApp = QStringLiteral("Wingnote");
const QString kQset = QStringLiteral("QSET");

QString chaptersApplication()
{
    return kApp + QLatin1Char('-') + runState().catalog.CurrentGroupCode;
}

// The main-rotor direction belongs to the aircraft: kept with the chapter marks of the group
// code, so two helicopters of different builds each keep their own.
const QString kRotorKey = QStringLiteral("ROTOR");

bool currentGroupIsHelicopter()
{
    return isHelicopterCode(runState().catalog.CurrentGroupCode);
}

QString qset(const QString& key, const QString& defaultValue = QString())
{
    return settingsStore().get(kApp, kQset, key, defaultValue);
}

QString testKey()
{
    return QStringLiteral("TEST") + QString::number(runState().catalog.CurrentGroupIndex);
}

// An option group's index from its stored text: a value above the highest index selects
// the first option, and so does a negative one, which cannot name an option at all.
int optionIndex(const QString& text, int highest)
{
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

QuizSettings GetUserSettings(const std::vector<TestEntry>& tests)
{
    QuizSettings settings;
    QString test, checks, order, ask, answers, seconds, multipleChoice;
    if (runState().ResumingSession) {
        SessionStore& session = sessionStore();
        test = session.GetSessionParam(QStringLiteral("TestID"), QString());
        checks = session.GetSessionParam(QStringLiteral("chkWhich"), QString());
        order = session.GetSessionParam(QStringLiteral("optOrder"), QString());
        ask = session.GetSessionParam(QStringLiteral("optAsk"), QString());
        answers = session.GetSessionParam(QStringLiteral("optA"), QString());
        seconds = session.GetSessionParam(QStringLiteral("cboDuration"), QString());
        settings.strSearch =
            session.GetSessionParam(QStringLiteral("txtSearch"), QString()).left(kSearchPhraseMaxLength);
        if (currentGroupIsHelicopter())
            settings.RotorDirection =
                optionIndex(session.GetSessionParam(QStringLiteral("optRotorDirection"), QString()), 1);
    } else {
        test = qset(testKey());
        checks = qset(QStringLiteral("WHICH"));
        order = qset(QStringLiteral("ORDER"));
        ask = qset(QStringLiteral("ASK"));
        answers = qset(QStringLiteral("ANSWERS"));
        multipleChoice = qset(QStringLiteral("MC"), QStringLiteral("0"));
        seconds = qset(QStringLiteral("SECONDS"), QStringLiteral("5"));
        if (currentGroupIsHelicopter())
            settings.RotorDirection = optionIndex(settingsStore().get(chaptersApplication(), kQset, kRotorKey), 1);
    }

    if (!tests.empty()) {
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
    settings.QuestionPool = 0;
    settings.AnswerMode = optionIndex(answers, 2);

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

void SaveUserSettings(const QuizSettings& settings)
{
    const auto put = [](const QString& key, const QString& value) { settingsStore().put(kApp, kQset, key, value); };
    put(testKey(), QString::number(settings.TestID));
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
    if (currentGroupIsHelicopter())
        settingsStore().put(chaptersApplication(), kQset, kRotorKey, QString::number(settings.RotorDirection));
}

void SaveCheckBoxSettings(const std::vector<ChapterEntry>& chapters)
{
    const QString application = chaptersApplication();
    for (const ChapterEntry& chapter : chapters)
        settingsStore().put(application, QStringLiteral("Chapters"), QStringLiteral("Chapter") + QString::number(chapter.ChapterID),
                           chapter.Checked ? QStringLiteral("YES") : QStringLiteral("NO"));
}

bool StoredChapterMark(qint64 chapterId)
{
    return settingsStore().get(chaptersApplication(), QStringLiteral("Chapters"),
                              QStringLiteral("Chapter") + QString::number(chapterId), QStringLiteral("YES")) ==
           QLatin1String("YES");
}

} // namespace wn
