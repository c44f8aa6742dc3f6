#pragma once

namespace wn {

// Registers the quiz pictures; a static library's resources are not registered by themselves.
void EnsureQuizResources();

} // namespace wn
