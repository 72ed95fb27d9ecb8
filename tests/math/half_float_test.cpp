#include "math/half_float.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace {

using namespace math;

// Bit patterns checked by hand against the binary16 layout (1 sign, 5 exponent, 10 mantissa bits).
TEST(HalfFloat, ConvertsAndRoundsToNearestEven) {
    struct Case {
        const char* name;
        float in;
        std::uint16_t half;
    };
    const Case cases[] = {
        {"zero", 0.0f, 0x0000},
        {"negative zero", -0.0f, 0x8000},
        {"one", 1.0f, 0x3c00},
        {"minus two", -2.0f, 0xc000},
        {"a block's tiling", 3.0f, 0x4200},
        {"a sixteenth", 0.0625f, 0x2c00},
        {"the largest half", 65504.0f, 0x7bff},
        {"past it rounds to infinity", 65520.0f, 0x7c00},
        {"just under that stays finite", 65519.0f, 0x7bff},
        {"infinity", std::numeric_limits<float>::infinity(), 0x7c00},
        {"the smallest normal", 6.103515625e-05f, 0x0400},
        {"the smallest subnormal", 5.9604644775390625e-08f, 0x0001},
        {"a subnormal", 3.0f * 5.9604644775390625e-08f, 0x0003},
        {"half the smallest subnormal ties to zero", 2.98023223876953125e-08f, 0x0000},
        {"above half of it rounds up", 3.0e-08f, 0x0001},
        {"a tie rounds to the even below", 1.0f + 1.0f / 2048, 0x3c00},
        {"a tie rounds to the even above", 1.0f + 3.0f / 2048, 0x3c02},
        {"over a tie rounds up", 1.0f + 1.0f / 2048 + 1.0f / 65536, 0x3c01},
        {"a carry raises the exponent", 2.0f - 1.0f / 4096, 0x4000},
        {"a carry leaves the subnormals", 6.103515625e-05f - 1.0e-09f, 0x0400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToHalf(c.in), c.half) << c.name;
        if ((c.half & 0x7c00) != 0x7c00) {
            // What the half reads back as lies within half a step of the float it came from.
            const float back = HalfToFloat(c.half);
            EXPECT_LE(std::fabs(back - c.in), std::fmax(std::fabs(c.in) / 2048, 2.98023223876953125e-08f)) << c.name;
        }
    }
    EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::numeric_limits<float>::quiet_NaN()))));
    EXPECT_EQ(HalfToFloat(0x7c00), std::numeric_limits<float>::infinity());
}

// Every finite half survives the trip through a float and back, subnormals and signs included.
TEST(HalfFloat, EveryFiniteHalfRoundTrips) {
    for (std::uint32_t h = 0; h <= 0xffff; ++h) {
        if ((h & 0x7c00) == 0x7c00) continue;  // infinities and NaNs
        ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<std::uint16_t>(h))), h) << std::hex << h;
    }
    EXPECT_EQ(HalfToFloat(0x0001), 5.9604644775390625e-08f);
    EXPECT_EQ(HalfToFloat(0x3555), 0.333251953125f);
}

}  // namespace
