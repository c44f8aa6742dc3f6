#pragma once
#include <QString>

#include <utility>
#include <vector>

namespace wn {

class QuizEngine;
class SessionStore;

using SessionParams = std::vector<std::pair<QString, QString>>;

// The saved-session parameters of the run on screen, in the order they are stored.
// Multi-valued parameters ("Chapters", "RandomNumber") are joined with "|".
SessionParams QuizSessionParams(const QuizEngine& engine, const QString& groupId, bool helicopterGroup);

// Stores the parameters as the one saved session, all or nothing. False (with a message
// for the user) when the session database could not take them; the previous session is
// then left as it was.
bool SaveQuizSession(SessionStore& store, const SessionParams& params, QString* error);

} // namespace wn
