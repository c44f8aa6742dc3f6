#pragma once
// The one place where a formula's double result becomes the 32-bit value the screen keeps.
// Anything that is not a number or does not fit turns into 0, which is how every formula
// reports an impossible input.
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>

namespace wn::e6b {

inline bool Representable(double v)
{
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

inline float Single(double v)
{
    return Representable(v) ? static_cast<float>(v) : 0.0f;
}

// All elements or none: a list with one broken element is all zeros.
template <std::size_t N>
std::array<float, N> Singles(const std::array<double, N>& values)
{
    std::array<float, N> result{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!Representable(values[i]))
            return {};
        result[i] = static_cast<float>(values[i]);
    }
    return result;
}

} // namespace wn::e6b
