// PauseManager: the game's global pause. A pause asked for by the game locks out the operating
// system's pause and resume until the game resumes; system pauses are also ignored while a
// full-screen advertisement is on screen. Pausing sets the game time scale to 0 (and keeps it
// there while paused) and pauses the engine's audio output (the listener's global pause).
#pragma once

#include <functional>

#include "kelmo/services/safe_event.h"

namespace Kelmo {

class PauseManager {
public:
    // Start-up routine: listens to the application's pause events (this makes the service
    // container and its ApplicationEventAgent).
    static void StaticAwake();

    // Listeners get the new pause state.
    static void AddOnPause(SafeEvent<bool>::Listener listener);
    static void RemoveOnPause(const SafeEvent<bool>::Listener& listener);

    static bool IsPaused();
    // Whether system pauses may change the pause state now.
    static bool IsAppPauseAllowed();
    // A pause asked for by the game (see above), then ApplyPauseState(pause).
    static void SetPause(bool pause);
    static void TogglePause();
    // The operating system paused or resumed the application.
    static void OnApplicationPause(bool appPause);
    // Stores the new state, sets the time scale and audio, raises the pause event; nothing when
    // the state does not change.
    static void ApplyPauseState(bool newState);

    // How audio output is paused and resumed; the audio service installs it (without one, the
    // engine listener's global pause is used).
    static void SetAudioPauseHandler(std::function<void(bool paused)> handler);
    // While `blocked` returns true, OnApplicationPause changes nothing (a fullscreen ad owns the
    // screen and its own pausing). Bootstrap installs it from the ads service.
    static void SetAppPauseBlocker(std::function<bool()> blocked);
};

}  // namespace Kelmo
