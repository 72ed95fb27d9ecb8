// The local player and vehicles offline: spawning in front of the player with the cool-down,
// sitting down, the cameras, leaving beside the car with exactly one body, and a car destroyed
// under its driver.
#include <gtest/gtest.h>

#include "engine/physics/car_follow_camera.h"
#include "engine/physics/car_input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "game/hud/gui_manager.h"
#include "game/play_scene/player_manager.h"
#include "game/vehicles/car_control.h"
#include "game/vehicles/vehicle_manager.h"
#include "game/vehicles/vh_car.h"
#include "play_world.h"

namespace {

using game::VehicleManager;
using play_test::CountNamed;
using play_test::OfflinePlay;

constexpr const char* kCar = "VehicleCar3";
// The name a spawned vehicle is found under, which is the catalogue name plus "(Clone)". SpawnCar
// builds the same form for any name passed to it, so the suffix has to change in both places
// together.
constexpr const char* kCopy = "VehicleCar3(Clone)";
// A delivery van: tall enough that a level look from a standing player meets it.
constexpr const char* kVan = "VehicleCar35";

// Looks the singleton up on each call instead of keeping a reference, because each test builds its
// own OfflinePlay and the cool-down cases build a second one while the first still lives. Call it
// only while such a world exists.
VehicleManager& Vm() { return *VehicleManager::Instance.Get(); }

// Spawns through the manager, like a player's request, then looks the result up by name. The
// result is null when no such object appeared or it carries no VH_Car, so callers assert before
// using it. The 1.5 s wait also outlasts the spawn cool-down, so a test may spawn another vehicle
// right after.
game::VH_Car* SpawnCar(OfflinePlay& w, const std::string& name = kCar) {
    Vm().SpawnVehicle(name);
    w.world.Advance(1.5f);  // settles on its wheels
    engine::GameObject* go = w.world.Find(name + "(Clone)");
    return go ? go->GetComponent<game::VH_Car>() : nullptr;
}

// The placement is read before any frame runs, so gravity has not yet moved the car and the tight
// tolerance holds. The rotation is compared with identity: the car takes its place from the
// player's heading but does not turn with it.
TEST(VehicleSpawning, InFrontOfThePlayerUprightWithTheCooldown) {
    OfflinePlay w;
    const engine::Transform& t = w.gm().player_data.player_manager->transform();
    // Four ahead and one up: a player at the origin whose forward is (0, 0, 1) gets the car at (0,
    // 1, 4).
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
    // The two gaps bracket the cool-down: after 1.0 s the second request is dropped and one car
    // remains, after 1.3 s it goes through and there are two. Each case has a fresh world, so cars
    // of an earlier case are not counted.
    for (Case c : {Case{1.0f, 1}, Case{1.3f, 2}}) {
        OfflinePlay v;
        Vm().SpawnVehicle(kCar);
        v.world.Advance(c.gap);
        Vm().SpawnVehicle(kCar);
        v.world.Step(1);
        EXPECT_EQ(CountNamed(v.engine(), kCopy), c.cars) << c.gap;
    }
}

// The form of a name is not enough: "VehicleCar99" looks like the accepted ones and still fails,
// while the zero-padded "VehicleCar01" passes. A path in front of a valid name must fail too, so
// the whole string has to match.
TEST(VehicleSpawning, TheMasterRefusesNamesThatAreNotCatalogueVehicles) {
    EXPECT_TRUE(VehicleManager::IsVehicleName("VehicleCar30"));
    EXPECT_TRUE(VehicleManager::IsVehicleName("VehicleCar01"));
    for (const char* bad : {"", "Barrel", "VehicleCar99", "../VehicleCar3", "Vehicles/VehicleCar3"})
        EXPECT_FALSE(VehicleManager::IsVehicleName(bad)) << bad;
}

// The offset turns with the vehicle, which is why the cases vary the yaw as well as the position;
// the exit rotation has to keep that same yaw.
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
        // Two to the vehicle's own right and two up. With yaw 0 at the origin, and right being (1,
        // 0, 0), that gives (2, 2, 0).
        const math::Vec3 want = c.position + probe->transform().right() * 2.0f + math::Vec3{0, 2, 0};
        EXPECT_LT(math::Vec3::Distance(e, want), 1e-4f) << c.yaw;
        EXPECT_NEAR(math::Quat::Angle(VehicleManager::ExitRotation(probe->transform()), math::Quat::Euler(0, c.yaw, 0)), 0, 0.01f);
    }
}

// Follows one ride from sitting down to getting out and checks body, controls, camera and HUD
// together at both ends, since each has to switch over and back. Steps run after each request
// before the results are read.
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

    // Taken before ExitVehicle, while the car still stands where the driver leaves it.
    const math::Vec3 exit = VehicleManager::ExitPoint(car->transform());
    Vm().ExitVehicle();
    w.world.Step(2);
    EXPECT_FALSE(Vm().player_in_vehicle);
    EXPECT_EQ(CountNamed(w.engine(), "MyPlayer(Clone)"), 1) << "one body after the ride";
    engine::GameObject* body = w.world.Find("MyPlayer(Clone)");
    ASSERT_NE(body, nullptr);
    // Two frames pass between placing the body and this check, and the exit point lies above the
    // car's origin, so only nearness is required, not an exact match.
    EXPECT_LT(math::Vec3::Distance(body->transform().position(), exit), 3.0f);
    EXPECT_FALSE(Vm().car_camera->gameObject().activeSelf());
    EXPECT_FALSE(car->car_input->enabled());
    EXPECT_EQ(game::GuiManager::Instance->gui_state(), game::GuiState::Main);
}

TEST(VehicleSeating, AFullVehicleIsRefusedBeforeTheBodyGoes) {
    OfflinePlay w;
    game::VH_Car* car = SpawnCar(w);
    ASSERT_NE(car, nullptr);
    // A seat holding 0 is free, so any other actor number in every seat makes the car full.
    std::fill(car->players.begin(), car->players.end(), 99);
    Vm().SitDownVehicle(*car);
    w.world.Step(2);
    EXPECT_FALSE(Vm().player_in_vehicle);
    // Tells a refusal apart from a request that simply has not been answered yet; the flag above
    // would be false in both cases.
    EXPECT_EQ(Vm().last_seat_result, VehicleManager::SeatResult::Refused);
    EXPECT_EQ(CountNamed(w.engine(), "MyPlayer(Clone)"), 1);
}

TEST(VehicleDamage, TheDriverOfADestroyedCarGetsTheRespawnButtonAfterTwoSeconds) {
    OfflinePlay w;
    game::VH_Car* car = SpawnCar(w);
    ASSERT_NE(car, nullptr);
    Vm().SitDownVehicle(*car);
    w.world.Step(1);
    // From the default health of 500 the first hit leaves 200 and the second -100, so it takes
    // both to destroy the car.
    car->TakeDamage(300, "a");
    car->TakeDamage(300, "a");
    w.world.Step(2);
    EXPECT_EQ(w.world.Find(kCopy), nullptr) << "removed";
    EXPECT_FALSE(Vm().player_in_vehicle);
    game::GuiManager* gui = game::GuiManager::Instance.Get();
    ASSERT_TRUE(gui->dead_panel);
    EXPECT_TRUE(gui->dead_panel->activeSelf());
    // Only two frames have passed since the car was lost, so the panel is already up while its
    // button is still locked. The 2.1 s below carry the clock just past the two-second wait.
    EXPECT_FALSE(gui->respawn_button->interactable());
    w.world.Advance(2.1f);
    EXPECT_TRUE(gui->respawn_button->interactable());
}

TEST(VehicleDamage, RemovingAnEmptyVehicleDoesNotEjectThePlayerFromAnother) {
    OfflinePlay w;
    game::VH_Car* ridden = SpawnCar(w);
    // Keeps the next spawn clear of the cool-down; if it were refused, there would be no second
    // vehicle to remove.
    w.world.Advance(1.3f);
    Vm().SpawnVehicle("VehicleCar2");
    w.world.Step(2);
    engine::GameObject* empty = w.world.Find("VehicleCar2(Clone)");
    ASSERT_TRUE(ridden && empty);
    Vm().SitDownVehicle(*ridden);
    w.world.Step(1);
    // Only the vehicle the player rides may end the ride. Here another one goes, so the player
    // must still be seated afterwards.
    empty->GetComponent<game::VH_Car>()->DestroyVehicle();
    w.world.Step(2);
    EXPECT_EQ(w.world.Find("VehicleCar2(Clone)"), nullptr);
    EXPECT_TRUE(Vm().player_in_vehicle);
    ridden->DestroyVehicle();
    w.world.Step(2);
    EXPECT_NE(w.world.Find(kCopy), nullptr) << "offline, the ridden vehicle stays";
}

}  // namespace

namespace {

TEST(VehicleKeys, SitDrivesWithTheKeysAndThePedalsThenExits) {
    OfflinePlay w;
    game::VH_Car* car = SpawnCar(w, kVan);
    ASSERT_NE(car, nullptr);
    // Look at the car: the player faces it, 4 ahead.
    auto* pm = dynamic_cast<game::PlayerManager*>(w.gm().player_data.player_manager.Get());
    ASSERT_TRUE(pm && pm->camera);
    pm->camera->transform().LookAt(car->transform().position());
    // "Sit" is the HUD's button and, on the desktop, C (bound by the app).
    w.world.feed().PressButton("Sit");
    // The button stays down for one whole frame so that the frame's input sees it. Released before
    // any step, the press could pass unnoticed.
    w.world.Step(1);
    w.world.feed().ReleaseButton("Sit");
    w.world.Step(2);
    ASSERT_TRUE(Vm().player_in_vehicle);
    EXPECT_EQ(w.world.Find("MyPlayer(Clone)"), nullptr);

    // The start is noted after sitting down, so the distance measures driving alone and not the
    // settling after the spawn.
    const math::Vec3 start = car->transform().position();
    w.world.feed().KeyDown(engine::Key::W);
    w.world.Advance(2);
    w.world.feed().KeyUp(engine::Key::W);
    EXPECT_GT(math::Vec3::Distance(car->transform().position(), start), 3) << "W is gas";

    // The on-screen pedal makes the same call.
    auto* control = game::GuiManager::Instance->gui_setup.car_panel->GetComponent<game::CarControl>();
    ASSERT_NE(control, nullptr);
    w.world.feed().PressButton("CarBack");
    w.world.Step(1);
    // The pedal holds -1 only while it is pressed; the release has to bring the axis back to 0, or
    // the car would go on getting the command.
    EXPECT_EQ(control->y, -1);
    w.world.feed().ReleaseButton("CarBack");
    w.world.Step(1);
    EXPECT_EQ(control->y, 0);

    // G and H switch the lights.
    engine::Transform* lights = car->transform().Find("Lights");
    ASSERT_NE(lights, nullptr);
    w.world.feed().KeyDown(engine::Key::G);
    w.world.Step(1);
    w.world.feed().KeyUp(engine::Key::G);
    w.world.Step(1);
    // Checked a frame after the key went up: the lights stay on by themselves and do not depend on
    // G being held. H then switches them off, so the two keys set a state each instead of toggling
    // one.
    EXPECT_TRUE(lights->gameObject().activeSelf());
    w.world.feed().KeyDown(engine::Key::H);
    w.world.Step(1);
    w.world.feed().KeyUp(engine::Key::H);
    w.world.Step(1);
    EXPECT_FALSE(lights->gameObject().activeSelf());

    w.world.feed().PressButton("ExitVehicle");
    w.world.Step(1);
    w.world.feed().ReleaseButton("ExitVehicle");
    w.world.Step(2);
    EXPECT_FALSE(Vm().player_in_vehicle);
    EXPECT_EQ(CountNamed(w.engine(), "MyPlayer(Clone)"), 1);
}

TEST(VehicleKeys, TheSitButtonShowsWhileAVehicleIsInRange) {
    OfflinePlay w;
    game::VH_Car* car = SpawnCar(w, kVan);
    ASSERT_NE(car, nullptr);
    auto* pm = dynamic_cast<game::PlayerManager*>(w.gm().player_data.player_manager.Get());
    game::GuiManager* gui = game::GuiManager::Instance.Get();
    pm->camera->transform().LookAt(car->transform().position());
    // Just over the 0.25 s within which the button must react, so one wait is enough for it to
    // appear, and the same wait later for it to go.
    w.world.Advance(0.26f);
    EXPECT_TRUE(gui->sit_down_button->activeSelf()) << "within 0.25 s of looking at it";
    // The view is levelled by the player's own look every frame: take the van out of it instead.
    car->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    // The body was made kinematic first, so gravity and contacts do not move the van from its new
    // place. The 30 units take it well out of the player's view.
    car->transform().SetPosition(car->transform().position() + math::Vec3{30, 0, 0});
    w.world.Advance(0.26f);
    EXPECT_FALSE(gui->sit_down_button->activeSelf()) << "within 0.25 s of nothing in view";
}

}  // namespace
