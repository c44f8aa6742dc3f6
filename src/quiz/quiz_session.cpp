#include "quiz/quiz_session.h"

#include "store/group_files.h"
#include "quiz/quiz_engine.h"
#include "quiz/quiz_log.h"
#include "store/session_store.h"

#include <QStringList>

namespace wn {

SessionParams QuizSessionParams(const QuizEngine& engine, const QString& groupId, bool helicopterGroup,
                                const AircraftIdentity& air)
{
    const QuizHandOver& run = engine.handOver();
    const QuizSettings& settings = run.Settings;
    const QuizRun& state = engine.state();

    QStringList chapters;
    for (const qint64 id : run.CheckedChapterIds)
        chapters << QString::number(id);
    QStringList checks;
    for (const int check : settings.DifficultyChecks)
        checks << QString::number(check);

    SessionParams params{
        {QStringLiteral("GroupID"), groupId},
        {QStringLiteral("AirID"), QString::number(air.AirID)},
        {QStringLiteral("AirType"), QString::number(air.AirType)},
        {QStringLiteral("AirName"), air.AirName},
        {QStringLiteral("TestID"), QString::number(settings.TestID)},
        {QStringLiteral("Chapters"), chapters.join(QLatin1Char('|'))},
        {QStringLiteral("chkWhich"), checks.join(QLatin1Char(','))},
        {QStringLiteral("optAsk"), QString::number(settings.AskMode)},
        {QStringLiteral("optOrder"), QString::number(settings.OrderMode)},
        {QStringLiteral("optA"), QString::number(settings.AnswerMode)},
        {QStringLiteral("cboDuration"), settings.AnswerSeconds},
        {QStringLiteral("optImportant"), QStringLiteral("0")},
        {QStringLiteral("txtSearch"), settings.strSearch},
    };
    if (helicopterGroup)
        params.emplace_back(QStringLiteral("optRotorDirection"), QString::number(settings.RotorDirection));
    params.emplace_back(QStringLiteral("QuestionID"), QString::number(engine.currentRow().QuestionID));
    params.emplace_back(QStringLiteral("QASetting"), state.QASetting);
    params.emplace_back(QStringLiteral("FontSize"), QString::number(state.FontOffset));
    if (settings.OrderMode == 0) {
        QStringList order;
        for (int p = 1; p <= state.CardCount; ++p)
            order << QString::number(run.RandomOrder[size_t(p)]);
        params.emplace_back(QStringLiteral("RandomNumber"), order.join(QLatin1Char('|')));
    }
    return params;
}

Status SaveQuizSession(SessionStore& store, const SessionParams& params)
{
    const auto failed = [&](const QString& why) {
        qCWarning(lcQuiz, "%s: %s", qUtf8Printable(store.path()), qUtf8Printable(why));
        return Fail(why);
    };
    if (!store.OpenSessionForWrite()) {
        store.CloseSession();
        return failed(QStringLiteral("The saved-session file could not be opened for writing."));
    }
    for (const auto& [name, value] : params)
        store.PutSessionParam(name, value);
    if (!store.CloseSession())
        return failed(QStringLiteral("The session could not be stored completely."));
    qCInfo(lcQuiz, "session saved in %s", qUtf8Printable(store.path()));
    return {};
}

} // namespace wn
