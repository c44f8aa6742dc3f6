#pragma once
#include <QDateTime>
#include <QString>

namespace wn {

// "month/day/year [h:m:s] [AM|PM]", read the same on every machine whatever its locale.
// Returns an invalid QDateTime when no valid date can be formed.
QDateTime ParseReleaseDate(const QString& text);

// True for a date a publisher can have given a release; an invalid or older one stands for
// "no release date", in the catalog and in the update merge alike.
bool IsReleaseDate(const QDateTime& moment);

} // namespace wn
