#pragma once
#include "wingnote-pack/group_source.h"

#include <QString>

#include <set>
#include <vector>

namespace wn::pack {

enum class OutputKind {
    GroupFile,      // protected test-group file, as installed in WingnoteData
    UpdateDatabase, // unprotected "Updates.mdb" with tblDeleted
};

// The rows an update database holds when it is built against an earlier release: only
// these (by id) are written; settings, groups and text constants are always written whole.
struct RowSelection
{
    std::set<qint64> chapters;
    std::set<qint64> cards; // with their test links and glossary links
    std::set<qint64> tests;
    std::set<qint64> images;
    std::set<qint64> terms;
    std::vector<DeletedRow> deleted; // replaces the source's own [deleted] list
};

// Writes the group into a new file at path, replacing an existing one only when the new
// file is complete. False with error on failure; nothing is left behind then. With a
// selection (update databases only) just the selected rows are written.
bool WriteGroup(const GroupSource& group, OutputKind kind, const QString& path, QString* error,
                const RowSelection* selection = nullptr);

// A new, empty saved-session database.
bool WriteEmptyUserData(const QString& path, QString* error);

// The file name a group is installed under: its name with characters unsafe in file
// names replaced, plus ".dat".
QString GroupFileName(const QString& groupName);

} // namespace wn::pack
