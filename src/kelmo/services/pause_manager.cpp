/*
 * Keeps one pause state per engine and applies each change to the time scale, the audio and the
 * listeners. Requests from the game enter through SetPause, those from the operating system
 * through OnApplicationPause; both end in ApplyPauseState, which ignores a state already in force.
 * SetPause also moves the allowAppPause lock that OnApplicationPause obeys. While paused, a global
 * routine keeps the time scale at 0.
 */
#include "kelmo/services/pause_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/routine.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/application_event_agent.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/routine_handler.h"

namespace Kelmo {
namespace {

struct PauseState {
    SafeEvent<bool> pauseEvent;
    bool pauseState = false;
    bool allowAppPause = true;
    std::function<void(bool)> audio_pause;  // installed by the audio service; else the listener's pause
    engine::RoutineHandle hold;
    std::function<bool()> app_pause_blocked;  // installed at bootstrap: a fullscreen ad is showing
};

PauseState* State() { return KelmoRuntime::CurrentState<PauseState>(); }

// Something may set the time scale back while the game is paused; every physics step puts it to 0
// again for as long as the pause lasts.
engine::Routine HoldTimeScale() {
    for (;;) {
        PauseState* s = State();
        KelmoRuntime* rt = KelmoRuntime::Current();
        // Resuming does not stop this routine; it ends itself here at its next step.
        if (!s || !rt || !s->pauseState) co_return;
        rt->engine().time().SetScale(0);
        co_await engine::NextPhysicsStep{};
    }
}

}  // namespace

void PauseManager::StaticAwake() { ApplicationEventAgent::AddOnPause(&PauseManager::OnApplicationPause); }

void PauseManager::AddOnPause(SafeEvent<bool>::Listener listener) {
    if (PauseState* s = State()) s->pauseEvent += std::move(listener);
}

void PauseManager::RemoveOnPause(const SafeEvent<bool>::Listener& listener) {
    if (PauseState* s = State()) s->pauseEvent -= listener;
}

bool PauseManager::IsPaused() {
    PauseState* s = State();
    return s && s->pauseState;
}

bool PauseManager::IsAppPauseAllowed() {
    PauseState* s = State();
    return !s || s->allowAppPause;
}

void PauseManager::SetPause(bool pause) {
    PauseState* s = State();
    if (!s) return;
    // Equality means the lock must flip: SetPause(true) with allowAppPause true locks,
    // SetPause(false) with it false unlocks. SetPause(true) during a system pause changes only the
    // lock, and the system's later resume is then ignored.
    if (pause == s->allowAppPause) {
        s->allowAppPause = !pause;
        KelmoDebugExtensions::Log(KelmoDebug::SceneLoader,
                                  std::string("App pause ") + (s->allowAppPause ? "unlocked" : "locked"));
    }
    ApplyPauseState(pause);
}

void PauseManager::TogglePause() { SetPause(!IsPaused()); }

void PauseManager::OnApplicationPause(bool appPause) {
    PauseState* s = State();
    if (!s || !s->allowAppPause || (s->app_pause_blocked && s->app_pause_blocked())) return;
    KelmoDebugExtensions::Log(KelmoDebug::SceneLoader, std::string("App pause changed to ") +
                                                           (appPause ? "True" : "False") + " by OnApplicationPause");
    ApplyPauseState(appPause);
}

void PauseManager::ApplyPauseState(bool newState) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return;
    PauseState& s = rt->State<PauseState>();
    if (newState == s.pauseState) return;
    // Stored before the hold routine starts, because its first step runs at once and would end on
    // seeing pauseState false.
    s.pauseState = newState;
    // Resuming sets the scale to 1, not to the value it had before the pause.
    rt->engine().time().SetScale(newState ? 0.0f : 1.0f);
    if (s.audio_pause) {
        s.audio_pause(newState);
    } else {
        engine::AudioListener::SetPause(rt->engine(), newState);
    }
    // After a quick resume and new pause the old routine may still be waiting for its physics
    // step; it then carries on, and no second one is started. It runs on the global runner so that
    // a scene change does not end the hold.
    if (newState && !s.hold.IsRunning()) s.hold = RoutineHandler::Start(HoldTimeScale(), false);
    // Raised last, so listeners find the state, time scale and audio already changed.
    s.pauseEvent.Invoke(newState);
}

void PauseManager::SetAppPauseBlocker(std::function<bool()> blocked) {
    if (PauseState* s = State()) s->app_pause_blocked = std::move(blocked);
}

void PauseManager::SetAudioPauseHandler(std::function<void(bool paused)> handler) {
    if (PauseState* s = State()) s->audio_pause = std::move(handler);
}

}  // namespace Kelmo
