/*
 * Reads a named text constant from the current group's file; with several matching rows, the
 * group's own row wins over the shared GroupID 0 one.
 */
#include "content/text_constants.h"

#include "content/content_log.h"
#include "store/group_files.h"

namespace wn {

QString GetTextConst(const GroupFiles& groups, const QString& name)
{
    const GroupReadConnection db = groups.readConnection();
    if (!db)
        return {};
    // NOCASE: the group files were authored for an engine that compares text without case.
    Statement query(*db, QStringLiteral("SELECT ConstValue FROM textconst "
                                        "WHERE ConstName = ? COLLATE NOCASE AND GroupID IN (0, ?) "
                                        "ORDER BY GroupID DESC, ID DESC LIMIT 1"));
    // With a positive current group, GroupID DESC puts its row before GroupID 0; among duplicates,
    // the highest ID wins.
    query.bind(1, name).bind(2, groups.currentGroupId());
    if (!query.next()) {
        // No matching row is silent; only a failed query is logged.
        if (query.failed())
            qCWarning(lcContent, "GetTextConst(%s): %s", qUtf8Printable(name), qUtf8Printable(query.error()));
        return {};
    }
    // A NULL value gives "", the same as no row.
    return query.isNull(0) ? QString() : query.text(0);
}

} // namespace wn
