#pragma once

namespace wn {

// Registers the calculators' pictures. Needed because the library is static: nothing
// else would keep its resource object in the program.
void EnsureCalcResources();

} // namespace wn
