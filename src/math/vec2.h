// Two-component single-precision vector: screen and UI positions, stick input, 2D directions.
// Operations of one value are members (v.Length()); operations of several are static members
// named like the engine's (Vec2::Dot(a, b)).
#pragma once

#include <cmath>

#include "math/mathf.h"

namespace math {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 Zero() { return {0, 0}; }
    static constexpr Vec2 One() { return {1, 1}; }
    static constexpr Vec2 Up() { return {0, 1}; }
    static constexpr Vec2 Down() { return {0, -1}; }
    static constexpr Vec2 Right() { return {1, 0}; }
    static constexpr Vec2 Left() { return {-1, 0}; }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    float& operator[](int i) { return i == 0 ? x : y; }
    float operator[](int i) const { return i == 0 ? x : y; }

    constexpr float SqrLength() const { return x * x + y * y; }
    float Length() const { return std::sqrt(SqrLength()); }
    // Unit vector in the same direction; the zero vector when the length is below 1e-5.
    Vec2 Normalized() const {
        const float len = Length();
        return len > 1e-5f ? *this / len : Zero();
    }

    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static constexpr Vec2 Scale(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    // Moves current towards target by at most max_delta, landing exactly on it.
    static Vec2 MoveTowards(Vec2 current, Vec2 target, float max_delta) {
        const Vec2 d = target - current;
        const float sqr = d.SqrLength();
        if (sqr == 0 || (max_delta >= 0 && sqr <= max_delta * max_delta)) return target;
        return current + d / std::sqrt(sqr) * max_delta;
    }
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is (nearly) zero.
    static float Angle(Vec2 from, Vec2 to) {
        const float denom = std::sqrt(from.SqrLength() * to.SqrLength());
        if (denom < 1e-15f) return 0;
        return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
    }
    // Angle in degrees, positive when `to` is counter-clockwise from `from`.
    static float SignedAngle(Vec2 from, Vec2 to) {
        return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
    }
    // Rotated 90 degrees counter-clockwise.
    static constexpr Vec2 Perpendicular(Vec2 v) { return {-v.y, v.x}; }
    static constexpr Vec2 Reflect(Vec2 dir, Vec2 normal) { return dir - normal * (2 * Dot(normal, dir)); }
    static constexpr Vec2 Min(Vec2 a, Vec2 b) { return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y}; }
    static constexpr Vec2 Max(Vec2 a, Vec2 b) { return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y}; }
    static Vec2 ClampLength(Vec2 v, float max_length) {
        const float sqr = v.SqrLength();
        if (sqr <= max_length * max_length) return v;
        return v / std::sqrt(sqr) * max_length;
    }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
// Approximate: equal when the squared length of the difference is below 9.9999994e-11.
constexpr bool operator==(Vec2 a, Vec2 b) { return (a - b).SqrLength() < 9.9999994e-11f; }
constexpr bool operator!=(Vec2 a, Vec2 b) { return !(a == b); }

}  // namespace math
