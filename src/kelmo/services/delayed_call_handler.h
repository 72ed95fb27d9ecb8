// DelayedCallHandler: calls that run after a delay or repeat at a rate, on the framework's routine
// runner. Bound to the current scene (dropped when it unloads) unless undestroyable. Only invalid
// arguments are reported to the caller, as errors.
#pragma once

#include <optional>

#include "engine/core/routine.h"
#include "kelmo/utility/delegate.h"
#include "math/result.h"

namespace Kelmo {

class DelayedCallHandler {
public:
    // Runs callback after t seconds of real time.
    static engine::RoutineHandle DelayedCall(Utility::Action callback, float t, bool undestroyable);
    // The same with game time (stalls while the time scale is 0).
    static engine::RoutineHandle DelayedCallScaled(Utility::Action callback, float t, bool undestroyable);
    static void StopDelayedCall(const engine::RoutineHandle& call);

    // Runs callback after `time` seconds (real time when realtime, else game time). A `time` shorter
    // than the last frame's game-time duration queues the callback for the next frame instead and
    // gives no handle. A missing callback is an invalid-argument error naming "callback".
    static math::Result<std::optional<engine::RoutineHandle>> Invoke(Utility::Action callback, float time,
                                                                        bool realtime, bool undestroyable);
    // Calls callback every repeat_rate seconds, the first call one period after the start, until
    // stopped or its scene ends. Errors: a missing callback ("callback"); repeat_rate <= 0 ("cannot be
    // zero", naming "repeat_rate").
    static math::Result<engine::RoutineHandle> InvokeRepeating(Utility::Action callback, float repeat_rate,
                                                                  bool realtime, bool undestroyable);
};

}  // namespace Kelmo
