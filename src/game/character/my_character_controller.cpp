/*
 * Update turns the body before Move, so walking follows this frame's facing. The velocity in
 * moveDirection lasts between frames: on the ground it is rebuilt from input, in the air only
 * gravity changes it. All movement runs per rendered frame, scaled by the frame time.
 */
#include "game/character/my_character_controller.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/network/network_view.h"
#include "engine/physics/character_controller.h"
#include "game/character/animation_sync.h"
#include "game/play_scene/player_manager.h"
#include "math/mathf.h"

namespace game {

void MyCharacterController::FirstActive() {
    // An object without a network view counts as the player's own.
    const auto* view = GetComponent<engine::NetworkView>();
    if (view && !view->IsMine()) {
        SetEnabled(false);
        return;
    }
    if (camera) {
        camera->SetActive(true);
        mouseLook.Init(transform(), camera->transform());
    }
    controller = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
    animSync = engine::Ref<AnimationSync>(GetComponent<AnimationSync>());
    player_manager = engine::Ref<PlayerManager>(GetComponent<PlayerManager>());
}

void MyCharacterController::Update() {
    const engine::Input& input = engine().input();
    const float h = input.GetAxisRaw("Horizontal"), v = input.GetAxisRaw("Vertical");
    move = h != 0 || v != 0;
    if (camera) mouseLook.LookRotation(transform(), camera->transform());
    // Key presses last one frame, so the request is held until Move finds the body grounded.
    if (input.GetKeyDown(engine::Key::Space)) jump = true;
    const float dt = engine().time().Delta();
    const float t = math::Clamp01(dt * movementSmoothing);
    movementInput.x = math::Lerp(movementInput.x, h, t);
    movementInput.y = math::Lerp(movementInput.y, v, t);
    Move(dt);
}

void MyCharacterController::Move(float dt) {
    if (!controller) return;
    if (controller->isGrounded()) {
        // Replaces the whole vector, which also discards the fall speed gathered in the air.
        moveDirection = transform().TransformDirection(math::Vec3{movementInput.x, 0, movementInput.y}.Normalized()) *
                        playerSpeed;
        if (jump) {
            moveDirection.y = JumpVelocity;
            jump = false;
            if (animSync) animSync->Jump();
        }
    }
    // Time enters twice, for speed and for distance: after a jump at 5, a 0.02 s frame leaves 5 -
    // 20 * 0.02 = 4.6 and moves up 0.092.
    moveDirection.y -= gravity * dt;
    controller->Move(moveDirection * dt);
}

}  // namespace game
