// The one-byte fraction of stream payloads: round trips within half a step, limits, NaN, and a
// reader that refuses a payload cut short.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "net/stream_codec.h"

namespace net {
namespace {

// A step is 1/127: 0.0039 * 127 is 0.495 and rounds to 0, while 0.0041 * 127 is 0.521 and rounds
// to 1. Finite values beyond the range clamp to the nearer end, but an infinity reads as 0, like
// NaN.
TEST(StreamFraction, RoundTripsWithinHalfAStepAndClampsTheRest) {
    constexpr float kHalfStep = 0.5f / 127;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float written, read, tolerance;
    } cases[] = {
        {0, 0, 0},          {1, 1, 0},           {-1, -1, 0},        {0.5f, 0.5f, kHalfStep},
        {-1.0f / 3, -1.0f / 3, kHalfStep},       {0.0039f, 0, 0},    {0.0041f, 1.0f / 127, 0},
        {1.5f, 1, 0},       {-7, -1, 0},         {nan, 0, 0},        {inf, 0, 0},
        {-inf, 0, 0},
    };
    for (const Case& c : cases) {
        StreamWriter w;
        w.Fraction(c.written);
        ASSERT_EQ(w.size(), 1u) << c.written;
        StreamReader r(w.bytes());
        EXPECT_NEAR(r.Fraction(), c.read, c.tolerance) << c.written;
        EXPECT_FALSE(r.failed());
    }
}

TEST(StreamFraction, EveryByteReadsInsideTheRange) {
    // Read as a signed count of 127ths, the byte 0x80 would be -128/127, just under -1, so the
    // reader has to keep it inside.
    for (int b = 0; b < 256; ++b) {
        const std::uint8_t byte = static_cast<std::uint8_t>(b);
        StreamReader r(std::span<const std::uint8_t>(&byte, 1));
        const float v = r.Fraction();
        EXPECT_GE(v, -1.0f) << b;
        EXPECT_LE(v, 1.0f) << b;
    }
}

TEST(StreamFraction, AMissingByteFailsTheReader) {
    StreamReader r(std::span<const std::uint8_t>{});
    // 0 is also a valid fraction, so failed() is what tells a missing byte apart.
    EXPECT_EQ(r.Fraction(), 0.0f);
    EXPECT_TRUE(r.failed());
}

}  // namespace
}  // namespace net
