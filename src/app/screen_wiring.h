#pragma once

namespace wn {

struct AppContext;

// Connects the lower screens to the higher ones (see shell/screen_hooks.h); every screen
// opened through the hooks works on context.
void WireScreens(AppContext& context);

} // namespace wn
