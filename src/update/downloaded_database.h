#pragma once
#include "util/result.h"

#include <QString>

namespace wn {

// Checks a database that came from the server before any statement of ours touches it:
// it opens (with the fixed password when isProtected), passes the engine's quick check,
// holds only tables and indexes (no views or triggers whose code would run in our
// statements), and its tblSettings names groupId as its GroupID (groupId <= 0: not
// checked). An update database's tblDeleted may only name tables of our schema with
// whole-number ids. The error gives the reason otherwise; the file itself is not changed.
Status CheckDownloadedDatabase(const QString& path, bool isProtected, qint64 groupId);

} // namespace wn
