// DeathAnimation: a killed animal's fall onto its side, a roll to 90 degrees at 160 degrees per
// second keeping its heading. It ends within a small tolerance of 90 degrees, since a roll read
// back from a rotation rarely equals 90 exactly.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace game {

class DeathAnimation final : public engine::Component {
public:
    static constexpr float kRollSpeed = 160;  // degrees per second
    static constexpr float kTolerance = 0.5f;  // degrees

    engine::Ref<engine::GameObject> horse;  // the body that falls; this object when empty
    bool finished = false;

    // Starts the fall (once).
    void Play();
    // One frame of the fall; true when it has ended.
    bool Step(float dt);

private:
    engine::Routine Fall();
    bool started_ = false;
};

}  // namespace game
