#pragma once
#include <QString>

namespace wn {

class GroupFiles;

// The named text of the current group, its own row winning over the common one (GroupID 0);
// "" when there is none or the group's file cannot be read.
QString GetTextConst(const GroupFiles& groups, const QString& name);

} // namespace wn
