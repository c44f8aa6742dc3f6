#pragma once
#include <QString>

namespace wn {

// True when the text holds one of the rotor-direction tags (%LEFT%, %CLOCKWISE%, ...), exact
// case. The tags are never replaced; they only call for the rotor-direction note.
bool HasRotorWords(const QString& text);

} // namespace wn
