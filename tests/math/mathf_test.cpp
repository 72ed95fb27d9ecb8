/*
 * Checks the scalar helpers: rounding and conversion to int, approximate equality, angles,
 * interpolation and damped motion. Most cases sit on an edge, such as ties, limits of int,
 * zero-width ranges and half turns, where a simpler formula would give another answer. The damping
 * test differs in that it runs many frames and carries the velocity from one to the next.
 */
#include "math/mathf.h"

#include <climits>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace math;

TEST(Mathf, RoundHalfEvenTable) {
    struct Case { float in; float rounded; int as_int; };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The floats next to 2.5 on
    // either side are no ties and round normally. 8388607.5 is the largest float that still has a
    // fraction.
    const Case kCases[] = {
        {2.5f, 2, 2},      {-2.5f, -2, -2},  {3.5f, 4, 4},     {-3.5f, -4, -4},
        {0.5f, 0, 0},      {1.5f, 2, 2},     {-0.5f, 0, 0},    {2.4999998f, 2, 2},
        {2.5000002f, 3, 3}, {-1.2f, -1, -1}, {7.0f, 7, 7},     {8388607.5f, 8388608, 8388608},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.rounded) << c.in;
        EXPECT_EQ(RoundToInt(c.in), c.as_int) << c.in;
    }
}

TEST(Mathf, IntConversionsFloorCeilAndSaturate) {
    EXPECT_EQ(FloorToInt(-0.5f), -1);
    EXPECT_EQ(CeilToInt(-0.5f), 0);
    EXPECT_EQ(FloorToInt(2.99f), 2);
    EXPECT_EQ(CeilToInt(2.01f), 3);
    // A plain cast of a float outside the range of int is undefined, so the helpers stop at the
    // limits and turn NaN into 0.
    EXPECT_EQ(RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(RoundToInt(-3e9f), INT_MIN);
    EXPECT_EQ(RoundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(FloorToInt(std::numeric_limits<float>::infinity()), INT_MAX);
}

TEST(Mathf, ApproximatelyScalesWithMagnitude) {
    struct Case { float a, b; bool equal; };
    // The tolerance grows with the values: a gap of 0.5 is equal at 1e6, while 0.00001 is too much
    // at 1. Near zero only a tiny floor remains.
    const Case kCases[] = {
        {1.0f, 1.0f + 1e-7f, true},  {1.0f, 1.00001f, false},  {1e6f, 1e6f + 0.5f, true},
        {1e6f, 1e6f + 2.0f, false},  {0.0f, 1.401298e-45f, true}, {0.0f, 1e-40f, false},
        {-1.0f, 1.0f, false},        {0.0f, -0.0f, true},
    };
    for (const Case& c : kCases) EXPECT_EQ(Approximately(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(Mathf, AngleWrapping) {
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    // A half turn could go either way and is reported as +180.
    EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(DeltaAngle(0, 540), 180);
    EXPECT_FLOAT_EQ(DeltaAngle(720, -90), -90);
    // The result is not wrapped: 350 + 20 * 0.5 = 360.
    EXPECT_FLOAT_EQ(LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 50), 10);  // lands on the target, not 370
    EXPECT_FLOAT_EQ(Repeat(-1, 3), 2);
    EXPECT_FLOAT_EQ(Repeat(7, 3), 1);
    EXPECT_FLOAT_EQ(PingPong(4, 3), 2);
    EXPECT_FLOAT_EQ(PingPong(7, 3), 1);
}

TEST(Mathf, InterpolationClampsAndDegenerateRanges) {
    EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 10), 1);
    // A range of no width gives 0 and avoids dividing by zero.
    EXPECT_FLOAT_EQ(InverseLerp(2, 2, 3), 0);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(0, 1, 3), 1);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 2), 10);
    EXPECT_EQ(Sign(0.0f), 1);
    EXPECT_EQ(Sign(-0.0f), 1);
    EXPECT_EQ(Sign(-3.0f), -1);
    EXPECT_EQ(NextPowerOfTwo(0), 1);
    EXPECT_EQ(NextPowerOfTwo(33), 64);
    EXPECT_EQ(NextPowerOfTwo(64), 64);
    EXPECT_TRUE(IsPowerOfTwo(1024));
    EXPECT_FALSE(IsPowerOfTwo(0));
}

TEST(Mathf, SmoothDampConvergesWithoutOvershootAndHonoursMaxSpeed) {
    float pos = 0, vel = 0;
    float previous = pos;
    for (int frame = 0; frame < 600; ++frame) {
        // The velocity is updated through the reference and must be kept between frames.
        pos = SmoothDamp(pos, 10, vel, 0.3f, 1.0f / 60);
        ASSERT_LE(pos, 10.0f);
        ASSERT_GE(pos, previous);
        previous = pos;
    }
    EXPECT_NEAR(pos, 10, 1e-3);

    float capped = 0, capped_vel = 0;
    for (int frame = 0; frame < 60; ++frame) capped = SmoothDamp(capped, 100, capped_vel, 0.1f, 2.0f, 1.0f / 60);
    EXPECT_LE(capped, 2.0f + 1e-3f);  // one second at most 2 units per second
}

}  // namespace
