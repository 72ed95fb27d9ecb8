/*
 * Starts and stops routines on one of two runners: the persistent agent, or a ForThisScene
 * component created on demand and remembered in the engine's state. Waits with a callback are
 * wrapped by WaitRoutine, which passes each wait to Await and then goes through the same Start as
 * plain routines. Stopping looks up the runners without creating a scene runner.
 */
#include "kelmo/services/routine_handler.h"

#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

struct RoutineState {
    engine::Ref<ForThisScene> routinesOnScene;
};

ForThisScene* SceneRunner(bool create) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return nullptr;
    RoutineState& s = rt->State<RoutineState>();
    if (!s.routinesOnScene && create) {
        engine::GameObject* go = rt->engine().CreateGameObject(std::string(ForThisScene::kObjectName));
        s.routinesOnScene = go->AddComponent<ForThisScene>();
    }
    return s.routinesOnScene.Get();
}

engine::Routine WaitRoutine(Instruction instruction, Utility::Action callback, bool repeating) {
    for (;;) {
        // Await gets a copy, so the instruction is intact for the next pass. A repeating
        // Seconds(2) calls back after about 2, 4 and 6 seconds of game time.
        co_await RoutineHandler::Await(instruction);
        try {
            if (callback) callback();
        } catch (...) {
            // Catching here keeps a repeating wait alive after its callback throws.
            CatchedException::LogCurrent("RoutineHandler");
        }
        // A finished handle stays finished, so repeating a Running wait would call back again
        // without waiting.
        if (!repeating || instruction.kind == Instruction::Kind::Running) co_return;
    }
}

}  // namespace

engine::Routine RoutineHandler::Await(Instruction instruction) {
    switch (instruction.kind) {
        case Instruction::Kind::GameSeconds: co_await engine::WaitSeconds(instruction.seconds); break;
        case Instruction::Kind::RealSeconds: co_await engine::WaitRealtime(instruction.seconds); break;
        case Instruction::Kind::Condition:
            if (instruction.condition) co_await engine::WaitUntil(instruction.condition);
            break;
        case Instruction::Kind::Routine:
            // The factory is called for each wait because a routine runs through only once; with
            // an empty factory the wait is over at once.
            if (instruction.routine) co_await instruction.routine();
            break;
        case Instruction::Kind::Running: co_await instruction.running; break;
    }
}

engine::RoutineHandle RoutineHandler::Start(engine::Routine routine, bool bindOnScene) {
    engine::Component* runner = bindOnScene ? static_cast<engine::Component*>(SceneRunner(true)) : CheckAgent();
    // With no runner the routine is dropped, and the caller gets an empty handle.
    if (!runner) return {};
    return runner->StartRoutine(std::move(routine));
}

engine::RoutineHandle RoutineHandler::Start(Instruction instruction, Utility::Action callback, bool bindOnScene,
                                            bool repeating) {
    // The instruction and callback are moved into the routine's own frame, so they outlive this
    // call.
    return Start(WaitRoutine(std::move(instruction), std::move(callback), repeating), bindOnScene);
}

void RoutineHandler::Stop(const engine::RoutineHandle& handle) {
    if (!handle.IsRunning()) return;
    // The handle is offered to both runners, since nothing here records which one started it.
    if (RoutineHandler* global = Instance()) global->StopRoutine(handle);
    if (ForThisScene* scene = SceneRunner(false)) scene->StopRoutine(handle);
}

void RoutineHandler::StopAllOnScene() {
    if (ForThisScene* scene = SceneRunner(false)) scene->StopAllRoutines();
}

engine::Routine RoutineHandler::InstructionCallback(Instruction instruction, Utility::Action callback,
                                                    bool repeating) {
    return WaitRoutine(std::move(instruction), std::move(callback), repeating);
}

engine::RoutineHandle OnComplete(const engine::RoutineHandle& target, Utility::Action complete, bool bindOnScene) {
    return RoutineHandler::Start(Instruction::Running(target), std::move(complete), bindOnScene, false);
}

}  // namespace Kelmo
