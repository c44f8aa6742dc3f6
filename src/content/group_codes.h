#pragma once
#include <QString>

namespace wn {


// One of the five helicopter group codes; exact, case-sensitive.
bool isHelicopterCode(const QString& code);

} // namespace wn
