#pragma once
#include <random>
#include <vector>

namespace wn {

// The one random generator of the program, seeded once from the system's entropy:
// reseeding from the clock before every draw repeats orders within one clock tick.
std::mt19937& RandomGenerator();

// Removes and returns a uniformly chosen element from positions 1..last (position 0 is a
// placeholder that is never picked). The list must hold at least two elements.
int PopRandom(std::vector<int>& list);

} // namespace wn
