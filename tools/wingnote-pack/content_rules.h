#pragma once
#include "wingnote-pack/group_source.h"

#include <QString>
#include <QStringList>

namespace wn::pack {

// The rules a demo group's content keeps beyond what the source format itself requires.
// Each problem starts with the rule's name and a colon:
//   "letters:"    one letter is the correct choice in more than 40 % of the group's
//                 multiple-choice cards
//   "picture:"    a picture on the question side of a card not marked `figure`
//   "reference:"  a card naming CFR, AIM, SERA, FCL, NCO or SFAR without an @ref
//   "rotor:"      %MORE% or %LESS% within a few words of "pedal" or "pitch", words that
//                 mean the same for either rotor direction
//   "test size:"  a test holding more than 90 % of the group's cards
QStringList ContentRuleProblems(const GroupSource& group);

} // namespace wn::pack
