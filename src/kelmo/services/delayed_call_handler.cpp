/*
 * Turns delay requests into waits on RoutineHandler, with the Instruction choosing real or game
 * time. Invoke alone can bypass that and queue on NextFrameCall. Invoke and InvokeRepeating check
 * their arguments before scheduling, so an error means nothing was started.
 */
#include "kelmo/services/delayed_call_handler.h"

#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/services/routine_handler.h"

namespace Kelmo {

engine::RoutineHandle DelayedCallHandler::DelayedCall(Utility::Action callback, float t, bool undestroyable) {
    // The third argument is the opposite of undestroyable; the last is false for a single run,
    // where InvokeRepeating passes true.
    return RoutineHandler::Start(Instruction::Realtime(t), std::move(callback), !undestroyable, false);
}

engine::RoutineHandle DelayedCallHandler::DelayedCallScaled(Utility::Action callback, float t, bool undestroyable) {
    return RoutineHandler::Start(Instruction::Seconds(t), std::move(callback), !undestroyable, false);
}

void DelayedCallHandler::StopDelayedCall(const engine::RoutineHandle& call) { RoutineHandler::Stop(call); }

math::Result<std::optional<engine::RoutineHandle>> DelayedCallHandler::Invoke(Utility::Action callback, float time,
                                                                                 bool realtime, bool undestroyable) {
    if (!callback) return math::Error::InvalidArgument("Value cannot be null.", "callback");
    KelmoRuntime* rt = KelmoRuntime::Current();
    const float last_frame = rt ? rt->engine().time().Delta() : 0.0f;
    // With a last frame of 0.02 s, a time of 0.01 waits for the next frame and 0.03 starts a
    // routine. Without a runtime the limit is 0, so a time of 0 still starts a routine.
    if (time < last_frame) {
        NextFrameCall::Add(std::move(callback));
        return std::optional<engine::RoutineHandle>{};
    }
    const Instruction wait = realtime ? Instruction::Realtime(time) : Instruction::Seconds(time);
    return std::optional<engine::RoutineHandle>{RoutineHandler::Start(wait, std::move(callback), !undestroyable, false)};
}

math::Result<engine::RoutineHandle> DelayedCallHandler::InvokeRepeating(Utility::Action callback, float repeat_rate,
                                                                           bool realtime, bool undestroyable) {
    if (!callback) return math::Error::InvalidArgument("Value cannot be null.", "callback");
    // Written as a negation so that NaN is refused too.
    if (!(repeat_rate > 0)) return math::Error::InvalidArgument("cannot be zero", "repeat_rate");
    const Instruction wait = realtime ? Instruction::Realtime(repeat_rate) : Instruction::Seconds(repeat_rate);
    return RoutineHandler::Start(wait, std::move(callback), !undestroyable, true);
}

}  // namespace Kelmo
