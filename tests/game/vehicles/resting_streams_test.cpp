// Two full clients over the loopback server with the real play scene: a room where nothing
// moves sends no stream entries at all (still players, a parked car), while a walking player and
// a driven car stream at every tick, and the copies end where the owners are.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/network/network_view.h"
#include "engine/physics/car_input.h"
#include "game/character/animation_sync.h"
#include "game/vehicles/network_engine_audio.h"
#include "game/vehicles/vehicle_manager.h"
#include "game/vehicles/vh_car.h"
#include "play_world.h"

namespace {

using game::VehicleManager;
using game::VH_Car;
using Mode = game::RoomProperties::GameMode;
using play_test::RoomOf;
using play_test::RoomPlay;

constexpr const char* kCar = "VehicleCar2";
constexpr const char* kCopy = "VehicleCar2(Clone)";

struct QuietRoom : RoomPlay {
    QuietRoom() : RoomPlay(2) { EXPECT_TRUE(Enter(RoomOf(Mode::Creative_Free))); }

    std::uint64_t Relayed() { return h.loopback().server().Stats().stream_entries_relayed; }
    // Frames that make `ticks` stream ticks.
    int Frames(int ticks) { return static_cast<int>(ticks * 60 / h.net(0).serialization_rate); }
    // Steps until `ticks` stream ticks in a row pass without any entry relayed.
    bool SettlesQuiet(int ticks) {
        std::uint64_t last = Relayed();
        int quiet = 0;
        for (int frame = 0; frame < 60 * 30 && quiet < Frames(ticks); ++frame) {
            h.Step();
            quiet = Relayed() == last ? quiet + 1 : 0;
            last = Relayed();
        }
        return quiet >= Frames(ticks);
    }
    engine::GameObject* Body(int viewer, int owner) {
        engine::GameObject* found = nullptr;
        const net::ActorId actor = Actor(owner);
        h.world(viewer).engine().ForEachObject([&](engine::GameObject& go) {
            auto* view = go.GetComponent<engine::NetworkView>();
            if (!found && go.name() == "MyPlayer(Clone)" && !go.IsDestroyRequested() && view && view->OwnerActor() == actor)
                found = &go;
        });
        return found;
    }
    VH_Car* Car(int i) {
        VH_Car* found = nullptr;
        h.world(i).engine().ForEachObject([&](engine::GameObject& go) {
            if (!found && go.name() == kCopy && !go.IsDestroyRequested()) found = go.GetComponent<VH_Car>();
        });
        return found;
    }
};

TEST(RestingStreams, StillPlayersSendNothingAndAWalkingOneStreamsEveryTick) {
    QuietRoom r;
    ASSERT_TRUE(r.SettlesQuiet(30)) << "two players standing still keep streaming";

    const std::uint64_t before = r.Relayed();
    r.h.world(1).input().SetAxis("Vertical", 1);
    constexpr int kWalkTicks = 20;
    r.h.Step(r.Frames(kWalkTicks));
    EXPECT_GE(r.Relayed() - before, static_cast<std::uint64_t>(kWalkTicks - 2)) << "a walking player streams every tick";
    EXPECT_TRUE(r.Body(0, 1)->GetComponent<game::AnimationSync>()->move_network);

    r.h.world(1).input().SetAxis("Vertical", 0);
    ASSERT_TRUE(r.SettlesQuiet(30)) << "the player stopped but keeps streaming";
    const math::Vec3 owner = r.Body(1, 1)->transform().position();
    EXPECT_LT((r.Body(0, 1)->transform().position() - owner).Length(), 0.1f) << "the copy stands where the owner does";
    EXPECT_FALSE(r.Body(0, 1)->GetComponent<game::AnimationSync>()->move_network);
}

TEST(RestingStreams, AParkedCarSendsNothingAndADrivenOneStreamsEveryTick) {
    QuietRoom r;
    r.As(0, [&] { VehicleManager::Instance->SpawnVehicle(kCar); });
    ASSERT_TRUE(r.h.StepUntil([&] { return r.Car(0) && r.Car(1); }));
    ASSERT_TRUE(r.SettlesQuiet(30)) << "a parked car keeps streaming";

    r.As(1, [&] { VehicleManager::Instance->SitDownVehicle(*r.Car(1)); });
    ASSERT_TRUE(r.h.StepUntil([&] { return r.As(1, [] { return VehicleManager::Instance->player_in_vehicle; }); }));
    engine::CarInput* input = r.Car(1)->car_input.Get();
    input->read_axes = false;
    input->gas = 1;
    r.h.Step(r.Frames(5));
    const std::uint64_t before = r.Relayed();
    constexpr int kDriveTicks = 20;
    r.h.Step(r.Frames(kDriveTicks));
    EXPECT_GE(r.Relayed() - before, static_cast<std::uint64_t>(kDriveTicks - 2)) << "a driven car streams every tick";

    // The driver gets out; the car rolls to a stop and goes quiet where the copy also stands.
    input->gas = 0;
    r.As(1, [&] { VehicleManager::Instance->ExitVehicle(); });
    ASSERT_TRUE(r.SettlesQuiet(30)) << "the car came to rest but keeps streaming";
    const math::Vec3 owner = r.Car(1)->transform().position();
    EXPECT_LT((r.Car(0)->transform().position() - owner).Length(), 0.1f);
    EXPECT_FALSE(r.Car(0)->car_audio->m_StartedSound) << "nobody sits in it: the copy is silent";
}

}  // namespace
