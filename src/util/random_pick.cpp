/*
 * Keeps one generator for the program, seeded on first use, and uses it to draw and remove random
 * entries from index lists.
 */
#include "util/random_pick.h"

#include <cassert>

namespace wn {

std::mt19937& RandomGenerator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

int PopRandom(std::vector<int>& list)
{
    assert(list.size() >= 2);
    // The range starts at 1, so index 0 is never drawn. With two elements only index 1 can come
    // out.
    std::uniform_int_distribution<std::size_t> pick(1, list.size() - 1);
    const std::size_t position = pick(RandomGenerator());
    const int value = list[position];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
    return value;
}

} // namespace wn
