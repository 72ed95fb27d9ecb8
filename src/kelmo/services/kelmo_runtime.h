// KelmoRuntime: the framework's state for one engine. The framework's services are static fronts
// (SceneLoaderBase::SwitchToScene, PauseManager::IsPaused, NextFrameCall::Add ...); what they keep
// lives here, one slot per service, so that several engines in one process (tests, bots, a hosted
// game beside its clients) each have their own loader, pause state and queues, and so that all of
// it is torn down when its engine shuts down. The runtime is an engine subsystem: it is destroyed
// after the engine's scenes and routines are gone, and takes every slot with it.
//
// Which runtime a static front uses: the runtime of the current engine on this thread
// (engine::Engine::Current(): the engine running a frame, or the one an engine::Engine::Scope
// names); otherwise (test code between frames, other threads) the most recently created runtime
// that is still alive.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/subsystem.h"

namespace Kelmo {

class KelmoRuntime final : public engine::Subsystem {
public:
    explicit KelmoRuntime(engine::Engine& engine);
    ~KelmoRuntime() override;

    // The runtime the static fronts use now (see above); nullptr when no engine runs the framework.
    static KelmoRuntime* Current();
    // The engine of the current runtime (the engine running a frame first), or nullptr. Routines
    // use it: their first step may run outside a frame.
    static engine::Engine* CurrentEngine();
    // The runtime of `engine`, or nullptr when the framework was not bootstrapped on it.
    static KelmoRuntime* Of(engine::Engine& engine);
    // Of(engine), adding it to the engine first when missing.
    static KelmoRuntime& Ensure(engine::Engine& engine);

    // The state slot of one service, made on first use; slots are destroyed in reverse order of
    // creation when the runtime goes.
    template <class T>
    T& State() {
        std::lock_guard lock(slots_mutex_);
        for (auto& slot : slots_)
            if (slot.first == typeid(T)) return *static_cast<T*>(slot.second->Get());
        auto holder = std::make_unique<Holder<T>>();
        T& ref = holder->value;
        slots_.emplace_back(typeid(T), std::move(holder));
        return ref;
    }
    // The slot of the current runtime, or nullptr when there is none.
    template <class T>
    static T* CurrentState() {
        KelmoRuntime* rt = Current();
        return rt ? &rt->State<T>() : nullptr;
    }
    // The slot of the current engine's runtime only: nullptr with no current engine, never
    // another engine's (for state that must not leak between clients of one process).
    template <class T>
    static T* CurrentEngineState() {
        engine::Engine* e = engine::Engine::Current();
        KelmoRuntime* rt = e ? Of(*e) : nullptr;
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
    struct HolderBase {
        virtual ~HolderBase() = default;
        virtual void* Get() = 0;
    };
    template <class T>
    struct Holder final : HolderBase {
        T value{};
        void* Get() override { return &value; }
    };

    std::mutex slots_mutex_;  // NextFrameCall's slot is looked up from worker threads
    std::vector<std::pair<std::type_index, std::unique_ptr<HolderBase>>> slots_;
    std::thread::id main_thread_ = std::this_thread::get_id();
    std::vector<SceneChangeHook> scene_change_hooks_;
    std::string last_active_scene_;
};

}  // namespace Kelmo
