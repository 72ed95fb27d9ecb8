// Heartbeats on channel 1: what keeps the silence rule fed while a lossy link's reliable channel
// waits on retransmissions. A peer heard only through heartbeats stays; a quiet one is dropped;
// the server sends heartbeats only over links that carry no other datagram.
#include <gtest/gtest.h>

#include "net/stream_batch.h"
#include "support/net_harness.h"

namespace net {
namespace {

using test::NetHarness;

TEST(Heartbeat, APeerHeardOnlyThroughHeartbeatsStaysAndASilentOneIsDropped) {
    struct Case {
        const char* what;
        bool beats;
        bool dropped;
    };
    const Case cases[] = {
        {"heartbeats every half second", true, false},
        {"nothing at all", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetHarness h;
        auto& raw = h.AddRawPeer();
        raw.Hello(NetHarness::kGameVersion);
        ASSERT_TRUE(h.RunUntil([&] { return raw.Got<LobbyJoined>(); }));
        const double timeout = ServerLimits{}.session_timeout;
        for (std::uint16_t beat = 0; beat < 6 * timeout && !raw.disconnected; ++beat) {
            if (c.beats) raw.SendBytes(Channel::Unreliable, EncodeHeartbeat(false, beat));
            h.Run(0.5, 0.05);
        }
        EXPECT_EQ(raw.disconnected, c.dropped);
    }
}

TEST(Heartbeat, TheServerBeatsOnlyOverLinksWithoutOtherDatagrams) {
    NetHarness h;
    h.StartRoom(1);
    auto& watcher = h.AddRawPeerInRoom();
    auto& idle = h.AddRawPeer();
    idle.Hello(NetHarness::kGameVersion);
    ASSERT_TRUE(h.RunUntil([&] { return idle.Got<LobbyJoined>(); }));
    auto body = h.client(0).Instantiate("MyPlayer", {0, 1, 0}, {0, 0, 0, 1}, 0, {Value::Int32(1)});
    ASSERT_TRUE(body.ok());
    h.Run(0.5);

    // Five seconds of moves at 20 Hz: the watcher in the room hears them, which keeps its link
    // alive without heartbeats; the idle peer in the lobby hears about ten heartbeats.
    for (int tick = 0; tick < 110; ++tick) {
        if (tick == 10) {  // the moves are under way
            idle.datagrams.clear();
            watcher.datagrams.clear();
        }
        const std::uint8_t state[] = {static_cast<std::uint8_t>(tick)};
        ASSERT_TRUE(h.client(0).SendStream(*body, 0, state).ok());
        h.Run(0.05);
    }
    auto empties = [](const std::vector<std::vector<std::uint8_t>>& datagrams) {
        std::size_t n = 0;
        for (const auto& d : datagrams) {
            auto batch = DecodeStreamBatch(d);
            EXPECT_TRUE(batch && batch->from_server);
            if (batch && batch->entries.empty()) ++n;
        }
        return n;
    };
    EXPECT_GE(idle.datagrams.size(), 8u);
    EXPECT_LE(idle.datagrams.size(), 12u);
    EXPECT_EQ(empties(idle.datagrams), idle.datagrams.size());
    EXPECT_GT(watcher.datagrams.size(), 80u);
    EXPECT_EQ(empties(watcher.datagrams), 0u);
}

}  // namespace
}  // namespace net
