// Two full clients in one room over the loopback server, client 0 drawing with OpenGL in an
// offscreen window as the app does: riding along in client 1's moving car with the orbit camera
// (the blue saloon fills the view, the passenger HUD shows its exit button), then on a horse in
// third person (the rider's body shows on the saddle, the horse above the hotbar).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/physics/car_input.h"
#include "game/character/drawing_room.h"
#include "game/hud/gui_manager.h"
#include "game/vehicles/horse_controller.h"
#include "game/vehicles/vehicle_manager.h"
#include "game/vehicles/vh_animal_drive.h"
#include "game/vehicles/vh_car.h"

// Mesa's llvmpipe keeps its compiled shaders until exit (see gl_device_test.cpp).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace player_pictures;
using play_test::GameManager;
using game::VehicleManager;

constexpr int kWidth = 1280, kHeight = 720;

struct TwoClients : play_test::DrawingRoom {
    TwoClients() : DrawingRoom(2, kWidth, kHeight) {}
    VehicleManager& Vm(int i) {
        return *As(i, [] { return VehicleManager::Instance.Get(); });
    }
    template <class T>
    T* Find(int i, const std::string& name) {
        T* found = nullptr;
        h->world(i).engine().ForEachObject([&](engine::GameObject& go) {
            if (!found && go.name() == name && !go.IsDestroyRequested()) found = go.GetComponent<T>();
        });
        return found;
    }
};

bool SaloonBlue(const unsigned char* p) { return p[2] > 110 && p[2] > p[0] + 60 && p[2] > p[1] + 20; }
// The horse's browns, from its dark legs to its light mane; not the hearts' red.
bool HorseBrown(const unsigned char* p) {
    return p[0] > p[2] + 15 && p[0] > p[1] + 8 && p[1] >= p[2] && p[0] < 200 && p[1] * 10 > p[0] * 4;
}
constexpr int kHotbarTop = 606;  // the hotbar's top edge at 1280 x 720

TEST(VehiclesInOneProcess, APassengerRidesAlongThenARiderOnAHorse) {
    TwoClients p;
    if (!p.ok()) GTEST_SKIP() << "no OpenGL 3.3 here: " << p.error;
    testing_support::NetHarness& h = *p.h;
    ASSERT_TRUE(h.Connect(0));
    ASSERT_TRUE(h.Connect(1));
    h.net(0).SetNickName("Rider");
    h.net(1).SetNickName("Driver");
    ASSERT_TRUE(h.CreateRoom(0, "room", play_test::RoomOf(game::RoomProperties::GameMode::Creative_Free)));
    ASSERT_TRUE(h.StepUntil([&] { return p.As(0, [] { return GameManager::Instance.Get() && GameManager::Instance->player; }); }));
    ASSERT_TRUE(h.JoinRoom(1, "room"));
    ASSERT_TRUE(h.StepUntil([&] { return p.As(1, [] { return GameManager::Instance.Get() && GameManager::Instance->player; }); }));
    h.Step(20);

    // Client 1 spawns the saloon and drives; client 0 rides along.
    p.As(1, [&] { p.Vm(1).SpawnVehicle("VehicleCar2"); });
    ASSERT_TRUE(h.StepUntil([&] { return p.Find<game::VH_Car>(0, "VehicleCar2(Clone)") != nullptr; }));
    h.Step(30);
    p.As(1, [&] { p.Vm(1).SitDownVehicle(*p.Find<game::VH_Car>(1, "VehicleCar2(Clone)")); });
    ASSERT_TRUE(h.StepUntil([&] { return p.Vm(1).player_in_vehicle; }));
    p.As(0, [&] { p.Vm(0).SitDownVehicle(*p.Find<game::VH_Car>(0, "VehicleCar2(Clone)")); });
    ASSERT_TRUE(h.StepUntil([&] { return p.Vm(0).player_in_vehicle; }));
    engine::CarInput* input = p.Find<game::VH_Car>(1, "VehicleCar2(Clone)")->car_input.Get();
    input->read_axes = false;
    input->gas = 1;
    input->steering = 0.3f;
    h.Step(90);
    const Png passenger = p.Frame();
    TwoClients::Keep(passenger, "vehicle-passenger-orbit");
    EXPECT_GT(passenger.Count(0, 0, kWidth, kHeight, SaloonBlue), 8000) << "the saloon in the orbit view";
    game::GuiManager* hud = p.As(0, [] { return game::GuiManager::Instance.Get(); });
    EXPECT_TRUE(hud->CarExitButton->activeSelf());

    // Out of the car, onto a horse, and the view to third person with V.
    input->gas = 0;
    input->brake = 1;
    p.As(0, [&] { p.Vm(0).ExitVehicle(); });
    ASSERT_TRUE(h.StepUntil([&] { return !p.Vm(0).player_in_vehicle && p.As(0, [] { return GameManager::Instance->player.Get() != nullptr; }); }));
    h.Step(30);
    p.As(0, [&] { p.Vm(0).SpawnVehicle("VehicleCar01"); });
    ASSERT_TRUE(h.StepUntil([&] { return p.Find<game::VH_AnimalDrive>(0, "VehicleCar01(Clone)") != nullptr; }));
    h.Step(30);
    p.As(0, [&] { p.Vm(0).SitDownVehicle(*p.Find<game::VH_AnimalDrive>(0, "VehicleCar01(Clone)")); });
    ASSERT_TRUE(h.StepUntil([&] { return p.Vm(0).player_in_vehicle; }));
    h.world(0).feed().KeyDown(engine::Key::V);
    h.Step();
    h.world(0).feed().KeyUp(engine::Key::V);
    // A quarter turn under the stick, so that the camera sees the horse from the side.
    game::HorseController* horse = p.Find<game::VH_AnimalDrive>(0, "VehicleCar01(Clone)")->horse_controller.Get();
    for (int f = 0; f < 45; ++f) {
        p.As(0, [&] { horse->Move(1, 0, 1.0f / 60); });
        h.Step();
    }
    h.Step(20);
    const Png rider = p.Frame();
    TwoClients::Keep(rider, "vehicle-horse-rider");
    EXPECT_GT(rider.Count(0, 0, kWidth, kHeight, ShirtBlue), 800) << "the rider's body on the horse";
    // The rider's view stands back far enough that the horse shows above the hotbar.
    const int horse_above = rider.Count(0, 0, kWidth, kHotbarTop, HorseBrown);
    const int horse_below = rider.Count(0, kHotbarTop, kWidth, kHeight - kHotbarTop, HorseBrown);
    EXPECT_GT(horse_above, 3000) << "the horse in view";
    EXPECT_LT(horse_below, horse_above / 20) << "little of the horse under the hotbar";
}

}  // namespace
