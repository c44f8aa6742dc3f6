#pragma once

namespace wn {

// Connects the lower screens to the higher ones (see shell/screen_hooks.h).
void WireScreens();

} // namespace wn
