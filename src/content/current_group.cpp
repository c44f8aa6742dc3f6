/*
 * Reads the current group's ID and opens its database file through the run state's catalog.
 */
#include "content/current_group.h"

#include "content/content_log.h"

#include "store/database_ops.h"
#include "store/run_state.h"
#include "util/files.h"
#include "util/text.h"

namespace wn {

int CurrentGroupId()
{
    // The stored GroupID is text, read as its leading number.
    return LeadingInt(runState().catalog.current().GroupID);
}

DatabasePtr OpenCurrentGroupDatabase()
{
    const QString path = runState().catalog.current().DatabasePath;
    // Having no current group returns null quietly; a set path whose file is missing is logged.
    if (path.isEmpty())
        return nullptr;
    if (!FileExists(path)) {
        qCWarning(lcContent, "the current group file %s is missing", qUtf8Printable(path));
        return nullptr;
    }
    return OpenProtected(path);
}

} // namespace wn
