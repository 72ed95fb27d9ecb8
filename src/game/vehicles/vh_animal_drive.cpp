/*
 * Puts the local player's body on an animal's saddle and takes it off again, switching pose,
 * controls and camera along with it. Mounting and dismounting go through
 * EnableOrDisableController(), and the two death handlers undo the same state in their own ways.
 * FrameRider() remembers the moved camera between the two.
 */
#include "game/vehicles/vh_animal_drive.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/player_events.h"
#include "game/play_scene/player_manager.h"
#include "game/vehicles/horse_controller.h"
#include "game/vehicles/vehicle_manager.h"

namespace game {

void VH_AnimalDrive::Created() {
    // Set before the base Created() runs, so that the base already sees the type.
    vehicle_type = VehicleType::DriveAnimal;
    Vehicle::Created();
    if (!horse_controller) horse_controller = engine::Ref<HorseController>(GetComponent<HorseController>());
}

// Falls back to the root's transform when there is no controller or body, so the result is never
// null.
engine::Transform* VH_AnimalDrive::HorseBody() {
    HorseController* h = horse_controller.Get();
    return h && h->horse ? &h->horse->transform() : &transform();
}

void VH_AnimalDrive::EnableOrDisableController(bool active) {
    GameManager* gm = GameManager::Instance.Get();
    engine::GameObject* rider = gm ? gm->player.Get() : nullptr;
    HorseController* h = horse_controller.Get();
    if (!active) {
        Dismount();
        return;
    }
    PlayerEvents::OnChangePlayerStateEvent(IPlayerManager::PlayerState::Sit);
    if (rider && sit_point) {
        // Parented first and then placed, so the body starts on the saddle and is carried along
        // with it.
        rider->transform().SetParent(&sit_point->transform());
        rider->transform().SetPosition(sit_point->transform().position());
        rider->transform().SetRotation(HorseBody()->rotation());
    }
    if (h) h->control = true;
    FrameRider(rider, true);
}

void VH_AnimalDrive::FrameRider(engine::GameObject* rider, bool riding) {
    if (!riding) {
        if (engine::GameObject* cam = rider_camera_.Get()) cam->transform().SetLocalPosition(rider_camera_home_);
        rider_camera_ = {};
        return;
    }
    auto* pm = rider ? rider->GetComponent<PlayerManager>() : nullptr;
    engine::Transform* cam = pm && pm->ThirdPersonCamera ? pm->ThirdPersonCamera->transform().Find("Camera") : nullptr;
    // A repeated mount must stop here, or the riding offset would be saved as the camera's home.
    if (!cam || rider_camera_) return;
    rider_camera_ = engine::Ref<engine::GameObject>(&cam->gameObject());
    rider_camera_home_ = cam->localPosition();
    cam->SetLocalPosition(kRiderCameraOffset);
}

void VH_AnimalDrive::Dismount() {
    GameManager* gm = GameManager::Instance.Get();
    engine::GameObject* rider = gm ? gm->player.Get() : nullptr;
    PlayerEvents::OnChangePlayerStateEvent(IPlayerManager::PlayerState::Stand);
    FrameRider(rider, false);
    if (rider) {
        // Detached before being moved, so the animal no longer carries the body.
        rider->transform().SetParent(nullptr);
        if (exit_point) rider->transform().SetPosition(exit_point->transform().position());
    }
    if (HorseController* h = horse_controller.Get()) h->control = false;
}

void VH_AnimalDrive::OnPlayerDeath() {
    const bool rider = IsDriver();
    if (rider) {
        if (HorseController* h = horse_controller.Get()) h->control = false;
        // A dead rider comes off the saddle.
        if (GameManager* gm = GameManager::Instance.Get())
            if (gm->player) gm->player->transform().SetParent(nullptr);
        // Restoring uses only the saved camera, so no rider is needed. Unlike Dismount(), this
        // path sends no Stand state and leaves the body where it is.
        FrameRider(nullptr, false);
    }
    Vehicle::OnPlayerDeath();
}

void VH_AnimalDrive::OnVehicleDeath() {
    // Asked before the base handler runs, so the answer is from before the death is processed.
    const bool rider = IsDriver();
    Vehicle::OnVehicleDeath();
    if (rider) {
        Dismount();
        if (VehicleManager* vm = VehicleManager::Instance.Get()) {
            vm->player_in_vehicle = false;
            vm->cur_vehicle = {};
        }
        // The fall damage comes last, when the rider is already off and the manager holds no
        // vehicle.
        if (PlayerManager* pm = PlayerManager::Local(engine())) pm->TakeDamage(kFallDamage, "fall");
    }
    if (HorseController* h = horse_controller.Get()) h->DeathAnimation();
}

}  // namespace game
