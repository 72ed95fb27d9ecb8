/*
 * Both switches work in the same order: fetch the cameras again from the local player, point the
 * camera's users at the one in use, adjust the skin, then set which camera object is active.
 * Update runs beside them each frame, showing the button while a local player exists and matching
 * the first-person models to the third-person camera's real active state, not to the toggle flag.
 */
#include "game/character/third_person_toggle.h"

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_image.h"
#include "game/character/camera_user.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/play_scene/player_manager.h"
#include "game/play_scene/skin_manager.h"

namespace game {

// On false the old references stay as they were, so a caller has to stop there. On true a local
// player exists, which is why the two switches use the player afterwards without testing it again.
bool ThirdPersonToggle::GetCameras() {
    PlayerManager* player = PlayerManager::Local(engine());
    if (!player) return false;
    ThirdPersonCamera = player->ThirdPersonCamera;
    FirstPersonCamera = player->FirstPersonCamera;
    return true;
}

void ThirdPersonToggle::ToggleThirdPersomCamera() {
    if (toggle) {
        ThirdPersonMode = false;
        FirstPerson();
        toggle = false;
    } else {
        ThirdPersonMode = true;
        ThirdPerson();
        toggle = true;
    }
}

// The player manager and the movement component each hold their own camera reference and are set
// directly; PointCameraUsers reaches the others. A holder left out would go on using the camera
// that was switched off.
void ThirdPersonToggle::PointUsers(const engine::Ref<engine::GameObject>& camera) {
    PlayerManager* player = PlayerManager::Local(engine());
    if (!player) return;
    player->camera = camera;
    if (auto* controller = player->GetComponent<PlayerControllerRigidbody>()) controller->camera = camera;
    PointCameraUsers(engine(), camera);
}

void ThirdPersonToggle::ThirdPerson() {
    if (!GetCameras()) return;
    PlayerManager* player = PlayerManager::Local(engine());
    if (player->weapon_manager && player->weapon_manager->CurrentLocalWeapon() == kGrenadeWeapon && player->animator)
        player->animator->Stop();
    PointUsers(ThirdPersonCamera);
    if (SkinManager* skin = player->skin_manager.Get()) {
        skin->ActiveSkin();
        if (skin->nick_name) skin->nick_name->SetActive(false);
    }
    if (ThirdPersonCamera) ThirdPersonCamera->SetActive(true);
    if (FirstPersonCamera) FirstPersonCamera->SetActive(false);
}

void ThirdPersonToggle::FirstPerson() {
    if (!GetCameras()) return;
    PlayerManager* player = PlayerManager::Local(engine());
    PointUsers(FirstPersonCamera);
    if (SkinManager* skin = player->skin_manager.Get()) {
        if (skin->skin) skin->skin->SetActive(false);
        if (skin->animator) skin->animator->SetEnabled(false);
    }
    if (ThirdPersonCamera) ThirdPersonCamera->SetActive(false);
    if (FirstPersonCamera) FirstPersonCamera->SetActive(true);
}

// Switches the images and not the object itself, which stays active so that Update can show them
// again when a player appears.
void ThirdPersonToggle::ShowImages(bool visible) {
    if (auto* image = GetComponent<engine::ui::Image>()) image->SetEnabled(visible);
    if (visible && transform().childCount() > 0)
        if (auto* child = transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>()) child->SetEnabled(true);
    if (ImageToHide)
        if (auto* image = ImageToHide->GetComponent<engine::ui::Image>()) image->SetEnabled(visible);
}

void ThirdPersonToggle::Update() {
    PlayerManager* player = PlayerManager::Local(engine());
    if (!player) {
        // With no player the toggle falls back to first person, so the next press asks for third
        // person.
        toggle = false;
        ShowImages(false);
        return;
    }
    ShowImages(true);
    // The first-person hand and weapon models ride on the first-person camera; seen from behind
    // they would float in front of the body.
    const bool third = player->ThirdPersonCamera && player->ThirdPersonCamera->activeSelf();
    // Set anew each frame, so a weapon model added under the camera after a switch follows too.
    if (player->FirstPersonCamera)
        for (auto* renderer : player->FirstPersonCamera->GetComponentsInChildren<engine::MeshRenderer>(true))
            renderer->SetEnabled(!third);
}

}  // namespace game
