/*
 * Bobs the weapon holder around its rest position. Each physics step, Step computes a target from
 * the phase and picks the speed and amplitude for the following step, then Follow eases the holder
 * towards that target. Without a controller nothing moves.
 */
#include "game/combat/walk_sway.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "game/character/player_controller_rigidbody.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.2831855f;
}  // namespace

void WalkSway::Created() { midpoint = transform().localPosition(); }

math::Vec3 WalkSway::Step(bool controller_grounded, bool controller_move) {
    math::Vec3 target{0, 0, 0};
    // Both sines of the phase before it advances.
    const float old = timer;
    // The vertical sine runs at twice the phase, giving two bobs for each sideways swing. At phase
    // 0 it is exactly 0 and the target is the rest position.
    const float s2 = std::sin(2 * old);
    timer += bobbingSpeed;
    if (timer > kTwoPi) timer -= kTwoPi;
    if (s2 == 0) {
        target = midpoint;
    } else if (controller_grounded) {
        target.x = std::sin(old) * BobbingAmount + midpoint.x;
        target.y = s2 * BobbingAmount + midpoint.y;
    }
    if (controller_move) {
        bobbingSpeed = walkBobbingSpeed;
        BobbingAmount = bobbingAmount;
        if (running) {
            bobbingSpeed = runBobbingSpeed;
            BobbingAmount = bobbingAmount;
        }
    } else {
        // Standing still keeps a slow bob at 30% amplitude: 0.1 becomes 0.03.
        bobbingSpeed = idleBobbingSpeed;
        BobbingAmount = bobbingAmount * 0.3f;
    }
    return target;
}

void WalkSway::Follow(math::Vec3 target, float frame_time) {
    // A step of 0.02 s with smooth 1 covers 2% of the remaining gap; the clamp prevents
    // overshooting.
    const float t = std::clamp(frame_time * smooth, 0.0f, 1.0f);
    const math::Vec3 p = transform().localPosition();
    transform().SetLocalPosition(p + (target - p) * t);
}

void WalkSway::FixedUpdate() {
    PlayerControllerRigidbody* controller = player_controller.Get();
    if (!controller) return;
    const math::Vec3 target = Step(controller->grounded, controller->move);
    Follow(target, engine().time().Delta());
}

}  // namespace game
