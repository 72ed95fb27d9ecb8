/*
 * Checks the two-, three- and four-component vectors against hand-computed values, with most
 * weight on tolerances and degenerate input. Equality accepts small differences, so exact zeros
 * are tested through the squared length instead. Zero vectors must give plain results, such as a
 * zero angle or projection, rather than NaN. The last test is the only one that carries values
 * from step to step, feeding position and velocity back into the damping.
 */
#include "math/vec2.h"
#include "math/vec3.h"
#include "math/vec4.h"

#include <gtest/gtest.h>

#include "expect_math.h"

namespace {

using namespace math;

TEST(Vec, EqualityUsesSquaredDistanceThreshold) {
    // 9e-6^2 = 8.1e-11 is below 9.9999994e-11; 1.1e-5^2 = 1.21e-10 is not.
    EXPECT_TRUE(Vec3(1, 2, 3) == Vec3(1 + 9e-6f, 2, 3));
    EXPECT_TRUE(Vec3(1, 2, 3) != Vec3(1 + 1.1e-5f, 2, 3));
    EXPECT_TRUE(Vec3(0, 0, 0) == Vec3(5e-6f, 5e-6f, 5e-6f));   // 7.5e-11
    // Each component alone would pass with 3.6e-11. The cutoff applies to the sum of the three
    // squares.
    EXPECT_FALSE(Vec3(0, 0, 0) == Vec3(6e-6f, 6e-6f, 6e-6f));  // 1.08e-10
    EXPECT_TRUE(Vec2(0, 0) == Vec2(9e-6f, 0));
    EXPECT_FALSE(Vec2(0, 0) == Vec2(0, 1.1e-5f));
    EXPECT_TRUE(Vec4(0, 0, 0, 0) == Vec4(0, 0, 0, 9e-6f));
    EXPECT_FALSE(Vec4(0, 0, 0, 0) == Vec4(0, 0, 0, 1.1e-5f));
}

TEST(Vec, NormalizedCutsOffBelowOneHundredThousandth) {
    struct Case { float length; bool zero; };
    // A length of exactly 1e-5 still counts as zero, so the cutoff itself belongs to the zero
    // side.
    const Case kCases[] = {{0, true}, {9e-6f, true}, {1e-5f, true}, {2e-5f, false}, {1e-3f, false}, {500, false}};
    for (const Case& c : kCases) {
        const Vec3 n3 = Vec3(0, c.length, 0).Normalized();
        const Vec2 n2 = Vec2(c.length, 0).Normalized();
        const Vec4 n4 = Vec4(0, 0, 0, c.length).Normalized();
        if (c.zero) {
            // Comparing with == would accept a leftover vector 9e-6 long, so the squared length
            // must be exactly 0.
            EXPECT_EQ(n3.SqrLength(), 0.0f) << c.length;
            EXPECT_EQ(n2.SqrLength(), 0.0f) << c.length;
            EXPECT_EQ(n4.SqrLength(), 0.0f) << c.length;
        } else {
            EXPECT_TRUE(Near(n3, Vec3::Up(), 1e-6f)) << c.length;
            EXPECT_NEAR(n2.x, 1, 1e-6f);
            EXPECT_NEAR(n4.w, 1, 1e-6f);
        }
    }
}

TEST(Vec, LeftHandedAxesAndAngles) {
    EXPECT_TRUE(Vec3::Cross(Vec3::Right(), Vec3::Up()) == Vec3::Forward());
    EXPECT_TRUE(Vec3::Cross(Vec3::Forward(), Vec3::Right()) == Vec3::Up());
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::Right(), Vec3::Forward()), 90);
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::Right(), Vec3::Left() * 3), 180);
    // A zero vector has no direction, and its angle is defined as 0.
    EXPECT_FLOAT_EQ(Vec3::Angle(Vec3::Zero(), Vec3::Up()), 0);
    // Turning from forward to right about up is the positive (clockwise from above) direction.
    EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::Forward(), Vec3::Right(), Vec3::Up()), 90);
    EXPECT_FLOAT_EQ(Vec3::SignedAngle(Vec3::Forward(), Vec3::Left(), Vec3::Up()), -90);
    // In 2D the positive direction is counterclockwise, from right to up.
    EXPECT_FLOAT_EQ(Vec2::SignedAngle(Vec2::Right(), Vec2::Up()), 90);
    EXPECT_FLOAT_EQ(Vec2::Angle(Vec2::Right(), Vec2(1, 1)), 45);
}

TEST(Vec, InterpolationAndStepping) {
    const Vec3 a(0, 0, 0), b(10, 0, 0);
    EXPECT_TRUE(Vec3::Lerp(a, b, 2) == b);
    EXPECT_TRUE(Vec3::Lerp(a, b, -1) == a);
    // Twice the way from 0 to 10 runs on to 20.
    EXPECT_TRUE(Vec3::LerpUnclamped(a, b, 2) == Vec3(20, 0, 0));
    EXPECT_TRUE(Vec3::MoveTowards(a, b, 3) == Vec3(3, 0, 0));
    EXPECT_TRUE(Vec3::MoveTowards(a, b, 30) == b);
    // The distance is zero here, so there is no direction to step in and the point stays put.
    EXPECT_TRUE(Vec3::MoveTowards(b, b, 1) == b);
    EXPECT_TRUE(Vec2::MoveTowards(Vec2(0, 0), Vec2(0, 4), 1) == Vec2(0, 1));
    // The length is 5, so a limit of 2.5 halves each component.
    EXPECT_TRUE(Vec3::ClampLength(Vec3(3, 4, 0), 2.5f) == Vec3(1.5f, 2, 0));
    EXPECT_TRUE(Vec3::ClampLength(Vec3(3, 4, 0), 10) == Vec3(3, 4, 0));
    EXPECT_FLOAT_EQ(Vec3::Distance(Vec3(1, 1, 1), Vec3(1, 4, 5)), 5);
}

TEST(Vec, ProjectionAndReflection) {
    const Vec3 v(3, 4, 5);
    // The axis need not be unit length: 8 / 4 = 2, times (0, 2, 0), gives (0, 4, 0).
    EXPECT_TRUE(Vec3::Project(v, Vec3(0, 2, 0)) == Vec3(0, 4, 0));
    EXPECT_TRUE(Vec3::Project(v, Vec3::Zero()) == Vec3::Zero());
    EXPECT_TRUE(Vec3::ProjectOnPlane(v, Vec3::Up()) == Vec3(3, 0, 5));
    // The dot product with the normal is -1, so twice the normal is added.
    EXPECT_TRUE(Vec3::Reflect(Vec3(1, -1, 0), Vec3::Up()) == Vec3(1, 1, 0));
    EXPECT_TRUE(Vec2::Reflect(Vec2(1, -1), Vec2::Up()) == Vec2(1, 1));
    EXPECT_TRUE(Vec3::Scale(v, Vec3(2, 0, -1)) == Vec3(6, 0, -5));
    EXPECT_TRUE(Vec3::Min(v, Vec3(4, 0, 9)) == Vec3(3, 0, 5));
    EXPECT_TRUE(Vec3::Max(v, Vec3(4, 0, 9)) == Vec3(4, 4, 9));
}

TEST(Vec, SmoothDampReachesTargetWithoutPassingIt) {
    // SmoothDamp reads and updates the velocity, so it must be kept between frames.
    Vec3 pos(0, 0, 0), vel;
    const Vec3 target(3, 0, 4);
    for (int frame = 0; frame < 300; ++frame) {
        pos = Vec3::SmoothDamp(pos, target, vel, 0.2f, kInfinity, 1.0f / 60);
        // The target is 5 units from the start, so a projection onto its direction above 5 would
        // mean overshooting.
        ASSERT_LE(Vec3::Dot(pos, target.Normalized()), 5.0f + 1e-4f);
    }
    // 300 frames at 1/60 s are 5 seconds, 25 times the smoothing time.
    EXPECT_TRUE(Near(pos, target, 1e-3f));
}

}  // namespace
