/*
 * Decides which runtime framework code works with, and manages the registry, state slots and
 * scene-change hooks behind that. Runtimes register on construction and leave the registry first
 * on destruction, before their slots are torn down.
 */
#include "kelmo/services/kelmo_runtime.h"

#include <algorithm>

#include "engine/core/scene.h"

namespace Kelmo {
namespace {

// Live runtimes in creation order; read from any thread (NextFrameCall may be fed by workers).
struct Registry {
    std::mutex mutex;
    std::vector<KelmoRuntime*> live;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Per-thread override set by RuntimeScope, consulted only when the engine reports no current
// instance.
thread_local KelmoRuntime* t_scoped = nullptr;

}  // namespace

KelmoRuntime::KelmoRuntime(engine::Engine& engine) : engine::Subsystem(engine) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.live.push_back(this);
}

KelmoRuntime::~KelmoRuntime() {
    {
        Registry& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        std::erase(r.live, this);
    }
    if (t_scoped == this) t_scoped = nullptr;
    // Slots go newest first, each destroyed outside the lock: its destructor may reach older slots.
    for (;;) {
        std::unique_ptr<HolderBase> slot;
        {
            std::lock_guard lock(slots_mutex_);
            // The list is read again each round, so a slot added by a destructor during teardown
            // is destroyed too.
            if (slots_.empty()) break;
            slot = std::move(slots_.back().second);
            slots_.pop_back();
        }
        slot.reset();
    }
}

KelmoRuntime* KelmoRuntime::Current() {
    // A current engine settles the answer, even if it has no runtime; only without one do the
    // scope and then the newest live runtime count.
    if (engine::Engine* e = engine::Engine::Current()) return Of(*e);
    if (t_scoped) return t_scoped;
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    return r.live.empty() ? nullptr : r.live.back();
}

engine::Engine* KelmoRuntime::CurrentEngine() {
    if (engine::Engine* e = engine::Engine::Current()) return e;
    KelmoRuntime* rt = Current();
    return rt ? &rt->engine() : nullptr;
}

KelmoRuntime* KelmoRuntime::Of(engine::Engine& engine) { return engine.GetSubsystem<KelmoRuntime>(); }

KelmoRuntime& KelmoRuntime::Ensure(engine::Engine& engine) {
    if (KelmoRuntime* rt = Of(engine)) return *rt;
    return *engine.AddSubsystem<KelmoRuntime>();
}

void KelmoRuntime::SceneLoaded(engine::Scene& scene) {
    (void)scene;
    const std::string now = engine().scenes().ActiveSceneName();
    // A load that leaves the active scene's name unchanged runs no hooks.
    if (now == last_active_scene_) return;
    // The new name is stored before the hooks run, so a nested call sees it as already handled.
    const std::string before = std::exchange(last_active_scene_, now);
    auto hooks = scene_change_hooks_;  // a hook may add others
    for (auto& hook : hooks) hook(before, now);
}

// Keeps the earlier override so that nested scopes restore it in reverse order.
RuntimeScope::RuntimeScope(engine::Engine& engine) : previous_(t_scoped) { t_scoped = KelmoRuntime::Of(engine); }

RuntimeScope::~RuntimeScope() { t_scoped = previous_; }

}  // namespace Kelmo
