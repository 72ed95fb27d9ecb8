// The local player and vehicles offline: spawning in front of the player with the cool-down,
// sitting down, the cameras, leaving beside the car with exactly one body, and a car destroyed
// under its driver.
#include <gtest/gtest.h>

#include "engine/physics/car_follow_camera.h"
#include "engine/physics/car_input.h"
#include "engine/ui/button.h"
#include "game/hud/gui_manager.h"
#include "game/vehicles/vehicle_manager.h"
#include "game/vehicles/vh_car.h"
#include "play_world.h"

namespace {

using game::VehicleManager;
using play_test::CountNamed;
using play_test::OfflinePlay;

constexpr const char* kCar = "VehicleCar3";
constexpr const char* kCopy = "VehicleCar3(Clone)";

VehicleManager& Vm() { return *VehicleManager::Instance.Get(); }

game::VH_Car* SpawnCar(OfflinePlay& w) {
    Vm().SpawnVehicle(kCar);
    w.world.Advance(1.5f);  // settles on its wheels
    engine::GameObject* go = w.world.Find(kCopy);
    return go ? go->GetComponent<game::VH_Car>() : nullptr;
}

TEST(VehicleSpawning, InFrontOfThePlayerUprightWithTheCooldown) {
    OfflinePlay w;
    const engine::Transform& t = w.gm().player_data.player_manager->transform();
    const math::Vec3 place = t.position() + t.forward() * 4.0f + math::Vec3{0, 1, 0};
    Vm().SpawnVehicle(kCar);
    engine::GameObject* car = w.world.Find(kCopy);
    ASSERT_NE(car, nullptr);
    EXPECT_LT(math::Vec3::Distance(car->transform().position(), place), 1e-4f);
    EXPECT_NEAR(math::Quat::Angle(car->transform().rotation(), math::Quat::Identity()), 0, 1e-3f);
    EXPECT_EQ(car->tag(), "Vehicle");

    struct Case {
        float gap;
        int cars;
    };
    for (Case c : {Case{1.0f, 1}, Case{1.3f, 2}}) {
        OfflinePlay v;
        Vm().SpawnVehicle(kCar);
        v.world.Advance(c.gap);
        Vm().SpawnVehicle(kCar);
        v.world.Step(1);
        EXPECT_EQ(CountNamed(v.engine(), kCopy), c.cars) << c.gap;
    }
}

TEST(VehicleSpawning, TheMasterRefusesNamesThatAreNotCatalogueVehicles) {
    EXPECT_TRUE(VehicleManager::IsVehicleName("VehicleCar30"));
    EXPECT_TRUE(VehicleManager::IsVehicleName("VehicleCar01"));
    for (const char* bad : {"", "Barrel", "VehicleCar99", "../VehicleCar3", "Vehicles/VehicleCar3"})
        EXPECT_FALSE(VehicleManager::IsVehicleName(bad)) << bad;
}

TEST(VehicleLeaving, ExitPointAndRotationFollowTheVehicle) {
    struct Case {
        float yaw;
        math::Vec3 position;
    };
    OfflinePlay w;
    engine::GameObject* probe = w.engine().CreateGameObject("Probe");
    for (Case c : {Case{0, {0, 0, 0}}, Case{90, {10, 1, -3}}, Case{-135, {2, 0, 2}}}) {
        probe->transform().SetPosition(c.position);
        probe->transform().SetRotation(math::Quat::Euler(0, c.yaw, 0));
        const math::Vec3 e = VehicleManager::ExitPoint(probe->transform());
        const math::Vec3 want = c.position + probe->transform().right() * 2.0f + math::Vec3{0, 2, 0};
        EXPECT_LT(math::Vec3::Distance(e, want), 1e-4f) << c.yaw;
        EXPECT_NEAR(math::Quat::Angle(VehicleManager::ExitRotation(probe->transform()), math::Quat::Euler(0, c.yaw, 0)), 0, 0.01f);
    }
}

TEST(VehicleSeating, OfflineRideLeavesExactlyOneBody) {
    OfflinePlay w;
    game::VH_Car* car = SpawnCar(w);
    ASSERT_NE(car, nullptr);
    Vm().SitDownVehicle(*car);
    w.world.Step(2);
    EXPECT_TRUE(Vm().player_in_vehicle);
    EXPECT_EQ(CountNamed(w.engine(), "MyPlayer(Clone)"), 0) << "the body goes while driving";
    EXPECT_TRUE(car->car_input->enabled()) << "the controls are the player's";
    ASSERT_TRUE(Vm().car_camera);
    EXPECT_TRUE(Vm().car_camera->gameObject().activeSelf()) << "offline car: the follow camera";
    EXPECT_EQ(Vm().car_camera->playerCar(), &car->transform());
    EXPECT_EQ(game::GuiManager::Instance->gui_state(), game::GuiState::Car);

    const math::Vec3 exit = VehicleManager::ExitPoint(car->transform());
    Vm().ExitVehicle();
    w.world.Step(2);
    EXPECT_FALSE(Vm().player_in_vehicle);
    EXPECT_EQ(CountNamed(w.engine(), "MyPlayer(Clone)"), 1) << "one body after the ride";
    engine::GameObject* body = w.world.Find("MyPlayer(Clone)");
    ASSERT_NE(body, nullptr);
    EXPECT_LT(math::Vec3::Distance(body->transform().position(), exit), 3.0f);
    EXPECT_FALSE(Vm().car_camera->gameObject().activeSelf());
    EXPECT_FALSE(car->car_input->enabled());
    EXPECT_EQ(game::GuiManager::Instance->gui_state(), game::GuiState::Main);
}

TEST(VehicleSeating, AFullVehicleIsRefusedBeforeTheBodyGoes) {
    OfflinePlay w;
    game::VH_Car* car = SpawnCar(w);
    ASSERT_NE(car, nullptr);
    std::fill(car->players.begin(), car->players.end(), 99);
    Vm().SitDownVehicle(*car);
    w.world.Step(2);
    EXPECT_FALSE(Vm().player_in_vehicle);
    EXPECT_EQ(Vm().last_seat_result, VehicleManager::SeatResult::Refused);
    EXPECT_EQ(CountNamed(w.engine(), "MyPlayer(Clone)"), 1);
}

TEST(VehicleDamage, TheDriverOfADestroyedCarGetsTheRespawnButtonAfterTwoSeconds) {
    OfflinePlay w;
    game::VH_Car* car = SpawnCar(w);
    ASSERT_NE(car, nullptr);
    Vm().SitDownVehicle(*car);
    w.world.Step(1);
    car->TakeDamage(300, "a");
    car->TakeDamage(300, "a");
    w.world.Step(2);
    EXPECT_EQ(w.world.Find(kCopy), nullptr) << "removed";
    EXPECT_FALSE(Vm().player_in_vehicle);
    game::GuiManager* gui = game::GuiManager::Instance.Get();
    ASSERT_TRUE(gui->dead_panel);
    EXPECT_TRUE(gui->dead_panel->activeSelf());
    EXPECT_FALSE(gui->respawn_button->interactable());
    w.world.Advance(2.1f);
    EXPECT_TRUE(gui->respawn_button->interactable());
}

TEST(VehicleDamage, RemovingAnEmptyVehicleDoesNotEjectThePlayerFromAnother) {
    OfflinePlay w;
    game::VH_Car* ridden = SpawnCar(w);
    w.world.Advance(1.3f);
    Vm().SpawnVehicle("VehicleCar2");
    w.world.Step(2);
    engine::GameObject* empty = w.world.Find("VehicleCar2(Clone)");
    ASSERT_TRUE(ridden && empty);
    Vm().SitDownVehicle(*ridden);
    w.world.Step(1);
    empty->GetComponent<game::VH_Car>()->DestroyVehicle();
    w.world.Step(2);
    EXPECT_EQ(w.world.Find("VehicleCar2(Clone)"), nullptr);
    EXPECT_TRUE(Vm().player_in_vehicle);
    ridden->DestroyVehicle();
    w.world.Step(2);
    EXPECT_NE(w.world.Find(kCopy), nullptr) << "offline, the ridden vehicle stays";
}

}  // namespace
