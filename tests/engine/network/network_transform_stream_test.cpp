// NetworkTransform's payload: poses come back on a copy within the quantisation, an upright
// object's turn travels as a heading and its copy stands upright, values out of range are clamped
// or dropped, and a short payload moves nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/network/network_stream.h"
#include "engine/network/network_transform.h"
#include "net/stream_codec.h"
#include "support/test_world.h"

namespace {

using testing_support::TestWorld;

// Two transforms in one world with no network between them: Write serialises one, Read applies the
// bytes to the other, so only the payload format is under test.
struct Pair {
    // Has to stay the first member, since the initialisers of the two below already create objects
    // in it.
    TestWorld world;
    engine::NetworkTransform* from = Make("Owner");
    engine::NetworkTransform* to = Make("Copy");

    engine::NetworkTransform* Make(const char* name) {
        return world.engine().CreateGameObject(name)->AddComponent<engine::NetworkTransform>();
    }
    net::StreamWriter Write() {
        net::StreamWriter writer;
        engine::NetworkStream out(writer);
        // The same method writes or reads depending on whether the stream was built over a writer
        // or a reader.
        from->OnSerializeView(out);
        return writer;
    }
    void Read(std::span<const std::uint8_t> bytes) {
        net::StreamReader reader(bytes);
        engine::NetworkStream in(reader, 1, 0);
        to->OnSerializeView(in);
    }
};

float Yaw(math::Quat q) {
    // The heading of the forward axis, degrees in [0, 360).
    const math::Vec3 f = q * math::Vec3{0, 0, 1};
    // With x first, +z is 0 degrees and +x is 90. A forward of (-1, 0, 0) gives -90, which becomes
    // 270.
    const float a = std::atan2(f.x, f.z) * 57.29578f;
    return a < 0 ? a + 360 : a;
}

float YawGap(float a, float b) {
    // Measures the short way round: 359.9 and 0 differ by 359.9, so the gap is 0.1. A heading that
    // rounds up to a full turn thus still passes.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

TEST(NetworkTransformStream, PosesComeBackWithinTheQuantisation) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool yaw_only;
        math::Vec3 position;
        math::Vec3 euler;  // degrees
        math::Vec3 expect_position;
        std::size_t bytes;
    } cases[] = {
        {"a prop, tilted", false, {12.3f, 1.01f, -40.7f}, {30, 200, -15}, {12.3f, 1.01f, -40.7f}, 10},
        {"a character", true, {3, 0.5f, 7}, {0, 271, 0}, {3, 0.5f, 7}, 8},
        {"a character just short of a full turn", true, {0, 0, 0}, {0, 359.9f, 0}, {0, 0, 0}, 8},
        {"a character beyond the map", true, {5000, -2000, 1}, {0, 90, 0}, {1024, -1024, 1}, 8},
        {"a NaN coordinate", false, {1, nan, 2}, {0, 45, 0}, {1, 0, 2}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair p;
        // Both ends need the same setting, because the payload is 8 bytes with a heading alone and
        // 10 with a full rotation.
        p.from->yaw_only = p.to->yaw_only = c.yaw_only;
        p.from->transform().SetPositionAndRotation(c.position, math::Quat::Euler(c.euler));
        const net::StreamWriter w = p.Write();
        EXPECT_EQ(w.size(), c.bytes);
        p.Read(w.bytes());
        ASSERT_TRUE(p.to->HasTarget());
        // No world step has run, so the first payload must place the copy straight away.
        const math::Vec3 got = p.to->transform().position();
        EXPECT_NEAR(got.x, c.expect_position.x, 1.0 / 32);
        EXPECT_NEAR(got.y, c.expect_position.y, 1.0 / 32);
        EXPECT_NEAR(got.z, c.expect_position.z, 1.0 / 32);
        const math::Quat sent = math::Quat::Euler(c.euler);
        const math::Quat back = p.to->transform().rotation();
        if (c.yaw_only) {
            EXPECT_LT(YawGap(Yaw(back), Yaw(sent)), 0.05f);
            EXPECT_NEAR((back * math::Vec3{0, 1, 0}).y, 1, 1e-4) << "the copy stands upright";
        } else {
            EXPECT_LT(math::Quat::Angle(back, sent), 0.3f);
        }
    }
}

TEST(NetworkTransformStream, AnUprightObjectLeansOnNoCopy) {
    // A character's body tilted by physics still reaches the copies as its heading alone.
    Pair p;
    p.from->yaw_only = p.to->yaw_only = true;
    p.from->transform().SetRotation(math::Quat::Euler(20, 60, 10));
    // The writer is a temporary, but it lives until the end of this statement, so the span stays
    // valid throughout Read.
    p.Read(p.Write().bytes());
    EXPECT_NEAR((p.to->transform().rotation() * math::Vec3{0, 1, 0}).y, 1, 1e-4);
}

TEST(NetworkTransformStream, AShortPayloadMovesNothing) {
    for (bool yaw_only : {false, true}) {
        SCOPED_TRACE(yaw_only);
        Pair p;
        p.from->yaw_only = p.to->yaw_only = yaw_only;
        p.from->transform().SetPosition({9, 9, 9});
        const net::StreamWriter w = p.Write();
        // Differs from the sent (9, 9, 9), so a partly applied position would show.
        p.to->transform().SetPosition({1, 2, 3});
        // Tries every proper prefix, from empty to one byte short. Even the longest must change
        // nothing, so the position may not be applied before the rotation has been read in full.
        for (std::size_t cut = 0; cut < w.size(); ++cut) {
            p.Read(w.bytes().first(cut));
            EXPECT_FALSE(p.to->HasTarget()) << cut;
            EXPECT_FLOAT_EQ(p.to->transform().position().x, 1) << cut;
        }
    }
}

}  // namespace
