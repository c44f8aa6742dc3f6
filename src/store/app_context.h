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

} // namespace wn
