#pragma once

namespace wn {

struct Folders;
class GroupFiles;
class SettingsStore;

// What the update operations and the updates screen work on, handed in by whoever opens
// them: the program's folders, its settings, and the group files (the catalog with the
// current group and its aircraft identity, which the screen changes when it selects a group).
struct UpdateContext
{
    const Folders& folders;
    SettingsStore& settings;
    GroupFiles& groups;
};

} // namespace wn
