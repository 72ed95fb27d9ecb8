/*
 * Holds the scalar helpers that need more than a line: a stateful spring whose velocity the caller
 * keeps between calls, and rounding, saturating and power-of-two helpers that depend only on their
 * argument.
 */
#include "math/mathf.h"

#include <climits>

namespace math {

float SmoothDamp(float current, float target, float& current_velocity, float smooth_time,
                 float max_speed, float delta_time) {
    // Critically damped spring with a cheap Taylor approximation of exp(-omega * dt).
    smooth_time = std::fmax(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * delta_time;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float original_target = target;
    const float max_change = max_speed * smooth_time;
    const float change = Clamp(current - target, -max_change, max_change);
    // Capping the distance caps the speed; the real goal stays in original_target for the
    // overshoot test below.
    target = current - change;
    const float temp = (current_velocity + omega * change) * delta_time;
    current_velocity = (current_velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Equal sides mean the step reached or passed the goal, so it snaps there and drops the
    // velocity that would carry it past next time.
    if ((original_target - current > 0.0f) == (output > original_target)) {
        output = original_target;
        current_velocity = 0.0f;
    }
    return output;
}

float RoundHalfEven(float v) {
    if (!std::isfinite(v)) return v;
    const float lower = std::floor(v);
    const float diff = v - lower;  // exact for floats
    if (diff < 0.5f) return lower;
    if (diff > 0.5f) return lower + 1.0f;
    // A tie: 2.5 has lower 2, even, and stays 2; -2.5 has lower -3, odd, and becomes -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int SaturateToInt(float v) {
    if (std::isnan(v)) return 0;
    // 2^31 is exactly representable; anything at or above it does not fit.
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}

int NextPowerOfTwo(int v) {
    if (v <= 1) return 1;
    if (v > (1 << 30)) return 1 << 30;  // the largest int power of two
    // Subtracting 1 first keeps exact powers: 8 becomes 7 and returns 8, while 9 becomes 8, fills
    // to 15 and returns 16.
    unsigned u = static_cast<unsigned>(v) - 1;
    u |= u >> 1; u |= u >> 2; u |= u >> 4; u |= u >> 8; u |= u >> 16;
    return static_cast<int>(u + 1);
}

}  // namespace math
