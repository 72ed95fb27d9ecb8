// DoSmoothInstruction: a routine that moves a float or a 3D point toward a target at constant
// speed (the distance divided by the duration), reporting every step, with optional passes that
// restart or go back and forth. Built with chained setters, then started like any routine:
//   RoutineHandler::Start(DoSmoothInstruction(0, 1, 0.5f, set_alpha).SetLoop(2, true).Run());
#pragma once

#include <functional>
#include <vector>

#include "engine/core/routine.h"
#include "math/vec3.h"

namespace Kelmo {

class DoSmoothInstruction {
public:
    DoSmoothInstruction(float current, float target, float duration, std::function<void(float)> onChange);
    DoSmoothInstruction(math::Vec3 current, math::Vec3 target, float duration,
                        std::function<void(math::Vec3)> onChange);

    // Adds an action run once the last pass is over.
    DoSmoothInstruction& OnComplete(std::function<void()> complete);
    // Real frame time instead of game frame time.
    DoSmoothInstruction& SetUnscaleTime(bool unscale);
    // loopCount > 0: that many passes in all; 0: one pass; < 0: endless. likeYoyo: every other pass
    // runs back.
    DoSmoothInstruction& SetLoop(int loopCount, bool likeYoyo);
    // Runs from the given target back to the given start.
    DoSmoothInstruction& From();

    // The routine; the first step runs when it is started.
    engine::Routine Run() const;

    float multiplier() const { return multiplier_; }
    int loopCount() const { return loopCount_; }

private:
    static engine::Routine Steps(DoSmoothInstruction self);

    math::Vec3 startValue_, current_, target_;
    float multiplier_ = 0;
    bool likeVector_ = false;
    bool unscaledTime_ = false;
    int loopCount_ = 0;
    bool likeYoyo_ = false;
    std::vector<std::function<void()>> complete_;
    std::function<void(float)> changeFloat_;
    std::function<void(math::Vec3)> changeVector_;
};

}  // namespace Kelmo
