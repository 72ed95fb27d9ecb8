/*
 * Moves a value toward its target at a fixed speed, one step per frame, in a coroutine that works
 * on its own copy of the object. A constructor turns distance and duration into the speed, and the
 * setters adjust the object before Run copies it. Each step reports the value first, then waits,
 * finishes or prepares the next pass. Floats travel in the x component, so both kinds share one
 * loop.
 */
#include "kelmo/services/do_smooth_instruction.h"

#include <cmath>

#include "engine/core/engine.h"
#include "kelmo/services/kelmo_runtime.h"
#include "math/mathf.h"

namespace Kelmo {

DoSmoothInstruction::DoSmoothInstruction(float current, float target, float duration,
                                         std::function<void(float)> onChange)
    : startValue_(current, 0, 0), target_(target, 0, 0), changeFloat_(std::move(onChange)) {
    // Going from 2 to 10 in 4 s gives a speed of 2 per second. A duration of zero or less starts
    // at the target, so the first step reports it and ends the pass.
    if (duration > 0) {
        current_ = startValue_;
        multiplier_ = std::fabs(target - current) / duration;
    } else {
        current_ = target_;
        multiplier_ = 0;
    }
}

DoSmoothInstruction::DoSmoothInstruction(math::Vec3 current, math::Vec3 target, float duration,
                                         std::function<void(math::Vec3)> onChange)
    : startValue_(current), target_(target), changeVector_(std::move(onChange)) {
    if (duration > 0) {
        current_ = startValue_;
        multiplier_ = math::Vec3::Distance(current, target) / duration;
        likeVector_ = true;
    } else {
        current_ = target_;
    }
}

DoSmoothInstruction& DoSmoothInstruction::OnComplete(std::function<void()> complete) {
    if (complete) complete_.push_back(std::move(complete));
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::SetUnscaleTime(bool unscale) {
    unscaledTime_ = unscale;
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::SetLoop(int loopCount, bool likeYoyo) {
    // Holds the passes left after the current one: 3 becomes 2, 0 stays 0, and a negative count is
    // never decremented, which makes it endless.
    loopCount_ = loopCount > 0 ? loopCount - 1 : loopCount;
    likeYoyo_ = likeYoyo;
    return *this;
}

DoSmoothInstruction& DoSmoothInstruction::From() {
    std::swap(current_, target_);
    return *this;
}

engine::Routine DoSmoothInstruction::Run() const { return Steps(*this); }

engine::Routine DoSmoothInstruction::Steps(DoSmoothInstruction self) {
    for (;;) {
        engine::Engine* e = engine::Engine::Current();
        if (self.multiplier_ != 0 && e) {
            const float dt = self.unscaledTime_ ? e->time().UnscaledDelta() : e->time().Delta();
            const float step = self.multiplier_ * dt;
            if (self.likeVector_) {
                const float left = math::Vec3::Distance(self.current_, self.target_);
                self.current_ = (left == 0 || step >= left) ? self.target_
                                                            : math::Vec3::MoveTowards(self.current_, self.target_, step);
            } else {
                self.current_.x = math::MoveTowards(self.current_.x, self.target_.x, step);
            }
        }
        if (self.changeFloat_) self.changeFloat_(self.current_.x);
        if (self.changeVector_) self.changeVector_(self.current_);
        // The squared limit 1e-10 is a distance of 1e-5, which absorbs float rounding.
        if ((self.current_ - self.target_).SqrLength() >= 1e-10f) {
            co_await engine::NextFrame{};
            continue;
        }
        if (self.loopCount_ == 0) {
            for (auto& complete : self.complete_) complete();
            co_return;
        }
        // After a pass from 0 to 1, the next one gets start 1 and target 0, and current_ stays at
        // 1.
        if (self.likeYoyo_) {
            const math::Vec3 reached = self.current_;
            self.target_ = self.startValue_;
            self.startValue_ = reached;
        } else {
            self.current_ = self.startValue_;
        }
        if (self.loopCount_ > 0) --self.loopCount_;
        // Yielding between passes keeps an endless loop whose start equals its target from
        // spinning within one frame.
        co_await engine::NextFrame{};
    }
}

}  // namespace Kelmo
