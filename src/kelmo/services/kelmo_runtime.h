// KelmoRuntime: the framework on one engine. The framework's services are static fronts
// (SceneLoaderBase::SwitchToScene, PauseManager::IsPaused, NextFrameCall::Add ...); what they keep
// lives in the engine, one engine::Engine::Service<T>() slot per service, so that several engines
// in one process (tests, bots, a hosted game beside its clients) each have their own loader, pause
// state and queues, and so that all of it goes with its engine. The runtime is an engine subsystem
// that marks the framework as running there; when it is made it also gives the subsystems below
// services (utility, debug) what they ask of the framework.
//
// Which engine a static front uses: the current engine on this thread (engine::Engine::Current():
// the engine running a frame, or the one an engine::Engine::Scope names). With no current engine,
// or on an engine without the framework, the fronts give their documented empty answers: test
// code between frames and worker threads set a Scope first.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/subsystem.h"

namespace Kelmo {

class KelmoRuntime final : public engine::Subsystem {
public:
    explicit KelmoRuntime(engine::Engine& engine);
    ~KelmoRuntime() override;

    // The runtime of the current engine; nullptr with no current engine or when the framework was
    // not bootstrapped on it.
    static KelmoRuntime* Current();
    // The runtime of `engine`, or nullptr when the framework was not bootstrapped on it.
    static KelmoRuntime* Of(engine::Engine& engine);
    // Of(engine), adding it to the engine first when missing.
    static KelmoRuntime& Ensure(engine::Engine& engine);

    // The state slot of one service: the engine's Service<T>().
    template <class T>
    T& State() {
        return engine().Service<T>();
    }
    // The slot of the current runtime, or nullptr when there is none.
    template <class T>
    static T* CurrentState() {
        KelmoRuntime* rt = Current();
        return rt ? &rt->State<T>() : nullptr;
    }

    // Whether the calling thread is the one that made the runtime (the engine's main thread).
    bool OnMainThread() const { return std::this_thread::get_id() == main_thread_; }

    // Called after every scene load whose active scene differs from the one before, with the
    // two names (the first is "" at start-up).
    using SceneChangeHook = std::function<void(const std::string& from, const std::string& to)>;
    void AddSceneChangeHook(SceneChangeHook hook) { scene_change_hooks_.push_back(std::move(hook)); }

    void SceneLoaded(engine::Scene& scene) override;

private:
    std::thread::id main_thread_ = std::this_thread::get_id();
    std::vector<SceneChangeHook> scene_change_hooks_;
    std::string last_active_scene_;
};

}  // namespace Kelmo
