/*
 * Pins down the quaternion conventions by expected values: angles in degrees, left-handed axes,
 * Euler turns applied z, x, then y, and read-back angles kept in [0, 360). Results are checked by
 * turning known vectors or by building the same rotation a second way, because q and its negation
 * stand for one rotation and raw components need not match. Degenerate input such as a zero axis,
 * direction or quaternion must give identity. The tests share no state, so they can run in any
 * order.
 */
#include "math/quat.h"

#include <gtest/gtest.h>

#include "expect_math.h"

namespace {

using namespace math;

TEST(Quat, EulerReadBackTable) {
    struct Case { Vec3 in; Vec3 read_back; };
    const Case kCases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{30, 45, 60}, {30, 45, 60}},
        {{10, 370, 0}, {10, 10, 0}},
        {{360, -360, 720}, {0, 0, 0}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{100, 0, 0}, {80, 180, 180}},    // pitch past vertical reads back as the equivalent
        {{0, 180, 0}, {0, 180, 0}},
        {{90, 30, 0}, {90, 30, 0}},       // gimbal lock, nothing to fold
        {{90, 30, 20}, {90, 10, 0}},      // gimbal lock: roll folds into yaw (y - z)
        {{-90, 30, 20}, {270, 50, 0}},    // and at -90 as y + z
    };
    for (const Case& c : kCases) {
        const Quat q = Quat::Euler(c.in);
        const Vec3 e = q.EulerAngles();
        EXPECT_TRUE(Near(e, c.read_back, 2e-3f)) << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")";
        // The angles may differ from the input but must rebuild the same rotation: (100, 0, 0)
        // comes back as (80, 180, 180).
        EXPECT_TRUE(SameRotation(Quat::Euler(e), q));
        for (int i = 0; i < 3; ++i) {
            // The range is half open. The upper bound needs its own check because adding 360 to a
            // tiny negative float can round to exactly 360.
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(Quat, EulerAppliesZThenXThenY) {
    // Each pair of checks tells one order from its reverse.
    EXPECT_TRUE(Near(Quat::Euler(0, 90, 90) * Vec3::Up(), Vec3::Forward()));   // z before y
    // The x turn leaves right alone, then y takes it to back. With y first, right would go to back
    // and x would then lift it to up.
    EXPECT_TRUE(Near(Quat::Euler(90, 90, 0) * Vec3::Right(), Vec3::Back()));   // x before y
    EXPECT_TRUE(Near(Quat::Euler(90, 0, 90) * Vec3::Up(), Vec3::Left()));      // z before x
    // In a product the rightmost factor acts first, so z stands last here.
    EXPECT_TRUE(SameRotation(Quat::Euler(20, 30, 40), Quat::AngleAxis(30, Vec3::Up()) *
                                                          Quat::AngleAxis(20, Vec3::Right()) *
                                                          Quat::AngleAxis(40, Vec3::Forward())));
}

TEST(Quat, PositiveAnglesTurnClockwiseAlongTheAxis) {
    EXPECT_TRUE(Near(Quat::AngleAxis(90, Vec3::Up()) * Vec3::Forward(), Vec3::Right()));
    EXPECT_TRUE(Near(Quat::AngleAxis(90, Vec3::Right()) * Vec3::Forward(), Vec3::Down()));
    EXPECT_TRUE(Near(Quat::AngleAxis(90, Vec3::Forward()) * Vec3::Up(), Vec3::Left()));
    EXPECT_TRUE(Near(Quat::Euler(0, 90, 0) * Vec3::Forward(), Vec3::Right()));
    // A zero axis gives no direction to turn about, so the 45 degrees are dropped.
    EXPECT_TRUE(Quat::AngleAxis(45, Vec3::Zero()) == Quat::Identity());
}

TEST(Quat, AngleAxisRoundTrip) {
    float angle = -1;
    Vec3 axis;
    Quat::AngleAxis(70, Vec3(1, 2, 3)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70, 1e-3);
    EXPECT_TRUE(Near(axis, Vec3(1, 2, 3).Normalized()));
    // Both outputs still hold the 70-degree result, so these checks also prove that identity
    // overwrites them. It has no axis of its own and reports right by convention.
    Quat::Identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0);
    EXPECT_TRUE(Near(axis, Vec3::Right()));
}

TEST(Quat, LookRotation) {
    EXPECT_TRUE(Quat::LookRotation(Vec3::Forward()) == Quat::Identity());
    EXPECT_TRUE(Quat::LookRotation(Vec3::Zero()) == Quat::Identity());
    const Quat right = Quat::LookRotation(Vec3::Right());
    EXPECT_TRUE(Near(right * Vec3::Forward(), Vec3::Right()));
    EXPECT_TRUE(Near(right * Vec3::Up(), Vec3::Up()));
    EXPECT_TRUE(SameRotation(right, Quat::Euler(0, 90, 0)));
    // Zero-roll rotations are recovered from their forward alone.
    const Quat yaw_pitch = Quat::Euler(30, 140, 0);
    // The factor 5 shows that the length of forward doesn't matter.
    EXPECT_TRUE(SameRotation(Quat::LookRotation(yaw_pitch * Vec3::Forward() * 5), yaw_pitch));
    // Up is made perpendicular to forward, staying on the side of the requested up.
    const Vec3 dir(1, 2, 3), up(0, 0.5f, -1);
    // The dot product of dir and up is 1 - 3 = -2, so they aren't perpendicular and up has to be
    // corrected.
    const Quat q = Quat::LookRotation(dir, up);
    EXPECT_TRUE(Near(q * Vec3::Forward(), dir.Normalized()));
    EXPECT_NEAR(Vec3::Dot(q * Vec3::Up(), dir), 0, 1e-5);
    // Right must be perpendicular to the requested up as well as to forward. That fixes the roll
    // except for a half turn, which the sign check on up then settles.
    EXPECT_NEAR(Vec3::Dot(q * Vec3::Right(), up), 0, 1e-5);
    EXPECT_GT(Vec3::Dot(q * Vec3::Up(), up), 0);
    // Looking straight along up still points forward the right way.
    EXPECT_TRUE(Near(Quat::LookRotation(Vec3::Up()) * Vec3::Forward(), Vec3::Up()));
    // With forward parallel to up the roll is undetermined, so only the forward direction is
    // checked.
    EXPECT_TRUE(Near(Quat::LookRotation(Vec3::Down() * 2) * Vec3::Forward(), Vec3::Down()));
}

TEST(Quat, FromToRotationTable) {
    // Includes equal and exactly opposite pairs, where the cross product is zero and can't supply
    // a turning axis.
    struct Case { Vec3 from, to; };
    const Case kCases[] = {
        {{0, 0, 1}, {1, 0, 0}},   {{0, 0, 1}, {0, 0, 1}},  {{0, 0, 1}, {0, 0, -3}},
        {{1, 0, 0}, {-1, 0, 0}},  {{0, 1, 0}, {0, -1, 0}}, {{1, 2, 3}, {-4, 5, 0.5f}},
    };
    for (const Case& c : kCases) {
        const Quat q = Quat::FromToRotation(c.from, c.to);
        EXPECT_NEAR(Quat::Dot(q, q), 1, 1e-5);
        // Lengths are ignored, so (0, 0, -3) is compared as (0, 0, -1).
        EXPECT_TRUE(Near(q * c.from.Normalized(), c.to.Normalized()))
            << "(" << c.from.x << ", " << c.from.y << ", " << c.from.z << ")";
    }
    EXPECT_TRUE(Quat::FromToRotation(Vec3::Zero(), Vec3::Up()) == Quat::Identity());
}

TEST(Quat, SlerpEndpointsClampAndShortestArc) {
    const Quat a = Quat::Euler(10, 20, 30), b = Quat::Euler(-40, 100, 5);
    EXPECT_TRUE(Quat::Slerp(a, b, 0) == a);
    EXPECT_TRUE(Quat::Slerp(a, b, 1) == b);
    EXPECT_TRUE(Quat::Slerp(a, b, 2) == b);
    EXPECT_TRUE(Quat::Slerp(a, b, -1) == a);
    EXPECT_TRUE(Quat::Lerp(a, b, 1) == b);
    // Slerp turns at a constant rate, so a quarter of the way covers a quarter of the angle.
    EXPECT_NEAR(Quat::Angle(a, Quat::Slerp(a, b, 0.25f)), Quat::Angle(a, b) * 0.25f, 1e-2);

    const Quat yaw90 = Quat::AngleAxis(90, Vec3::Up());
    EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), yaw90, 0.5f), Quat::AngleAxis(45, Vec3::Up())));
    EXPECT_TRUE(SameRotation(Quat::SlerpUnclamped(Quat::Identity(), yaw90, 2), Quat::AngleAxis(180, Vec3::Up())));
    // -b is the same rotation: the half-way point must not take the long way round.
    const Quat neg(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w);
    // The dot product with identity is about -0.707. Without a sign flip the half-way point would
    // be a turn of -135 degrees about up instead of 45.
    EXPECT_TRUE(SameRotation(Quat::Slerp(Quat::Identity(), neg, 0.5f), Quat::AngleAxis(45, Vec3::Up())));
    // At one half, a normalized linear blend gives the same rotation as slerp by symmetry. Other
    // fractions would differ slightly.
    EXPECT_TRUE(SameRotation(Quat::Lerp(Quat::Identity(), neg, 0.5f), Quat::AngleAxis(45, Vec3::Up())));
    // Nearly equal rotations take the linear path and stay unit length.
    const Quat close = Quat::AngleAxis(0.01f, Vec3::Up());
    const Quat mid = Quat::Slerp(Quat::Identity(), close, 0.5f);
    EXPECT_NEAR(Quat::Dot(mid, mid), 1, 1e-6);
}

TEST(Quat, AngleRotateTowardsAndInverse) {
    const Quat yaw90 = Quat::AngleAxis(90, Vec3::Up());
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), yaw90), 90, 1e-3);
    // A turn of 270 degrees is 90 the other way, and Angle reports the shorter one.
    EXPECT_NEAR(Quat::Angle(Quat::Identity(), Quat::AngleAxis(270, Vec3::Up())), 90, 1e-3);
    EXPECT_NEAR(Quat::Angle(Quat::RotateTowards(Quat::Identity(), yaw90, 30), Quat::Identity()), 30, 1e-2);
    // A step of 100 exceeds the 90 degrees left, so it stops at the target.
    EXPECT_TRUE(Quat::RotateTowards(Quat::Identity(), yaw90, 100) == yaw90);
    const Quat q = Quat::Euler(12, 34, 56);
    EXPECT_TRUE(q * Quat::Inverse(q) == Quat::Identity());
    EXPECT_TRUE(Near(q.Inverse() * (q * Vec3(1, 2, 3)), Vec3(1, 2, 3)));
    EXPECT_TRUE(Quat(0, 0, 0, 0).Normalized() == Quat::Identity());
}

TEST(Quat, EqualityMeansSameRotationWithinATinyAngle) {
    const Quat q = Quat::Euler(10, 20, 30);
    EXPECT_TRUE(q == Quat(-q.x, -q.y, -q.z, -q.w));
    // Turns of 0.1 and 0.5 degrees give dot products about 3.8e-7 and 9.5e-6 below 1, and the
    // equality cutoff has to fall between them. Checks elsewhere that use == therefore accept
    // small rounding differences.
    EXPECT_TRUE(q == Quat::AngleAxis(0.1f, Vec3::Up()) * q);
    EXPECT_FALSE(q == Quat::AngleAxis(0.5f, Vec3::Up()) * q);
    EXPECT_TRUE(q != Quat::Identity());
}

}  // namespace
