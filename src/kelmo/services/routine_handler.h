// RoutineHandler: one place to start and stop the framework's routines, either bound to the current
// scene (they end when it unloads) or global (they survive scene changes, running on the persistent
// RoutineHandler agent of the service container). Plus Wait, a routine that waits for something and
// then calls back, once or after every further wait.
#pragma once

#include <functional>

#include "engine/core/routine.h"
#include "kelmo/services/agent_object.h"
#include "kelmo/utility/delegate.h"

namespace Kelmo {

// What a Wait waits for.
struct Instruction {
    enum class Kind { GameSeconds, RealSeconds, Condition, Routine, Running };
    Kind kind = Kind::GameSeconds;
    float seconds = 0;
    std::function<bool()> condition;
    std::function<engine::Routine()> routine;  // made anew for every wait
    engine::RoutineHandle running;

    // Game time: stalls while the time scale is 0.
    static Instruction Seconds(float s) { return {Kind::GameSeconds, s, {}, {}, {}}; }
    // Real time: unaffected by the time scale and by pause.
    static Instruction Realtime(float s) { return {Kind::RealSeconds, s, {}, {}, {}}; }
    static Instruction Until(std::function<bool()> c) { return {Kind::Condition, 0, std::move(c), {}, {}}; }
    // A routine made by the factory; a repeating wait makes it again for every pass.
    static Instruction Routine(std::function<engine::Routine()> f) { return {Kind::Routine, 0, {}, std::move(f), {}}; }
    // A routine already running: waits until it ends. It cannot be restarted, so a repeating wait
    // on it calls back once.
    static Instruction Running(engine::RoutineHandle h) { return {Kind::Running, 0, {}, {}, std::move(h)}; }
};

// The global runner (an agent on the service container).
class RoutineHandler final : public AgentObject<RoutineHandler> {
public:
    // Starts the routine on the scene runner (made when missing) when bindOnScene, else on the
    // global runner. Its first step runs at once. An empty handle without a running framework.
    static engine::RoutineHandle Start(engine::Routine routine, bool bindOnScene = false);
    // Starts a Wait: callback runs once the instruction is over and, when repeating, after every
    // further wait. A throwing callback is logged with the prefix "RoutineHandler".
    static engine::RoutineHandle Start(Instruction instruction, Utility::Action callback, bool bindOnScene,
                                       bool repeating);
    static engine::RoutineHandle StartOnScene(engine::Routine routine) { return Start(std::move(routine), true); }
    // Stops the routine on whichever runner runs it; nothing for an empty or finished handle.
    static void Stop(const engine::RoutineHandle& handle);
    // Stops every routine of the scene runner.
    static void StopAllOnScene();
    // The routine of a Wait, not started.
    static engine::Routine InstructionCallback(Instruction instruction, Utility::Action callback, bool repeating);

    // Waits for one instruction (a nested routine).
    static engine::Routine Await(Instruction instruction);
};

// The scene-bound runner: a component on an object of the active scene, made on demand.
class ForThisScene final : public engine::Component {
public:
    static constexpr std::string_view kObjectName = "ForThisScene";
};

// RoutineExtensions.
// Kill(handle) is Stop(handle).
inline void Kill(const engine::RoutineHandle& handle) { RoutineHandler::Stop(handle); }
// complete runs when target ends.
engine::RoutineHandle OnComplete(const engine::RoutineHandle& target, Utility::Action complete, bool bindOnScene);

}  // namespace Kelmo
