#pragma once
#include "wingnote-pack/group_source.h"
#include "wingnote-pack/group_writer.h"

namespace wn::pack {

// What an update from release `old` to release `now` of the same group must carry: the
// chapters, cards, tests, pictures and glossary terms that are new or differ (a card also
// when its place in the chapter moved), and the deleted rows. Constants and the groups
// list are small and always go whole; constants missing from `now` are deleted by id.
RowSelection DiffSources(const GroupSource& old, const GroupSource& now);

} // namespace wn::pack
