#pragma once
#include "store/group_files.h"
#include "store/run_state.h"
#include "store/session_store.h"
#include "util/folders.h"
#include "util/settings_store.h"

namespace wn {

// Everything one run of the program shares: its folders, its settings and saved session,
// its group files and its flags. The program makes one (src/app) and hands it, or the parts
// they need, to the screens and engines; a test makes its own.
struct AppContext
{
    explicit AppContext(const QString& settingsFolder = SettingsStore::DefaultFolder());
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Folders folders;
    SettingsStore settings;
    SessionStore sessions;
    GroupFiles groups;
    RunState run;
};

// Transitional, for src/update only: the update screens still reach the run's context
// through these until they take it in their constructors. The program (or a test of the
// updates) registers its context; nothing else may call them.
void SetTransitionalContext(AppContext* context);
AppContext& transitionalContext();
inline Folders& folders() { return transitionalContext().folders; }
inline SettingsStore& settingsStore() { return transitionalContext().settings; }
inline SessionStore& sessionStore() { return transitionalContext().sessions; }
inline AircraftIdentity& aircraft() { return transitionalContext().groups.aircraft; }
struct TransitionalRunState
{
    TestGroupTable& catalog;
};
inline TransitionalRunState runState() { return {transitionalContext().groups.catalog}; }

} // namespace wn
