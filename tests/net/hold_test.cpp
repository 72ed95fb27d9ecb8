// The hold form of the ownership request (a gravity gun's grab): granted only to a request that
// names the current owner while nobody holds the object; while held, every other request of
// either form is refused; it ends on release, destroy and the holder's leave, and every client
// hears of each change.
#include <gtest/gtest.h>

#include "support/net_harness.h"
#include "net/protocol.h"

namespace net {
namespace {

using test::NetHarness;


TEST(Hold, GrantedOnlyWithTheCurrentOwnerWhileNobodyHolds) {
    NetHarness h;
    h.StartRoom(3);
    auto prop = h.client(0).Instantiate("Objects/Barrel", {}, {});
    ASSERT_TRUE(prop.ok());
    h.Run(0.3);
    ASSERT_TRUE(h.client(1).RequestHold(*prop).ok());
    h.Run(0.3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h.client(i).Holder(*prop), 2) << i;  // actor 2 is client 1
        EXPECT_EQ(h.client(i).FindObject(*prop)->owner, 2) << i;
    }
    // Held: neither form of request from anyone else changes anything.
    ASSERT_TRUE(h.client(2).RequestHold(*prop).ok());
    ASSERT_TRUE(h.client(0).RequestOwnership(*prop).ok());
    auto& raw = h.AddRawPeerInRoom();
    raw.Send(RequestHold{*prop, 2});
    raw.Send(RequestOwnership{*prop, 2});
    h.Run(0.3);
    EXPECT_EQ(raw.All<OwnershipRefused>().size(), 2u);
    EXPECT_EQ(h.client(0).FindObject(*prop)->owner, 2);
    EXPECT_EQ(h.client(0).Holder(*prop), 2);
    // Only the holder ends the hold.
    raw.Send(ReleaseHold{*prop});
    ASSERT_TRUE(h.client(2).ReleaseHold(*prop).ok());
    h.Run(0.3);
    EXPECT_EQ(h.client(0).Holder(*prop), 2);
    ASSERT_TRUE(h.client(1).ReleaseHold(*prop).ok());
    h.Run(0.3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(h.client(i).Holder(*prop), 0) << i;
    // A stale owner in the request is refused even when nobody holds.
    raw.Send(RequestHold{*prop, 1});
    h.Run(0.3);
    EXPECT_EQ(raw.All<OwnershipRefused>().size(), 3u);
    EXPECT_EQ(h.client(0).Holder(*prop), 0);
}

TEST(Hold, EndsWhenTheHolderLeavesOrTheObjectGoes) {
    NetHarness h;
    h.StartRoom(3);
    auto kept = h.client(0).Instantiate("Objects/Couch", {}, {});
    auto gone = h.client(0).Instantiate("Objects/Barrel", {}, {});
    ASSERT_TRUE(kept.ok() && gone.ok());
    h.Run(0.3);
    ASSERT_TRUE(h.client(1).RequestHold(*kept).ok());
    ASSERT_TRUE(h.client(2).RequestHold(*gone).ok());
    h.Run(0.3);
    ASSERT_EQ(h.client(0).Holder(*kept), 2);
    ASSERT_TRUE(h.client(2).Destroy(*gone).ok());
    ASSERT_TRUE(h.client(1).LeaveRoom().ok());
    h.Run(0.3);
    EXPECT_EQ(h.client(0).Holder(*kept), 0);
    EXPECT_EQ(h.client(2).Holder(*kept), 0);
    EXPECT_EQ(h.client(0).Holder(*gone), 0);
    EXPECT_EQ(h.client(0).FindObject(*gone), nullptr);
    // Free again for the next grab.
    ASSERT_TRUE(h.client(2).RequestHold(*kept).ok());
    h.Run(0.3);
    EXPECT_EQ(h.client(0).Holder(*kept), 3);
}

TEST(Hold, ALateJoinerLearnsWhoHoldsWhat) {
    NetHarness h;
    h.StartRoom(2);
    auto held = h.client(0).Instantiate("Objects/Couch", {}, {});
    auto free = h.client(0).Instantiate("Objects/Barrel", {}, {});
    ASSERT_TRUE(held.ok() && free.ok());
    h.Run(0.3);
    ASSERT_TRUE(h.client(1).RequestHold(*held).ok());
    h.Run(0.3);
    ASSERT_EQ(h.client(0).Holder(*held), 2);

    const int late = h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).InLobby(); }));
    ASSERT_TRUE(h.client(late).JoinRoom("Room").ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).FindObject(*free) != nullptr; }));
    EXPECT_EQ(h.client(late).Holder(*held), 2);
    EXPECT_EQ(h.client(late).Holder(*free), 0);
    // And it hears the release like everyone else.
    ASSERT_TRUE(h.client(1).ReleaseHold(*held).ok());
    ASSERT_TRUE(h.RunUntil([&] { return h.client(late).Holder(*held) == 0; }));
}

}  // namespace
// A hold hands the object over, so it keeps the room's handover rule: a car changes hands only
// in a free creative room, by either form of request.
TEST(Hold, FollowsTheRoomsHandoverRuleForVehicles) {
    const struct {
        const char* mode;
        int game_mode;
        bool hold;
        bool granted;
    } cases[] = {
        {"free, plain request", 0, false, true}, {"free, hold", 0, true, true},
        {"private, plain request", 1, false, false}, {"private, hold", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        NetHarness h;
        h.AddClientsInLobby(2);
        RoomOptions options = NetHarness::DefaultRoomOptions();
        options.properties["GameMode"] = Value::Int32(c.game_mode);
        h.CreateRoomWith(0, {1}, "Room", options);
        auto car = h.client(0).Instantiate("Vehicles/Car1", {}, {});
        ASSERT_TRUE(car.ok());
        h.Run(0.3);
        ASSERT_TRUE((c.hold ? h.client(1).RequestHold(*car) : h.client(1).RequestOwnership(*car)).ok());
        h.Run(0.3);
        EXPECT_EQ(h.client(1).IsMine(*car), c.granted);
        EXPECT_EQ(h.client(0).Holder(*car), c.hold && c.granted ? 2 : 0);
    }
}

}  // namespace net
