#pragma once
#include "store/database.h"

#include <QString>

namespace wn {

// The GroupID of the catalog's current row as a number (0 when no group is current).
int CurrentGroupId();

// A connection of its own to the current group's file, or null (quietly) when there is no
// current file or it does not open: callers then fall back to their empty result.
DatabasePtr OpenCurrentGroupDatabase();

} // namespace wn
