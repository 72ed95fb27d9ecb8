// VehicleManager: the local player's way into and out of vehicles, on the play scene's
// game-manager object beside GameManager. It spawns catalogue vehicles in front of the player
// (a 1.2 s cool-down, the room's "MaxVehicles" limit, routed like GameManager's objects), seats
// the player in the vehicle looked at ("Sit", an 8-unit ray to the "Vehicle" tag), chooses the
// camera for the seat, and puts the player down beside the vehicle again ("ExitVehicle").
//
// A car takes the body away while the player sits in it and a new one is made on leaving; an
// animal keeps the rider's body on its saddle. A seat request that is refused, or does not see
// its seat within 1.5 s, gives the body back where it stood. In a private room only the
// vehicle's owner takes the driver's seat; everyone else asks for a passenger seat.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"
#include "engine/network/remote_call_registry.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {
class CarFollowCamera;
class GameObject;
}  // namespace engine

namespace game {

class FreeLookCamera;
class GameManager;
class Vehicle;

// The rules both managers share, and where they differ.
struct VehicleManagerRules {
    const char* tag = "Vehicle";
    bool enforce_limit = true;      // "MaxVehicles" with the chat warning
    bool hud_for_passenger = true;  // passenger buttons hidden, exit shown, enter hidden
    bool private_owner_only = false;  // in private rooms only the owner sits; others are warned
    bool seat_by_controller = false;  // after seating always EnableOrDisableController(IsDriver())
};

class VehicleManager : public IVehicleManager {
public:
    static constexpr float kSpawnCooldown = 1.2f;
    static constexpr float kSitRange = 8.0f;
    static constexpr float kSeatWait = 1.5f;
    static constexpr int kMaxOnlineSeats = 2;
    static constexpr int kRoomVehicleLimit = 25;

    static engine::SceneInstance<VehicleManager> Instance;

    bool player_in_vehicle = false;
    engine::Ref<engine::CarFollowCamera> car_camera;
    engine::Ref<FreeLookCamera> free_look_camera;
    engine::Ref<Vehicle> cur_vehicle;
    bool sit_down_process = false;
    bool spawn_process = false;
    engine::Ref<GameManager> game_manager;
    engine::Ref<class Speedometr> speedometer;  // on the car panel's dashboard

    // Spawns "Vehicles/" + name at P = player + 4 forward + 1 up, identity rotation.
    void SpawnVehicle(const std::string& name) override;
    // Master only: a room object for a client's spawn, after checking name, place and limit.
    void SpawnVehicleMaster(std::string name, math::Vec3 pos, math::Quat rot, const engine::RemoteCallInfo& info = {});

    void SitDownVehicle();
    void SitDownVehicle(Vehicle& vehicle);
    void ExitVehicle();
    void EnableVehicleCamera(Vehicle& vehicle);
    void SwitchOffCameras();
    bool PlayerInVehicle(const Vehicle& vehicle) const;
    // A passenger of a vehicle that is going away (destroyed or removed): a new body beside it.
    void LeaveVehicleGoingAway(Vehicle& vehicle);

    // Where leaving puts the player, and facing which way.
    static math::Vec3 ExitPoint(const engine::Transform& vehicle);
    static math::Quat ExitRotation(const engine::Transform& vehicle);
    // True for the catalogue's vehicle names.
    static bool IsVehicleName(const std::string& name);

    // How the last seat request ended.
    enum class SeatResult { None, Seated, Refused, TimedOut };
    SeatResult last_seat_result = SeatResult::None;

protected:
    explicit VehicleManager(VehicleManagerRules rules) : rules_(rules) {}

public:
    VehicleManager() = default;

protected:
    void Created() override;
    void FirstActive() override;
    void Update() override;

    VehicleManagerRules rules_;

private:
    engine::Routine SpawnTimer();
    engine::Routine SitDownRoutine(engine::Ref<Vehicle> vehicle, math::Vec3 stood_at, math::Quat stood_rot, bool body_removed);
    void FailSeat(Vehicle* vehicle, math::Vec3 at, math::Quat rot, bool body_removed, SeatResult why);
    void SpawnBody(math::Vec3 at, math::Quat rot);
    void ShowPassengerHud(bool passenger);
    bool free_look_on_ = false;
};

// VehicleManager2: the second manager of the same shape, for vehicles tagged "Vehicle2". In a
// private room only the owner sits (others see "Not your object !"), the driver's-seat rule is
// the free room's alone, the HUD is left as it is, and seating always hands the controls by
// IsDriver(). Nothing places it in the shipped scene: every shipped template is tagged
// "Vehicle", and two managers would both answer "Sit".
class VehicleManager2 final : public VehicleManager {
public:
    VehicleManager2()
        : VehicleManager(VehicleManagerRules{"Vehicle2", true, false, true, true}) {}
};

// Registers "SpawnVehicleMaster" (once per process).
void RegisterVehicleManagerCalls();

}  // namespace game
