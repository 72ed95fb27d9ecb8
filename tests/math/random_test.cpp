/*
 * Checks that the random generator is repeatable from a seed or a saved state, and that its ranges
 * and geometric samples keep their bounds. Fixed seeds make even the statistical checks give the
 * same result on each run. Where an end of a range is too rare to wait for, the state is set by
 * hand to force it. Each draw advances the state, so the order and number of calls are part of
 * what is tested.
 */
#include "math/random.h"

#include <climits>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace math;

TEST(Random, SameSeedSameSequenceOnEveryPlatform) {
    // Pinned outputs: a change of algorithm or seeding would silently change every seeded
    // level and replay.
    Random r(42);
    // A braced list is evaluated left to right, so the four draws land in sequence order.
    const std::vector<std::uint32_t> first = {r.NextUInt(), r.NextUInt(), r.NextUInt(), r.NextUInt()};
    EXPECT_EQ(first, (std::vector<std::uint32_t>{4076870683u, 2922739962u, 1700172395u, 2620808347u}));

    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float va = a.Value();
        EXPECT_EQ(va, b.Value());
        // Two seeds may agree on a single draw, so differences are gathered over the whole loop.
        differs |= va != c.Value();
    }
    EXPECT_TRUE(differs);
}

TEST(Random, StateSaveAndRestore) {
    Random r(123);
    r.NextUInt();
    const Random::State saved = r.GetState();
    // The integer and the vector must be drawn again in this same order after the restore.
    const int x = r.Range(0, 1000);
    const Vec3 y = r.OnUnitSphere();
    r.SetState(saved);
    EXPECT_EQ(r.Range(0, 1000), x);
    EXPECT_TRUE(r.OnUnitSphere() == y);
    // An xorshift state of all zeros would output zero forever.
    r.SetState(Random::State{});  // degenerate all-zero state is replaced
    EXPECT_NE(r.NextUInt() | r.NextUInt(), 0u);
}

TEST(Random, ValueAndFloatRangeIncludeBothEnds) {
    // xorshift128 with s0 = 0 outputs s3 ^ (s3 >> 19): these states give all-zero and
    // all-one low 23 bits.
    const Random::State lowest{0, 1, 0, 0}, highest{0, 0, 0, 0x7FFFF0};
    Random r;
    // The 1 in the second word keeps this state from being all zero, which SetState would replace.
    r.SetState(lowest);
    EXPECT_EQ(r.Value(), 0.0f);
    // 0x7FFFF0 >> 19 is 0xF, so the xor gives 0x7FFFFF, with all 23 low bits set.
    r.SetState(highest);
    EXPECT_EQ(r.Value(), 1.0f);
    r.SetState(lowest);
    EXPECT_EQ(r.Range(2.0f, 5.0f), 2.0f);
    r.SetState(highest);
    EXPECT_EQ(r.Range(2.0f, 5.0f), 5.0f);
    r.SetState(highest);
    // Neither bound is exact in binary, yet the upper one must come back without rounding error.
    EXPECT_EQ(r.Range(0.1f, 0.7f), 0.7f);

    Random s(5);
    for (int i = 0; i < 10000; ++i) {
        const float v = s.Range(-1.5f, 2.5f);
        ASSERT_GE(v, -1.5f);
        ASSERT_LE(v, 2.5f);
        EXPECT_EQ(s.Range(3.0f, 3.0f), 3.0f);
    }
}

TEST(Random, IntRangesExclusiveAndInclusive) {
    Random r(99);
    std::set<int> exclusive, inclusive, reversed;
    for (int i = 0; i < 2000; ++i) {
        exclusive.insert(r.Range(0, 3));
        inclusive.insert(r.RangeInclusive(0, 3));
        reversed.insert(r.Range(5, 2));
    }
    EXPECT_EQ(exclusive, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(inclusive, (std::set<int>{0, 1, 2, 3}));
    // The first argument is included and the second excluded even when they are reversed: Range(5,
    // 2) gives 3 to 5.
    EXPECT_EQ(reversed, (std::set<int>{3, 4, 5}));
    // An empty range returns its bound.
    EXPECT_EQ(r.Range(7, 7), 7);
    EXPECT_EQ(r.RangeInclusive(7, 7), 7);
    for (int i = 0; i < 100; ++i) {
        // These spans don't fit in an int, and the inclusive one has 2^32 values, a count that
        // wraps to zero in 32 bits.
        const int wide = r.Range(INT_MIN, INT_MAX);
        EXPECT_LT(wide, INT_MAX);
        (void)r.RangeInclusive(INT_MIN, INT_MAX);
        const int swapped = r.RangeInclusive(10, -10);
        EXPECT_GE(swapped, -10);
        EXPECT_LE(swapped, 10);
    }
}

TEST(Random, GeometricSamples) {
    Random r(2024);
    Vec3 mean;
    for (int i = 0; i < 4000; ++i) {
        ASSERT_LE(r.InsideUnitSphere().SqrLength(), 1.0f);
        ASSERT_LE(r.InsideUnitCircle().SqrLength(), 1.0f);
        const Vec3 on = r.OnUnitSphere();
        ASSERT_NEAR(on.Length(), 1.0f, 1e-6f);
        mean += on / 4000;
        const Quat q = r.RotationUniform();
        ASSERT_NEAR(Quat::Dot(q, q), 1.0f, 1e-5f);
    }
    // For 4000 uniform directions the mean is typically about 1/sqrt(4000) = 0.016 long, so 0.05
    // leaves room for chance.
    EXPECT_LT(mean.Length(), 0.05f);  // no preferred direction
}

TEST(Random, DefaultInstanceIsRepeatableOnceSeeded) {
    DefaultRandom().SetSeed(1234);
    // The wide range makes an accidental match unlikely.
    const int a = DefaultRandom().Range(0, 1 << 30);
    DefaultRandom().SetSeed(1234);
    EXPECT_EQ(DefaultRandom().Range(0, 1 << 30), a);
}

}  // namespace
