#pragma once
#include "util/result.h"

#include <QString>

#include <utility>
#include <vector>

namespace wn {

class QuizEngine;
class SessionStore;
struct AircraftIdentity;

using SessionParams = std::vector<std::pair<QString, QString>>;

// The saved-session parameters of the run on screen, in the order they are stored.
// Multi-valued parameters ("Chapters", "RandomNumber") are joined with "|".
// air: the aircraft the session travels with.
SessionParams QuizSessionParams(const QuizEngine& engine, const QString& groupId, bool helicopterGroup,
                                const AircraftIdentity& air);

// Stores the parameters as the one saved session, all or nothing. Fails (with a message
// for the user) when the session database could not take them; the previous session is
// then left as it was.
Status SaveQuizSession(SessionStore& store, const SessionParams& params);

} // namespace wn
