#pragma once
#include <QDateTime>
#include <QString>

namespace wn {

// "month/day/year [h:m:s] [AM|PM]", read the same on every machine whatever its locale.
// Returns an invalid QDateTime when no valid date can be formed.
QDateTime ParseReleaseDate(const QString& text);

} // namespace wn
