/*
 * Keeps the start-up gate as a flag in per-runtime state, and wraps each registered routine so
 * that the gate can skip it and an exception cannot escape into the engine's start.
 */
#include "kelmo/services/awake_static.h"

#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

struct AwakeState {
    bool enabled = true;
};

}  // namespace

bool AwakeStatic::enabled() {
    AwakeState* s = KelmoRuntime::CurrentState<AwakeState>();
    // With no state to ask, the gate counts as open.
    return !s || s->enabled;
}

void AwakeStatic::SetEnabled(bool enabled) {
    if (AwakeState* s = KelmoRuntime::CurrentState<AwakeState>()) s->enabled = enabled;
}

bool AwakeStatic::Done(std::string_view target) {
    if (enabled()) return true;
    CatchedException(std::string(target), "SkipAwakeStatic", std::string(kSkipMessage)).Write();
    return false;
}

void AwakeStatic::Add(engine::Engine& engine, engine::StartupMoment moment, std::string name,
                      std::function<void()> routine, bool gated) {
    engine.AddStartupHook(moment, [name = std::move(name), routine = std::move(routine), gated](engine::Engine&) {
        // The gate is read when the hook runs, not at registration, so a SetEnabled in between
        // counts.
        if (gated && !Done(name)) return;
        try {
            routine();
        } catch (...) {
            CatchedException::LogCurrent(name);
        }
    });
}

}  // namespace Kelmo
