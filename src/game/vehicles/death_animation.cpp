/*
 * Play starts a routine that calls Step once per frame until the roll is close enough to 90
 * degrees.
 */
#include "game/vehicles/death_animation.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

namespace {
// The roll (Euler z) in -180 .. 180.
float Roll(const engine::Transform& t) {
    // Angles past 180 become negative, so 270 reads as -90.
    float z = t.eulerAngles().z;
    if (z > 180) z -= 360;
    return z;
}
}  // namespace

bool DeathAnimation::Step(float dt) {
    engine::Transform& t = horse ? horse->transform() : transform();
    // Tested before turning, so the end is reported on the call after the one that reaches it.
    if (std::fabs(Roll(t) - 90) <= kTolerance) {
        finished = true;
        return true;
    }
    // Only the yaw is kept; any pitch is levelled out during the fall.
    const math::Quat target = math::Quat::Euler(0, t.eulerAngles().y, 90);
    t.SetRotation(math::Quat::RotateTowards(t.rotation(), target, kRollSpeed * dt));
    return false;
}

engine::Routine DeathAnimation::Fall() {
    while (!Step(engine().time().Delta())) co_await engine::NextFrame{};
}

void DeathAnimation::Play() {
    if (started_) return;
    started_ = true;
    StartRoutine(Fall());
}

}  // namespace game
