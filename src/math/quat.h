// Unit quaternion for rotations (x, y, z imaginary, w real).
//
// Conventions of the left-handed world (+x right, +y up, +z forward): a positive angle about an
// axis turns clockwise as seen from the axis tip looking back at the origin (the left-hand rule),
// so AngleAxis(90, Up) turns Forward into Right and AngleAxis(90, Right) turns Forward into Down.
// Euler angles are degrees (pitch x, yaw y, roll z) applied z first, then x, then y:
// Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
#pragma once

#include <cmath>

#include "math/mathf.h"
#include "math/vec3.h"

namespace math {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }

    // Hamilton product: applies o first, then this.
    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    constexpr Quat& operator*=(Quat o) { return *this = *this * o; }

    // Rotates a vector.
    constexpr Vec3 operator*(Vec3 v) const {
        // t = 2 * cross(q.xyz, v); v' = v + w * t + cross(q.xyz, t)
        const float tx = 2 * (y * v.z - z * v.y);
        const float ty = 2 * (z * v.x - x * v.z);
        const float tz = 2 * (x * v.y - y * v.x);
        return {v.x + w * tx + (y * tz - z * ty),
                v.y + w * ty + (z * tx - x * tz),
                v.z + w * tz + (x * ty - y * tx)};
    }

    // Rotation from Euler angles in degrees, applied z, then x, then y.
    static Quat Euler(float x_deg, float y_deg, float z_deg);
    static Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Euler angles (degrees) that Euler() maps back to this rotation, each in [0, 360).
    // At gimbal lock (x = +-90) the roll is folded into the yaw and z reads 0.
    Vec3 EulerAngles() const;

    // Rotation by angle_deg degrees about axis (any length; a zero axis gives Identity).
    static Quat AngleAxis(float angle_deg, Vec3 axis);
    // Angle in degrees [0, 360] and unit axis of this rotation; Identity gives 0 about Right.
    void ToAngleAxis(float& angle_deg, Vec3& axis) const;

    // Rotation whose forward (+z) points along `forward` and whose up is as close to `up` as
    // possible. Identity for a zero forward; when forward is parallel to up, the shortest
    // rotation from Forward to forward.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    // Shortest rotation turning direction `from` into direction `to` (any lengths).
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // Rotation whose local axes are the given orthonormal right, up and forward vectors.
    static Quat FromAxes(Vec3 right, Vec3 up, Vec3 forward);

    // The opposite rotation (conjugate; exact for unit quaternions).
    static constexpr Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }
    constexpr Quat Inverse() const { return Inverse(*this); }
    static constexpr float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Unit length copy; Identity when the length is (nearly) zero.
    Quat Normalized() const {
        const float len = std::sqrt(Dot(*this, *this));
        if (len < 1e-5f) return Identity();
        return {x / len, y / len, z / len, w / len};
    }

    // Angle in degrees [0, 180] between two rotations; 0 when they are equal (see ==).
    static float Angle(Quat a, Quat b);
    // Spherical interpolation along the shorter arc; Slerp clamps t to [0,1].
    static Quat SlerpUnclamped(Quat a, Quat b, float t);
    static Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }
    // Normalised linear interpolation along the shorter arc: cheaper, uneven speed.
    static Quat LerpUnclamped(Quat a, Quat b, float t);
    static Quat Lerp(Quat a, Quat b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
    // Turns from towards to by at most max_degrees, landing exactly on to (negative moves away).
    static Quat RotateTowards(Quat from, Quat to, float max_degrees);
};

// Approximate: two quaternions are equal when they describe the same rotation within about
// 0.16 degrees, |Dot(a, b)| > 1 - 1e-6. Both q and -q are the same rotation, hence the |.|.
inline bool operator==(Quat a, Quat b) { return std::fabs(Quat::Dot(a, b)) > 1.0f - 1e-6f; }
inline bool operator!=(Quat a, Quat b) { return !(a == b); }

}  // namespace math
