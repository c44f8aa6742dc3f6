#pragma once
#include "wingnote-pack/group_source.h"

#include <QString>

namespace wn::pack {

enum class OutputKind {
    GroupFile,      // protected test-group file, as installed in WingnoteData
    UpdateDatabase, // unprotected "Updates.mdb" with tblDeleted
};

// Writes the group into a new file at path, replacing an existing one only when the new
// file is complete. False with error on failure; nothing is left behind then.
bool WriteGroup(const GroupSource& group, OutputKind kind, const QString& path, QString* error);

// A new, empty saved-session database.
bool WriteEmptyUserData(const QString& path, QString* error);

// The file name a group is installed under: its name with characters unsafe in file
// names replaced, plus ".dat".
QString GroupFileName(const QString& groupName);

} // namespace wn::pack
