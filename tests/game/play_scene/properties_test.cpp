/*
 * Checks the typed accessors over the room's and players' property tables, with two networked
 * clients in one room. Client 0 creates the room from a fixed table and client 1 joins it before
 * each test. The room accessors take no engine argument, so calls go through As, which makes one
 * client's engine current. A typical test writes on one client, steps the harness until the other
 * sees the change, and then compares values.
 */
#include <gtest/gtest.h>

#include "game/play_scene/player_properties.h"
#include "game/play_scene/propierties_keys.h"
#include "game/play_scene/room_properties.h"
#include "net/orvik_schema.h"
#include "support/net_world_harness.h"

using namespace testing_support;
using game::PlayerProperties;
using game::RoomProperties;

namespace {

// The room table that room creation writes, in its order.
net::RoomOptions CreativeRoom() {
    net::RoomOptions o;
    o.max_players = 10;
    // Start time, duration, game-started and creator key are left out, so reading them in a fresh
    // room has to fall back to defaults.
    o.properties = {{"MapTexture", net::Value::Int32(3)}, {"GameMode", net::Value::Int32(0)},
                    {"MaxVehicles", net::Value::Int32(25)}, {"VehiclesCount", net::Value::Int32(0)},
                    {"Map", net::Value("Server 1")}, {"PvP", net::Value(false)}, {"BuildMode", net::Value::Int32(0)}};
    o.lobby_keys = {"Map", "MapTexture", "PvP", "GameMode", "BuildMode", "Password"};
    return o;
}

// A failed ASSERT in SetUp keeps the test body from running, so tests may rely on both clients
// being in the room.
struct PropertiesTest : ::testing::Test {
    NetHarness h{2, net::OrvikSchema()};
    void SetUp() override {
        ASSERT_TRUE(h.Connect(0));
        ASSERT_TRUE(h.Connect(1));
        ASSERT_TRUE(h.CreateRoom(0, "r", CreativeRoom()));
        ASSERT_TRUE(h.JoinRoom(1, "r"));
    }
    // Runs fn as client i's game code would.
    template <class F>
    auto As(int i, F fn) {
        // The scope ends after fn has returned, and the plain auto return type hands back a value,
        // not a reference into that engine.
        engine::Engine::Scope scope(h.world(i).engine());
        return fn();
    }
};

TEST_F(PropertiesTest, AFreshRoomReadsItsCreationTableAndTheDefaultsOfAbsentKeys) {
    // Read on client 1, which did not create the room, so the values have come over the network.
    As(1, [] {
        EXPECT_EQ(RoomProperties::GetVehiclesCount(), 0);
        EXPECT_EQ(RoomProperties::GetMaxVehicles(), 25);
        EXPECT_EQ(RoomProperties::GetGameMode(), RoomProperties::GameMode::Creative_Free);
        EXPECT_EQ(RoomProperties::GetMapTexture(), 3);
        EXPECT_FALSE(RoomProperties::GetPvP());
        EXPECT_EQ(RoomProperties::GetStartTime(), 0);
        EXPECT_EQ(RoomProperties::GetDurationTime(), 0);
        EXPECT_FALSE(RoomProperties::GetGameStarted());
        EXPECT_EQ(RoomProperties::GetRoomCreatorKey(), "");
    });
}

TEST_F(PropertiesTest, WritesShowAtOnceLocallyAndReachTheOthers) {
    As(0, [] {
        RoomProperties::SetRoomCreatorKey("device-1");
        RoomProperties::SetGameStarted(true);
        EXPECT_EQ(RoomProperties::GetRoomCreatorKey(), "device-1");  // read-your-writes
    });
    // Waits for the value written second; the creator key, written first, must then be there
    // without further steps.
    ASSERT_TRUE(h.StepUntil([&] { return As(1, [] { return RoomProperties::GetGameStarted(); }); }));
    As(1, [] { EXPECT_EQ(RoomProperties::GetRoomCreatorKey(), "device-1"); });
}

// Both clients add before either has heard of the other. If an add were sent as a finished total,
// both would send 1 and one would be lost; the sum must be 2. Taking 3 away then gives -1, not 0.
TEST_F(PropertiesTest, ConcurrentCounterAddsBothCountAndNothingClamps) {
    As(0, [] { RoomProperties::AddVehiclesCount(1); });
    As(1, [] { RoomProperties::AddVehiclesCount(1); });
    ASSERT_TRUE(h.StepUntil([&] {
        return As(0, [] { return RoomProperties::GetVehiclesCount(); }) == 2 &&
               As(1, [] { return RoomProperties::GetVehiclesCount(); }) == 2;
    }));
    As(0, [] { RoomProperties::AddVehiclesCount(-3); });
    ASSERT_TRUE(h.StepUntil([&] { return As(1, [] { return RoomProperties::GetVehiclesCount(); }) == -1; }));
}

TEST_F(PropertiesTest, StartTimeReadsEitherNumericTypeAndTheTimerWritesBothKeys) {
    // The fraction is dropped, not rounded: 77.9 reads back as 77.
    As(0, [] { RoomProperties::SetStartTime(77.9f); });
    As(0, [] { EXPECT_EQ(RoomProperties::GetStartTime(), 77); });
    h.Step(30);
    As(0, [] { RoomProperties::SetupTimerToStart(20); });
    ASSERT_TRUE(h.StepUntil([&] { return As(1, [] { return RoomProperties::GetDurationTime(); }) == 20; }));
    // A result of 0 or 1 also shows that the timer replaced the earlier 77.
    const int start = As(1, [] { return RoomProperties::GetStartTime(); });
    EXPECT_GE(start, 0);
    EXPECT_LE(start, 1);  // about half a second into the room
    EXPECT_EQ(RoomProperties::WholeSeconds(1234.9), 1234);
}

TEST_F(PropertiesTest, PlayerTablesDefaultAndOnlyTheirOwnerWritesThem) {
    As(1, [&] {
        const net::Player& me = *h.net(1).LocalPlayer();
        EXPECT_EQ(PlayerProperties::GetTeam(me), PlayerProperties::Team::none);
        EXPECT_FALSE(PlayerProperties::GetDeathBool(me));
        PlayerProperties::SetTeam(me, PlayerProperties::Team::blue);
        PlayerProperties::SetDeathBool(me, true);
    });
    const net::ActorId b = h.net(1).LocalPlayer()->actor;
    ASSERT_TRUE(h.StepUntil([&] {
        const net::Player* seen = h.net(0).FindPlayer(b);
        return seen && PlayerProperties::GetDeathBool(*seen);
    }));
    // This is client 0's own record of client 1's player, so the write through it below must be
    // refused with a warning and never reach client 1.
    const net::Player& b_on_a = *h.net(0).FindPlayer(b);
    EXPECT_EQ(PlayerProperties::GetTeam(b_on_a), PlayerProperties::Team::blue);
    EXPECT_FALSE(PlayerProperties::GetCreatorBool(b_on_a));  // "Death" left the other keys alone

    As(0, [&] { PlayerProperties::SetCreatorBool(b_on_a, true); });  // not A's table
    h.Step(20);
    EXPECT_FALSE(PlayerProperties::GetCreatorBool(*h.net(1).LocalPlayer()));
    EXPECT_GE(h.world(0).CountLogs(engine::LogLevel::Warning, "can only be set by that player"), 1);
}

}  // namespace
