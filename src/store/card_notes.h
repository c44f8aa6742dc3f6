#pragma once
#include "util/result.h"

#include <QString>

namespace wn {

// The user's own notes on cards, in the saved-session database (UserData.dat) and not in
// the group file, so that updates and merges of a group never touch them. Keyed by group
// and card; the table is made on the first write, and files without it read as "no notes".

// The note on the card, "" when it has none.
Result<QString> ReadCardNote(const QString& userDataPath, qint64 groupId, qint64 cardId);
// Stores the note; an empty (or blank) note removes it. One committed transaction.
Status WriteCardNote(const QString& userDataPath, qint64 groupId, qint64 cardId, const QString& note);

} // namespace wn
