// gtest helpers that compare math values component-wise with a tolerance, printing both sides.
#pragma once

#include <cmath>
#include <ostream>

#include <gtest/gtest.h>

#include "math/mat4.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace math {

// These stand in namespace math because gtest finds PrintTo through the namespace of the
// argument's type. Elsewhere they would be ignored and failures would print raw bytes.
inline void PrintTo(Vec2 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(Vec3 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline void PrintTo(Vec4 v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")"; }
inline void PrintTo(Quat q, std::ostream* os) { *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")"; }

}  // namespace math

// The tolerance applies to each component and includes its limit. A NaN in either vector fails,
// since its comparisons are false.
inline ::testing::AssertionResult Near(math::Vec3 a, math::Vec3 b, float tol = 1e-4f) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                         << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q alike), within about tol_deg degrees.
inline ::testing::AssertionResult SameRotation(math::Quat a, math::Quat b, float tol_deg = 0.01f) {
    // The dot product of two unit quaternions is the cosine of half the angle between them, hence
    // the factor 2. The absolute value makes q and -q equal, and the cap at 1 keeps rounding from
    // pushing acos outside its domain, where it returns NaN.
    const float angle = 2 * std::acos(std::fmin(1.0f, std::fabs(math::Quat::Dot(a.Normalized(), b.Normalized())))) *
                        math::kRad2Deg;
    if (angle <= tol_deg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ", " << b.w << "): " << angle
                                         << " degrees apart";
}

inline ::testing::AssertionResult NearMat(const math::Mat4& a, const math::Mat4& b, float tol = 1e-4f) {
    // Stops at the first differing element. The index is column-major, so 12 to 14 are the
    // translation. A tolerance of 0 asks for equal values.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
    return ::testing::AssertionSuccess();
}
