// Four-component single-precision vector: homogeneous points, shader parameters, matrix columns.
#pragma once

#include <cmath>

#include "math/mathf.h"
#include "math/vec3.h"

namespace math {

// The operators work component by component, and w counts like the other three in length, dot
// product and comparison. A point with w = 1 is therefore longer than its Vec3 part: (3, 4, 0, 1)
// has squared length 26, not 25.
struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr explicit Vec4(Vec3 v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}
    // Drops w (no perspective divide).
    constexpr explicit operator Vec3() const { return {x, y, z}; }

    static constexpr Vec4 Zero() { return {0, 0, 0, 0}; }
    static constexpr Vec4 One() { return {1, 1, 1, 1}; }

    constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vec4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    constexpr Vec4& operator+=(Vec4 o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vec4& operator-=(Vec4 o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
    // Indices 0, 1 and 2 give x, y and z; whatever else is passed, negative numbers included,
    // gives w.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    constexpr float SqrLength() const { return x * x + y * y + z * z + w * w; }
    float Length() const { return std::sqrt(SqrLength()); }
    // Unit vector in the same direction; the zero vector when the length is below 1e-5.
    Vec4 Normalized() const {
        const float len = Length();
        // Written as a greater-than test so that a NaN length fails it too and yields Zero.
        return len > 1e-5f ? *this / len : Zero();
    }

    static constexpr float Dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static constexpr Vec4 Scale(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static float Distance(Vec4 a, Vec4 b) { return (a - b).Length(); }
    // Extrapolates outside [0, 1]: t = 2 gives a point as far beyond b as b is from a. Lerp clamps
    // t first.
    static constexpr Vec4 LerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }
    static constexpr Vec4 Lerp(Vec4 a, Vec4 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    static Vec4 MoveTowards(Vec4 current, Vec4 target, float max_delta) {
        const Vec4 d = target - current;
        const float sqr = d.SqrLength();
        // Comparing squares puts off the square root until it is needed, and the zero test keeps
        // the division below from 0 / 0. A negative max_delta skips the landing test and moves
        // away from target.
        if (sqr == 0 || (max_delta >= 0 && sqr <= max_delta * max_delta)) return target;
        // From the origin to (3, 4, 0, 0) with max_delta 2: 25 > 4, so the unit direction (0.6,
        // 0.8, 0, 0) times 2 gives (1.2, 1.6, 0, 0).
        return current + d / std::sqrt(sqr) * max_delta;
    }
    static constexpr Vec4 Project(Vec4 v, Vec4 on_normal) {
        const float sqr = Dot(on_normal, on_normal);
        // on_normal may have any length because the result is divided by its square; this guard
        // keeps that divisor away from zero.
        if (sqr < kEpsilon) return Zero();
        return on_normal * (Dot(v, on_normal) / sqr);
    }
    static constexpr Vec4 Min(Vec4 a, Vec4 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z, a.w < b.w ? a.w : b.w};
    }
    static constexpr Vec4 Max(Vec4 a, Vec4 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z, a.w > b.w ? a.w : b.w};
    }
};

constexpr Vec4 operator*(float s, Vec4 v) { return v * s; }
// Approximate: equal when the squared length of the difference is below 9.9999994e-11.
constexpr bool operator==(Vec4 a, Vec4 b) { return (a - b).SqrLength() < 9.9999994e-11f; }
constexpr bool operator!=(Vec4 a, Vec4 b) { return !(a == b); }

}  // namespace math
