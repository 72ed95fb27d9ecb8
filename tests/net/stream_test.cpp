// Stream payloads and channel-1 datagrams: quantised transforms stay close, datagrams stay
// within their size and split when full, and a malformed datagram is refused.
#include <gtest/gtest.h>

#include <cmath>

#include "net/stream_batch.h"
#include "net/stream_codec.h"

namespace net {
namespace {

// The angle in degrees between two unit rotations, as 2 * acos(|dot|): a dot of 0.7071 gives 2 *
// 45 = 90. The absolute value is needed because q and -q are the same rotation, and a codec may
// return either. The min keeps a dot rounded just above 1 from turning acos into NaN.
float Angle(math::Quat a, math::Quat b) {
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2 * std::acos(std::min(1.0f, dot)) * 57.29578f;
}

// The axis need not have unit length, since dividing by len normalises it, but it must not be
// zero. A quaternion holds half the angle, so 90 degrees becomes h = 0.785 radians.
math::Quat AxisAngle(math::Vec3 axis, float degrees) {
    const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    const float h = degrees / 57.29578f / 2;
    const float s = std::sin(h) / len;
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(h)};
}

TEST(StreamCodec, FixedSequenceReadsBackInOrder) {
    StreamWriter w;
    w.Bool(true);
    w.Int32(-7);
    w.Int32(123456);
    w.Float(0.333f);
    w.String("sign text");
    w.Byte(2);
    StreamReader r(w.bytes());
    EXPECT_TRUE(r.Bool());
    EXPECT_EQ(r.Int32(), -7);
    EXPECT_EQ(r.Int32(), 123456);
    EXPECT_EQ(r.Float(), 0.333f);
    EXPECT_EQ(r.String(), "sign text");
    EXPECT_EQ(r.Byte(), 2);
    EXPECT_TRUE(r.at_end());
    // Reading exactly to the end is not a failure. Only the next read sets the flag, and it still
    // returns a value, so callers must check failed() before they trust what they read.
    EXPECT_FALSE(r.failed());
    r.Bool();  // past the end
    EXPECT_TRUE(r.failed());
}

TEST(StreamCodec, QuantisedTransformsStayClose) {
    // The set covers no rotation, a turn close to 180 degrees, tilted axes of other than unit
    // length, and a quaternion whose four components are equally large, so that none stands out as
    // the largest.
    const math::Quat rotations[] = {
        math::Quat::Identity(),       AxisAngle({0, 1, 0}, 90),     AxisAngle({0, 1, 0}, -179),
        AxisAngle({1, 1, 0}, 33),     AxisAngle({0.2f, -1, 0.5f}, 271), {0.5f, -0.5f, 0.5f, -0.5f},
    };
    for (const math::Quat& q : rotations) {
        StreamWriter w;
        w.Rotation(q);
        // Four floats would take 16 bytes. Packing them into 4 loses precision, hence a tolerance
        // of a quarter degree and not equality.
        ASSERT_EQ(w.size(), 4u);
        StreamReader r(w.bytes());
        EXPECT_LT(Angle(q, r.Rotation()), 0.25f);
    }
    // The last position sits just inside the limit of 1024 on two axes. Six bytes shared evenly
    // give 16 bits an axis; 2048 units over 65536 steps is 1/32 a step, so rounding to the nearest
    // step is off by at most 1/64.
    const math::Vec3 positions[] = {{0, 0, 0}, {12.3f, 1.01f, -400.7f}, {-1023.9f, 1023.9f, 0.01f}};
    for (const math::Vec3& p : positions) {
        StreamWriter w;
        w.Position(p);
        ASSERT_EQ(w.size(), 6u);
        StreamReader r(w.bytes());
        const math::Vec3 back = r.Position();
        EXPECT_NEAR(back.x, p.x, 1.0 / 64);
        EXPECT_NEAR(back.y, p.y, 1.0 / 64);
        EXPECT_NEAR(back.z, p.z, 1.0 / 64);
    }
    StreamWriter w;
    w.Heading(-90);
    w.Position({5000, 0, std::nanf("")});  // clamped, and a NaN becomes 0
    StreamReader r(w.bytes());
    // Headings come back as their positive equivalent: -90 + 360 = 270.
    EXPECT_NEAR(r.Heading(), 270, 0.01);
    const math::Vec3 clamped = r.Position();
    EXPECT_NEAR(clamped.x, 1024, 0.05);
    EXPECT_EQ(clamped.z, 0);
}

TEST(StreamBatches, PackSplitAndDecode) {
    std::vector<std::uint8_t> payload(100, 7);
    // Thirty payloads of 100 bytes make 3000 bytes, enough to force the split into three or more
    // datagrams. The id is derived from the slot, so the decoded entries can be checked without a
    // lookup, and only the even ones carry a full key.
    std::vector<StreamEntry> entries;
    for (int i = 0; i < 30; ++i) {
        StreamEntry e;
        e.slot = static_cast<std::uint16_t>(i);
        e.id = 4096 + i;
        e.component = 1;
        e.full_key = i % 2 == 0;
        e.payload = payload;
        entries.push_back(e);
    }
    std::uint16_t sequence = 65534;  // wraps while sending
    std::vector<std::vector<std::uint8_t>> datagrams;
    EncodeStreamBatches(true, sequence, entries, [&](std::span<const std::uint8_t> d) {
        // The span does not own its bytes, so they are copied before the callback returns.
        datagrams.emplace_back(d.begin(), d.end());
    });
    ASSERT_GE(datagrams.size(), 3u);
    std::size_t decoded = 0;
    // One less than the starting number, so the first datagram already counts as newer. After the
    // wrap, 0 must count as newer than 65535, which a plain comparison would get wrong.
    std::uint16_t previous = 65533;
    for (const auto& d : datagrams) {
        EXPECT_LE(d.size(), kMaxDatagram);
        auto batch = DecodeStreamBatch(d);
        ASSERT_TRUE(batch.has_value());
        EXPECT_TRUE(batch->from_server);
        EXPECT_TRUE(SequenceNewer(batch->sequence, previous));
        previous = batch->sequence;
        for (const StreamEntry& e : batch->entries) {
            EXPECT_EQ(e.payload.size(), 100u);
            if (e.full_key) {
                EXPECT_EQ(e.id, 4096u + e.slot);
            }
        }
        decoded += batch->entries.size();
    }
    EXPECT_EQ(decoded, entries.size());

    std::vector<std::uint8_t> broken = datagrams[0];
    broken.resize(broken.size() - 1);
    EXPECT_FALSE(DecodeStreamBatch(broken).has_value());
    std::vector<std::uint8_t> too_big(kMaxDatagram + 1, 0);
    // A valid type byte rules out an unknown type as the reason for the refusal.
    too_big[0] = static_cast<std::uint8_t>(MessageType::ClientStreams);
    EXPECT_FALSE(DecodeStreamBatch(too_big).has_value());
}

TEST(StreamBatches, MovingObjectCostsTenBytesPerEntry) {
    // One moving character: position and heading, 8 bytes, behind a one-byte slot and length.
    StreamWriter w;
    w.Position({10, 1, 10});
    w.Heading(45);
    std::vector<StreamEntry> entries(9);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        entries[i].slot = static_cast<std::uint16_t>(i);
        entries[i].payload = w.bytes();
    }
    std::uint16_t sequence = 0;
    std::size_t size = 0;
    EncodeStreamBatches(true, sequence, entries, [&](std::span<const std::uint8_t> d) { size = d.size(); });
    // Each entry takes 1 byte of slot, 1 of length and 8 of payload, so nine entries add 90 to the
    // 4 bytes in front: 94 in all. Slots 0 to 8 are small enough to fit in one byte.
    EXPECT_EQ(size, 3 + 1 + 9 * 10u);
}

}  // namespace
}  // namespace net
