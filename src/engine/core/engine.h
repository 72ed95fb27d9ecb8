// Engine: one running world. It owns the clock, time, input, resources, scenes, routines and the
// plugged-in subsystems, and runs frames in this order:
//   network pump -> input -> fixed steps (FixedUpdate, physics, their routines) -> Update ->
//   routines and scheduled calls -> LateUpdate -> end of frame (AfterFrame, end-of-frame
//   routines, subsystems, scene loads) -> deferred destroys -> render.
// Several engines may live in one process (tests run several clients); none is global, but the
// one running a frame is reachable through Engine::Current(). What a static front keeps (stored
// preferences, option caches) lives in the engine too, as its prefs() and its Service<T>() slots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/frame_input.h"
#include "engine/core/game_object.h"
#include "engine/core/game_time.h"
#include "engine/core/resources.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/screen.h"
#include "engine/core/subsystem.h"
#include "math/quat.h"
#include "math/vec3.h"

namespace engine {

class Prefs;
class Input;

enum class StartupMoment { BeforeFirstScene, AfterFirstSceneLoaded };

class Engine {
public:
    explicit Engine(std::unique_ptr<IClock> clock = std::make_unique<RealClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine running a frame, start-up or shutdown on this thread; nullptr outside.
    static Engine* Current();
    // Makes an engine current for a block of code outside its frames (tests driving several
    // engines, tools); scopes nest.
    class Scope {
    public:
        explicit Scope(Engine& engine);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Engine* previous_;
    };

    IClock& clock() const { return *clock_; }
    // The clock of GameTime::WallDelta: a RealClock unless a test puts another in.
    IClock& wallClock() const { return *wall_clock_; }
    void SetWallClock(std::unique_ptr<IClock> clock);
    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    // The input registry, made on first use. Defined with it, in engine/input/input.cpp: code
    // that calls it includes engine/input/input.h.
    Input& input();
    Resources& resources() { return resources_; }
    SceneManager& scenes() { return scenes_; }
    Screen& screen() { return screen_; }

    // This engine's stored preferences. Opened at Prefs::DefaultPath() on first use unless
    // OpenPrefs named another file first. Defined by engine/prefs, which sits above core.
    Prefs& prefs();
    // Binds this engine's preferences to `path` and loads them (see Prefs::Open).
    bool OpenPrefs(std::filesystem::path path);

    // The engine's own instance of a service's state (a static front such as the options cache
    // keeps its values here), made on first use; slots go, newest first, when the engine is
    // destroyed, after its subsystems. May be called from any thread (a worker inside a Scope
    // hands work to the main loop through a slot); what the slot holds guards itself.
    template <class T>
    T& Service() {
        std::lock_guard lock(services_mutex_);
        for (auto& slot : services_)
            if (slot.first == typeid(T)) return *static_cast<T*>(slot.second->Get());
        auto holder = std::make_unique<ServiceHolder<T>>();
        T& ref = holder->value;
        services_.emplace_back(typeid(T), std::move(holder));
        return ref;
    }
    // The current engine's slot of T (see Current()), or nullptr when no engine is current.
    template <class T>
    static T* CurrentService() {
        Engine* e = Current();
        return e ? &e->Service<T>() : nullptr;
    }

    // ---- subsystems ----
    template <class T, class... Args>
    T* AddSubsystem(Args&&... args) {
        auto s = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T* raw = s.get();
        subsystems_.push_back({typeid(T), std::move(s)});
        return raw;
    }
    template <class T>
    T* GetSubsystem() const {
        for (const auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.second.get())) return t;
        return nullptr;
    }

    // ---- start-up and frames ----
    // Hooks run at their moment of Start (and at once if that moment has passed).
    void AddStartupHook(StartupMoment moment, std::function<void(Engine&)> hook);
    // Runs the before-first-scene hooks, loads the first scene, runs the after-load hooks.
    bool Start(std::string_view first_scene);
    // Runs one frame, reading the clock once.
    void Frame();
    void Quit() { quit_requested_ = true; }
    bool QuitRequested() const { return quit_requested_; }
    // Sends ApplicationQuit, unloads every scene, then removes subsystems. Idempotent.
    void Shutdown();

    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    // ---- objects ----
    // A new object in the active scene (or under parent). Created at run time it is live at
    // once; created inside a template or scene builder it wakes with the rest of the build.
    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // Builds a copy of a template named "<name>(Clone)" at a world pose, optionally under a
    // parent. `before_created` runs after the build and before any Created callback (creation
    // data). A missing template gives nullptr and a warning.
    using CreationHook = std::function<void(GameObject&)>;
    GameObject* Instantiate(const Template& tmpl, math::Vec3 position, math::Quat rotation,
                            Transform* parent = nullptr, const CreationHook& before_created = {});
    GameObject* Instantiate(std::string_view path, math::Vec3 position, math::Quat rotation,
                            Transform* parent = nullptr, const CreationHook& before_created = {});
    GameObject* Instantiate(const std::shared_ptr<const Template>& tmpl, math::Vec3 position, math::Quat rotation,
                            Transform* parent = nullptr, const CreationHook& before_created = {});
    // The same, keeping the pose the template builds (local to parent when one is given).
    GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr, const CreationHook& before_created = {});
    GameObject* Instantiate(std::string_view path, Transform* parent = nullptr, const CreationHook& before_created = {});

    // Destroys at the end of this frame (or after `delay` seconds of game time). Children go too.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Destroys now; for tools and tests, not for game code inside callbacks of the same object.
    void DestroyImmediate(GameObject* object);

    // ---- lookups ----
    // An active object by name, or by a path "Root/Child"; nullptr when none.
    GameObject* Find(std::string_view name_or_path) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool include_inactive = false) const {
        T* found = nullptr;
        ForEachObjectUntil([&](GameObject& go) {
            if (!include_inactive && !go.activeInHierarchy()) return false;
            found = go.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool include_inactive = false) const {
        std::vector<T*> out;
        ForEachObject([&](GameObject& go) {
            if (!include_inactive && !go.activeInHierarchy()) return;
            for (T* t : go.GetComponents<T>()) out.push_back(t);
        });
        return out;
    }
    // Every object of every loaded scene (persistent included), roots first then depth first.
    void ForEachObject(const std::function<void(GameObject&)>& fn) const;
    // The same walk, stopping at the first object for which `fn` returns true; tells whether it
    // stopped.
    bool ForEachObjectUntil(const std::function<bool(GameObject&)>& fn) const;

    // ---- routines and scheduled calls (through Component normally) ----
    RoutineScheduler& routines() { return routines_; }
    std::uint64_t Schedule(Component& owner, std::function<void()> fn, float delay, float repeat_rate);
    void CancelScheduled(std::uint64_t id);
    void CancelScheduledOf(const Component& owner);

    std::size_t UpdateListSize() const { return update_list_.Size(); }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class Transform;

    // Lifecycle of components; see component.h for the rules.
    void ActiveChanged(GameObject& object, bool now_active);
    void MoveToScene(GameObject& object, Scene& target);
    GameObject* InstantiateImpl(const Template& tmpl, const math::Vec3* position, const math::Quat* rotation,
                                Transform* parent, const CreationHook& before_created);
    void ActivateHierarchy(GameObject& root);
    void DeactivateHierarchy(GameObject& root);
    void WakeBuild(GameObject& root);
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void ListComponent(Component& c);
    void UnlistComponent(Component& c);
    void RunPendingStarts();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void ProcessDestroys();
    void RunScheduledCalls();
    Scene& HomeScene(Transform* parent);
    void ForEachComponentCallback(const std::function<void(Component&)>& fn);

    struct ScheduledCall {
        std::uint64_t id;
        Ref<Component> owner;
        const Component* owner_raw;
        std::function<void()> fn;
        double due;
        float rate;
        std::uint64_t frame_added;
        bool cancelled = false;
    };
    struct TimedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };

    struct ServiceHolderBase {
        virtual ~ServiceHolderBase() = default;
        virtual void* Get() = 0;
    };
    template <class T>
    struct ServiceHolder final : ServiceHolderBase {
        T value{};
        void* Get() override { return &value; }
    };

    std::unique_ptr<IClock> clock_;
    std::unique_ptr<IClock> wall_clock_ = std::make_unique<RealClock>();
    // Made by engine/prefs; the deleter comes with it, so core needs no complete Prefs.
    std::unique_ptr<Prefs, void (*)(Prefs*)> prefs_{nullptr, nullptr};
    // Recursive: a slot's constructor may ask for another slot.
    std::recursive_mutex services_mutex_;
    std::vector<std::pair<std::type_index, std::unique_ptr<ServiceHolderBase>>> services_;
    GameTime time_;
    std::unique_ptr<FrameInput> input_;  // an engine::Input once anyone asked for it
    Resources resources_;
    SceneManager scenes_;
    Screen screen_;
    RoutineScheduler routines_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Subsystem>>> subsystems_;

    CallbackList update_list_{CallbackList::Phase::Update};
    CallbackList fixed_list_{CallbackList::Phase::FixedUpdate};
    CallbackList late_list_{CallbackList::Phase::LateUpdate};
    CallbackList after_frame_list_{CallbackList::Phase::AfterFrame};
    std::vector<Ref<Component>> pending_starts_;

    std::vector<Ref<GameObject>> destroy_queue_;
    std::vector<Ref<Component>> component_destroy_queue_;
    std::vector<TimedDestroy> timed_destroys_;
    std::vector<ScheduledCall> scheduled_;
    std::uint64_t next_call_id_ = 1;
    std::uint64_t next_sequence_ = 1;
    int construction_depth_ = 0;

    std::vector<std::function<void(Engine&)>> before_first_scene_hooks_;
    std::vector<std::function<void(Engine&)>> after_first_scene_hooks_;
    bool started_ = false;
    bool first_scene_loaded_ = false;
    bool shut_down_ = false;
    bool quit_requested_ = false;
    double last_clock_ = 0;
    double start_clock_ = 0;
    double last_wall_ = 0;
};

}  // namespace engine
