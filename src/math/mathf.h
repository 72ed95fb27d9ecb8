// Scalar helpers of the game's math: constants, clamping, interpolation, angle wrapping,
// rounding. All single precision; angles in degrees unless a name says otherwise.
#pragma once

#include <cmath>

namespace math {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The smallest positive (denormal) float. Only used as a floor in Approximately.
inline constexpr float kEpsilon = 1.401298e-45f;
inline constexpr float kInfinity = HUGE_VALF;

// True when a and b differ by less than a millionth of the larger magnitude (or by a few
// denormal steps near zero).
inline bool Approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, kEpsilon * 8);
}

constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// Interpolates from a to b; Lerp clamps t to [0,1], LerpUnclamped extrapolates.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// The t in [0,1] at which Lerp(a, b, t) == v; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }

// Moves current towards target by at most max_delta (a negative max_delta moves away).
constexpr float MoveTowards(float current, float target, float max_delta) {
    const float d = target - current;
    if ((d < 0 ? -d : d) <= max_delta) return target;
    return current + (d < 0 ? -max_delta : max_delta);
}

// Wraps t into [0, length]. Works for negative t.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// Bounces t back and forth between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2);
    return length - std::fabs(t - length);
}

// Shortest signed difference from current to target, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// Lerp for angles: takes the short way round; t clamped.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// MoveTowards for angles: takes the short way round and lands exactly on target.
inline float MoveTowardsAngle(float current, float target, float max_delta) {
    const float d = DeltaAngle(current, target);
    if (-max_delta < d && d < max_delta) return target;
    return MoveTowards(current, current + d, max_delta);
}

// Hermite ease between from and to; t clamped.
constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Critically damped spring towards target: call once per frame with the same velocity
// variable. smooth_time is roughly the time to reach the target; max_speed caps the speed.
// Never overshoots the target.
float SmoothDamp(float current, float target, float& current_velocity, float smooth_time,
                 float max_speed, float delta_time);
inline float SmoothDamp(float current, float target, float& current_velocity, float smooth_time,
                        float delta_time) {
    return SmoothDamp(current, target, current_velocity, smooth_time, kInfinity, delta_time);
}

// 1 for positive values and zero (either sign), -1 for negative.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2),
// whatever the current floating-point rounding mode.
float RoundHalfEven(float v);
// Engine name for RoundHalfEven.
inline float Round(float v) { return RoundHalfEven(v); }

// Float to int conversions saturate at the int range; NaN gives 0.
int SaturateToInt(float v);
inline int RoundToInt(float v) { return SaturateToInt(RoundHalfEven(v)); }
inline int FloorToInt(float v) { return SaturateToInt(std::floor(v)); }
inline int CeilToInt(float v) { return SaturateToInt(std::ceil(v)); }

constexpr bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
// Smallest power of two >= v (1 for v <= 1).
int NextPowerOfTwo(int v);

}  // namespace math
