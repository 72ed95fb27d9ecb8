// Links that lose packets, over real ENet and a lossy proxy on loopback: players on a bad link
// keep playing with every reliable call once and in order, and a link that goes dead is noticed
// by the silence rule on both sides. The long runs are the soak tests (soak_test.cpp).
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

}  // namespace
}  // namespace net
