// NextFrameCall: a queue of actions run on the main thread at the next frame, by the persistent
// NextFrameCall agent. Add, AddOneTimeCall and Contains may be called from any thread inside an
// engine::Engine::Scope (the queue is locked, and a worker never reads the engine's subsystems,
// which the main thread changes); everything else is main-thread only. SavePrefs folds every
// request of a frame into one write of the stored preferences.
#pragma once

#include <functional>
#include <string_view>

#include "kelmo/services/agent_object.h"
#include "kelmo/utility/delegate.h"

namespace engine {
class Engine;
}

namespace Kelmo {

class NextFrameCall final : public AgentObject<NextFrameCall> {
public:
    static constexpr std::string_view debugModePref = "Editor.Nextframe.debugmode";

    // Queues the action (the same action may be queued several times). A missing action logs the
    // error "NextFrameCall Please remove call to empty Action" and is dropped.
    static void Add(Utility::Action action);
    // Queues the action unless an equal action is already queued.
    static void AddOneTimeCall(Utility::Action action);
    static bool Contains(const Utility::Action& action);
    // Writes the stored preferences at the next frame, once however often it is asked in a frame.
    static void SavePrefs();
    // The action SavePrefs queues (equal to itself), to test for it with Contains.
    static Utility::Action SavePrefsAction();

    // Writes the stored preferences now (what SavePrefs queues).
    static void SavePrefsNow();
    // What SavePrefs runs; by default it saves engine::Prefs::Current(). For hosts with their own
    // store, and tests.
    static void SetPrefsSaver(std::function<void()> saver);

    // The framework's runtime opens the queue of its engine when it starts there and closes it
    // when it goes: queued actions are then dropped, and later ones refused quietly.
    static void Open(engine::Engine& engine);
    static void Close(engine::Engine& engine);

protected:
    void Update() override;
};

}  // namespace Kelmo
