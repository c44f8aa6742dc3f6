#pragma once

namespace wn {

// The shell's pictures live in a static library: register them before first use.
void EnsureShellResources();

} // namespace wn
