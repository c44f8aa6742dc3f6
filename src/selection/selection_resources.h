#pragma once

namespace wn {

// Registers the pictures of the settings screen (a static library's resources are not
// registered on their own).
void EnsureSelectionResources();

} // namespace wn
