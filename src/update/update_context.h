#pragma once

namespace wn {

struct AircraftIdentity;
struct Folders;
class SettingsStore;
class TestGroupTable;

// What the update operations and the updates screen work on, handed in by whoever opens
// them: the program's folders, its settings, the catalog of groups with the current one,
// and the aircraft identity the screen sets when it makes a group current.
struct UpdateContext
{
    const Folders& folders;
    SettingsStore& settings;
    TestGroupTable& catalog;
    AircraftIdentity& aircraft;
};

} // namespace wn
