// WalkSway: sits on the object that carries the first-person weapon models and makes it bob
// while the player walks. The phase advances per physics step; the model follows its target by
// frame time x `smooth`.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "math/vec3.h"

namespace game {

class PlayerControllerRigidbody;

class WalkSway final : public engine::Component {
public:
    engine::Ref<PlayerControllerRigidbody> player_controller;
    float walkBobbingSpeed = 0.21f;
    float runBobbingSpeed = 0.35f;
    float idleBobbingSpeed = 0.1f;
    float bobbingAmount = 0.1f;
    float smooth = 1;
    math::Vec3 midpoint;  // the rest position, taken when created
    float timer = 0;
    float bobbingSpeed = 0;
    float BobbingAmount = 0;
    bool grounded = true;  // not used
    bool walking = false;  // not used
    bool running = false;  // a template setting: the run step is used while set
    bool idle = false;     // not used

    // One physics step of the rule with the controller's flags; returns the target position.
    math::Vec3 Step(bool controller_grounded, bool controller_move);
    // Moves the model `t` = clamp(frame_time x smooth, 0, 1) of the way to `target`.
    void Follow(math::Vec3 target, float frame_time);

protected:
    void Created() override;
    void FixedUpdate() override;
};

}  // namespace game
