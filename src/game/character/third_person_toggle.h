// ThirdPersonToggle: the HUD's camera button. It switches the local player between the
// first-person camera and the third-person camera the body carries, and points every user of the
// camera (the player's health and movement, and every ICameraUser: placement, weapons, probes)
// at the camera in use. In third person the body shows its skin and its own name tag is hidden;
// in first person the body is hidden and the first-person hand and weapon models show.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class ThirdPersonToggle final : public engine::Component {
public:
    // The grenade: its body animation stops while seen from behind.
    static constexpr int kGrenadeWeapon = 8;

    engine::Ref<engine::GameObject> ThirdPersonCamera;  // fetched from the local player
    engine::Ref<engine::GameObject> FirstPersonCamera;
    engine::Ref<engine::GameObject> ImageToHide;  // template: an icon shown with the button
    bool toggle = false;            // third person is on
    bool ThirdPersonMode = false;   // the player chose third person (the sniper scope reads it)

    // The button's action.
    void ToggleThirdPersomCamera();
    void ThirdPerson();
    void FirstPerson();
    // Fetches both cameras from the local player; false when there is none.
    bool GetCameras();

protected:
    void Update() override;

private:
    void PointUsers(const engine::Ref<engine::GameObject>& camera);
    void ShowImages(bool visible);
};

}  // namespace game
