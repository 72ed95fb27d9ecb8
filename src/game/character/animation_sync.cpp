/*
 * Carries a character's pose from its owner to the copies and into the Animator. On the owner,
 * OnSerializeView samples the live components; on a copy it fills the *_network fields, which
 * Update applies every frame. The owner's own Update reads the components directly, and only while
 * the third-person camera is active. Created caches the references, and each is tested before use
 * because it may be missing.
 */
#include "game/character/animation_sync.h"

#include <cmath>

#include "engine/animation/animator.h"
#include "engine/core/engine.h"
#include "engine/network/network_view.h"
#include "game/character/player_controller_rigidbody.h"
#include "game/play_scene/player_manager.h"
#include "math/mathf.h"

namespace game {

// Angles from 270 up are first brought below zero, because looking up by 30 degrees reads as 330:
// that becomes -30 and yields about 0.33.
float AnimationSync::LookPitch(float euler_x) {
    const float a = euler_x >= 270 ? euler_x - 360 : euler_x;
    return a * 100 / 90 / -100;
}

void AnimationSync::Created() {
    player_controller = engine::Ref<PlayerControllerRigidbody>(GetComponent<PlayerControllerRigidbody>());
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    player_manager = engine::Ref<PlayerManager>(GetComponent<PlayerManager>());
}

// A character without a NetworkView counts as the player's own.
bool AnimationSync::IsMine() const {
    const auto* view = GetComponent<engine::NetworkView>();
    return !view || view->IsMine();
}

bool AnimationSync::ThirdPersonOn() const {
    return player_manager && player_manager->ThirdPersonCamera && player_manager->ThirdPersonCamera->activeInHierarchy();
}

void AnimationSync::Update() {
    if (!animator) return;
    if (!IsMine()) {
        // At 60 frames per second this covers 0.15 of the remaining gap; the clamp makes a frame
        // longer than 1/9 s land on the target instead of overshooting.
        look_angel_lerp += (look_angel_network - look_angel_lerp) * math::Clamp01(engine().time().Delta() * kPitchEasing);
        animator->SetFloat("Speed_f", move_network ? kMovingSpeed : 0.0f);
        animator->SetBool("Jump_b", jump_network);
        animator->SetFloat("Body_Vertical_f", look_angel_lerp);
        animator->SetBool("Sit", sit_network);
        animator->SetBool("Fly_b", fly_network);
        if (death_network) animator->SetBool("Death_b", true);
        return;
    }
    if (!ThirdPersonOn()) return;
    animator->SetFloat("Speed_f", player_controller && player_controller->move ? kMovingSpeed : 0.0f);
    animator->SetFloat("Body_Vertical_f", look_angel_lerp);
    animator->SetBool("Sit", player_manager && player_manager->player_state == PlayerManager::PlayerState::Sit);
    animator->SetBool("Fly_b", player_controller && player_controller->fly);
    if (player_manager && player_manager->death) animator->SetBool("Death_b", true);
}

void AnimationSync::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        // A missing reference still sends false or 0, so the six values keep their places for the
        // reader.
        stream.SendNext(player_controller && player_controller->move);
        stream.SendNext(local_jump);
        stream.SendNext(camera ? LookPitch(camera->transform().eulerAngles().x) : 0.0f);
        stream.SendNext(player_manager && player_manager->death);
        stream.SendNext(player_manager && player_manager->player_state == PlayerManager::PlayerState::Sit);
        stream.SendNext(player_controller && player_controller->fly);
        // Cleared only after it was sent, so a jump between two writes is not lost and goes out
        // once.
        local_jump = false;
        return;
    }
    const bool moving = stream.ReceiveBool();
    const bool jumped = stream.ReceiveBool();
    const float pitch = stream.ReceiveFloat();
    const bool dead = stream.ReceiveBool();
    const bool seated = stream.ReceiveBool();
    const bool flying = stream.ReceiveBool();
    if (stream.failed()) return;  // a short or damaged packet changes nothing
    move_network = moving;
    jump_network = jumped;
    // A NaN must not get through: easing from NaN stays NaN, so look_angel_lerp would never
    // recover.
    look_angel_network = std::isfinite(pitch) ? math::Clamp(pitch, -1.0f, 1.0f) : 0.0f;
    death_network = dead;
    sit_network = seated;
    fly_network = flying;
}

}  // namespace game
