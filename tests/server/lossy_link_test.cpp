// Links that lose packets, over real ENet and a lossy proxy on loopback: players on a bad link
// keep playing with every reliable call once and in order, and a link that goes dead is noticed
// by the silence rule on both sides, and a stream whose last datagram was lost still ends with
// its last state everywhere (its keyframe). The long runs are the soak tests (soak_test.cpp).
#include <gtest/gtest.h>

#include "server/lossy_room.h"

namespace net {
namespace {

TEST(LossyLink, PlayersOnABadLinkKeepPlayingWithEveryCallOnceAndInOrder) {
    PlayOverBadLinks({.drop = 0.3, .delay = 0.25, .jitter = 0.05, .duplicate = 0.1}, 10);
}

TEST(LossyLink, ADeadLinkEndsBothSidesBySilence) {
    LossyRoom room;
    const test::LinkFaults clean;
    room.AddPlayer(nullptr);
    room.AddPlayer(&clean);
    ASSERT_TRUE(room.StartRoom(30));
    room.proxy(1)->SetFaults({.drop = 1});
    // The session time-out is 10 s on both sides; the wait allows a loaded machine its slack.
    ASSERT_TRUE(room.ServiceUntil([&] {
        return room.events(1).disconnect != DisconnectCause::None && room.client(0).Players().size() == 1;
    }, 30)) << testing::PrintToString(room.events(1).lines);
    EXPECT_EQ(room.events(1).disconnect, DisconnectCause::Timeout);
    EXPECT_EQ(room.events(0).disconnect, DisconnectCause::None);
    EXPECT_TRUE(room.client(0).InRoom());
}

TEST(LossyLink, AStreamsLastStateLostOnTheWireArrivesWithItsKeyframe) {
    LossyRoom room;
    const test::LinkFaults clean;
    room.AddPlayer(&clean);
    room.AddPlayer(nullptr);
    ASSERT_TRUE(room.StartRoom(30));
    ObjectId body = 0;
    for (const auto& [id, object] : room.client(0).Objects()) {
        if (object.owner == room.client(0).LocalActor()) body = id;
    }
    ASSERT_NE(body, 0u);
    // The last state of component 0 (payloads 1 and 2; component 1 sends 9).
    auto last_heard = [&]() -> int {
        for (auto it = room.events(1).streams.rbegin(); it != room.events(1).streams.rend(); ++it) {
            if (it->first == body && it->second.size() == 1 && it->second[0] != 9) return it->second[0];
        }
        return -1;
    };
    const std::uint8_t moving[] = {1}, stopped[] = {2}, other[] = {9};
    ASSERT_TRUE(room.client(0).SendStream(body, 0, moving).ok());
    ASSERT_TRUE(room.ServiceUntil([&] { return last_heard() == 1; }, 30));
    // The last state goes out while the link loses everything: its datagram is gone for good.
    // The next flush has only component 1, so component 0's keyframe goes out at once, and
    // waits in ENet's retransmissions.
    room.proxy(0)->SetFaults({.drop = 1});
    const std::uint64_t dropped = room.proxy(0)->dropped();
    ASSERT_TRUE(room.client(0).SendStream(body, 0, stopped).ok());
    room.client(0).Service();
    ASSERT_TRUE(room.client(0).SendStream(body, 1, other).ok());
    room.client(0).Service();
    ASSERT_TRUE(room.ServiceUntil([&] { return room.proxy(0)->dropped() >= dropped + 3; }, 30));
    room.proxy(0)->SetFaults(clean);
    EXPECT_TRUE(room.ServiceUntil([&] { return last_heard() == 2; }, 30)) << "the receiver still has " << last_heard();
}

}  // namespace
}  // namespace net
