// VH_Car: a car's Vehicle. The car's input and anti-roll run only while the local player
// drives; taking the controls switches the HUD to its car panel and starts the engine sound,
// giving them back stops it and parks the car.
//
// Only the owner simulates the car. Every other copy holds its body kinematic and follows the
// transform sync; when ownership comes to this copy (a new driver in a free room), the
// simulation resumes from the last synchronised pose and velocity.
#pragma once

#include "engine/core/ref.h"
#include "game/vehicles/vehicle.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {
class CarAntiRoll;
class CarController;
class CarInput;
}  // namespace engine

namespace game {

class NetworkEngineAudio;

class VH_Car final : public Vehicle {
public:
    engine::Ref<engine::CarController> car_controller;
    engine::Ref<engine::CarInput> car_input;
    engine::Ref<NetworkEngineAudio> car_audio;
    engine::Ref<engine::CarAntiRoll> car_antiroll;

    // The wreck's burst of smoke and debris with the explosion sound, shown on every machine.
    static constexpr const char* kDeathEffect = "Particle/Explosion";

    void EnableOrDisableController(bool active) override;
    void OnVehicleDeath() override;

    // Whether this copy currently follows the network instead of simulating.
    bool FollowsNetwork() const { return following_; }
    // The car's velocity: its body's on the owner, the synchronised motion on a copy (whose
    // kinematic body reads still).
    math::Vec3 Velocity() const;

protected:
    void Created() override;
    void Update() override;

private:
    // The last pose and motion the owner streamed, as of `sync_time_`.
    struct Synced {
        math::Vec3 position{};
        math::Quat rotation{};
        math::Vec3 velocity{};
        math::Vec3 angular_velocity{};
        double time = 0;
    };
    void TakeOverSimulation();

    Synced synced_{};
    bool has_synced_ = false;
    bool following_ = false;
    bool exploded_ = false;
};

}  // namespace game
