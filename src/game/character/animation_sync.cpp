/*
 * Carries a character's pose state from its owner to the copies and feeds it to the animator. On
 * the owner, OnSerializeView packs live state from the controller, the manager and the camera; on
 * a copy it fills the `_network` fields. Update then takes one of two paths: copies animate from
 * those received fields, while the owner reads its movement, seat, flight and death directly from
 * its components.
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

float AnimationSync::LookPitch(float euler_x) {
    // Angles from 270 up become negative, so that looking up and looking down meet at 0: 315
    // becomes -45 and gives +0.5, while 45 gives -0.5.
    const float a = euler_x >= 270 ? euler_x - 360 : euler_x;
    return a * 100 / 90 / -100;
}

void AnimationSync::Created() {
    player_controller = engine::Ref<PlayerControllerRigidbody>(GetComponent<PlayerControllerRigidbody>());
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    player_manager = engine::Ref<PlayerManager>(GetComponent<PlayerManager>());
}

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
        // The eased share of the gap is frame time times 9, capped at 1: a 0.02 s frame closes 18%
        // of it, and one longer than about 0.11 s lands on the target instead of overshooting.
        look_angel_lerp += (look_angel_network - look_angel_lerp) * math::Clamp01(engine().time().Delta() * kPitchEasing);
        animator->SetFloat("Speed_f", move_network ? kMovingSpeed : 0.0f);
        animator->SetBool("Jump_b", jump_network);
        animator->SetFloat("Body_Vertical_f", look_angel_lerp);
        animator->SetBool("Sit", sit_network);
        animator->SetBool("Fly_b", fly_network);
        if (death_network) animator->SetBool("Death_b", true);
        return;
    }
    // The owner's own body is animated only while its third-person camera is active.
    if (!ThirdPersonOn()) return;
    animator->SetFloat("Speed_f", player_controller && player_controller->move ? kMovingSpeed : 0.0f);
    animator->SetFloat("Body_Vertical_f", look_angel_lerp);
    animator->SetBool("Sit", player_manager && player_manager->player_state == PlayerManager::PlayerState::Sit);
    animator->SetBool("Fly_b", player_controller && player_controller->fly);
    if (player_manager && player_manager->death) animator->SetBool("Death_b", true);
}

void AnimationSync::OnSerializeView(engine::NetworkStream& stream) {
    if (stream.IsWriting()) {
        // Each state adds its own bit, so a player who is seated and has just jumped sends 8 + 2 =
        // 10.
        std::uint8_t flags = 0;
        if (player_controller && player_controller->move) flags |= kMoving;
        if (local_jump) flags |= kJumped;
        if (player_manager && player_manager->death) flags |= kDead;
        if (player_manager && player_manager->player_state == PlayerManager::PlayerState::Sit) flags |= kSeated;
        if (player_controller && player_controller->fly) flags |= kFlying;
        stream.SendNext(flags);
        // Without a camera a level pitch is still written, because the reader expects both values.
        stream.SendFraction(camera ? LookPitch(camera->transform().eulerAngles().x) : 0.0f);
        // Cleared after the write so that a jump is reported once; several jumps between two
        // writes merge into one flag.
        local_jump = false;
        return;
    }
    // Both values go into locals first, so a packet rejected below leaves the whole previous state
    // in place rather than half of it.
    const std::uint8_t flags = stream.ReceiveByte();
    const float pitch = stream.ReceiveFraction();
    // A short or damaged packet, or flags this version does not know, change nothing.
    if (stream.failed() || (flags & ~(kMoving | kJumped | kDead | kSeated | kFlying)) != 0) return;
    move_network = (flags & kMoving) != 0;
    jump_network = (flags & kJumped) != 0;
    look_angel_network = pitch;
    death_network = (flags & kDead) != 0;
    sit_network = (flags & kSeated) != 0;
    fly_network = (flags & kFlying) != 0;
}

}  // namespace game
