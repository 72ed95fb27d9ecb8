// Half-precision (IEEE 754 binary16) floats, as GL's GL_HALF_FLOAT attributes read them: for
// compact vertex data whose values need no more than 11 significant bits.
#pragma once

#include <cstdint>

namespace math {

// Rounds to the nearest half (ties to even); too large becomes infinity, NaN stays NaN.
std::uint16_t FloatToHalf(float value);
// Exact: every half is a float.
float HalfToFloat(std::uint16_t half);

}  // namespace math
