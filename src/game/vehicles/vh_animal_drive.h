// VH_AnimalDrive: a ridable animal's Vehicle. The rider keeps their own body: mounting seats it
// on `sit_point` in the seated pose and hands the stick to the animal; dismounting stands it up
// at `exit_point`. An animal killed under its rider puts the rider down with a 50-point fall and
// plays its own fall on every machine. While the rider sits, their third-person view stands
// further back and higher, so that the whole animal shows above the hotbar.
#pragma once

#include "engine/core/ref.h"
#include "math/vec3.h"
#include "game/vehicles/vehicle.h"

namespace game {

class HorseController;

class VH_AnimalDrive final : public Vehicle {
public:
    static constexpr float kFallDamage = 50;
    // The rider's third-person camera, from the player's camera rig.
    static constexpr math::Vec3 kRiderCameraOffset{0, 1.4f, -7.0f};

    engine::Ref<engine::GameObject> sit_point;
    engine::Ref<engine::GameObject> exit_point;
    engine::Ref<HorseController> horse_controller;

    void EnableOrDisableController(bool active) override;
    void OnVehicleDeath() override;
    void OnPlayerDeath() override;
    engine::Transform* HorseBody() override;

protected:
    void Created() override;

private:
    void Dismount();
    void FrameRider(engine::GameObject* rider, bool riding);

    engine::Ref<engine::GameObject> rider_camera_;  // the camera moved back while riding
    math::Vec3 rider_camera_home_{};
};

}  // namespace game
