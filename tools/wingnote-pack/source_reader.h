#pragma once
#include "wingnote-pack/group_source.h"

#include <QList>
#include <QString>

namespace wn::pack {

// Reads and checks a group source folder. Returns false with every problem found (each
// with file and line) when the source cannot be packed.
bool ReadGroupSource(const QString& folder, GroupSource& out, QList<SourceError>& errors);

} // namespace wn::pack
