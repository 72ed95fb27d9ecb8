// Three-component single-precision vector. The world is left-handed: +x right, +y up, +z forward.
// Operations of one value are members (v.Length()); operations of several are static members
// named like the engine's (Vec3::Dot(a, b)).
#pragma once

#include <cmath>

#include "math/mathf.h"
#include "math/vec2.h"

namespace math {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    // Drops z.
    constexpr explicit operator Vec2() const { return {x, y}; }

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    float Length() const { return std::sqrt(SqrLength()); }
    // Unit vector in the same direction; the zero vector when the length is below 1e-5.
    Vec3 Normalized() const {
        const float len = Length();
        return len > 1e-5f ? *this / len : Zero();
    }

    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Cross(Right, Up) == Forward in this left-handed world.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    // Moves current towards target by at most max_delta, landing exactly on it.
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float max_delta) {
        const Vec3 d = target - current;
        const float sqr = d.SqrLength();
        if (sqr == 0 || (max_delta >= 0 && sqr <= max_delta * max_delta)) return target;
        return current + d / std::sqrt(sqr) * max_delta;
    }
    // Unsigned angle in degrees, [0, 180]; 0 when either vector is (nearly) zero.
    static float Angle(Vec3 from, Vec3 to) {
        const float denom = std::sqrt(from.SqrLength() * to.SqrLength());
        if (denom < 1e-15f) return 0;
        return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
    }
    // Angle in degrees, positive when turning from `from` to `to` is a positive rotation about
    // `axis` (as in Quat::AngleAxis): SignedAngle(Forward, Right, Up) == 90.
    static float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
        return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
    }
    // Component of v along on_normal (any length); zero for a zero normal.
    static constexpr Vec3 Project(Vec3 v, Vec3 on_normal) {
        const float sqr = Dot(on_normal, on_normal);
        if (sqr < kEpsilon) return Zero();
        return on_normal * (Dot(v, on_normal) / sqr);
    }
    static constexpr Vec3 ProjectOnPlane(Vec3 v, Vec3 plane_normal) { return v - Project(v, plane_normal); }
    // Mirrors dir off the plane with the given unit normal.
    static constexpr Vec3 Reflect(Vec3 dir, Vec3 normal) { return dir - normal * (2 * Dot(normal, dir)); }
    static constexpr Vec3 Min(Vec3 a, Vec3 b) {
        return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
    }
    static constexpr Vec3 Max(Vec3 a, Vec3 b) {
        return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
    }
    static Vec3 ClampLength(Vec3 v, float max_length) {
        const float sqr = v.SqrLength();
        if (sqr <= max_length * max_length) return v;
        return v / std::sqrt(sqr) * max_length;
    }
    // Critically damped spring towards target (see math::SmoothDamp); the speed is capped as a
    // vector length.
    static Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& current_velocity, float smooth_time,
                           float max_speed, float delta_time);
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
// Approximate: equal when the squared length of the difference is below 9.9999994e-11.
constexpr bool operator==(Vec3 a, Vec3 b) { return (a - b).SqrLength() < 9.9999994e-11f; }
constexpr bool operator!=(Vec3 a, Vec3 b) { return !(a == b); }

}  // namespace math
