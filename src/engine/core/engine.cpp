/*
 * Runs the game loop and the life of its objects. Frame advances the time, then drives pending
 * starts, physics steps, the callback lists, routines and scheduled calls, applies the queued
 * destroys and renders last. Objects come from CreateGameObject or a template; activation runs
 * Created and Enabled, lists the component for the frame phases and queues its FirstActive.
 * Destroy only queues, and ProcessDestroys frees at the end of the frame. Since callbacks may
 * create or destroy objects at nearly every step, the code iterates over snapshots of Refs and
 * checks them again after a callback.
 */
#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {
namespace {

// One pointer per thread: an engine made current on one thread is not seen by Engine::Current on
// another.
thread_local Engine* g_current = nullptr;

// Makes an engine current for the duration of a frame, start-up or shutdown; nests.
class CurrentScope {
public:
    // Remembers the engine that was current before, so a nested scope gives it back instead of
    // leaving null.
    explicit CurrentScope(Engine* e) : previous_(g_current) { g_current = e; }
    ~CurrentScope() { g_current = previous_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Engine* previous_;
};

// The object and its descendants, pre-order, as refs so that callbacks may destroy any of them.
std::vector<Ref<GameObject>> Subtree(GameObject& root) {
    std::vector<Ref<GameObject>> out;
    // A stack instead of recursion, so deep hierarchies cannot exhaust the call stack. Children
    // are pushed in reverse so that the first one is popped first: a root A with children B and C
    // yields A, B and B's descendants, then C.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        out.emplace_back(go);
        const auto& children = go->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    return out;
}

// A snapshot, because callbacks may add or remove components and so change the vector they are
// stored in.
std::vector<Ref<Component>> ComponentsOf(const GameObject& go) {
    std::vector<Ref<Component>> out;
    out.reserve(go.components().size());
    for (const auto& c : go.components()) out.emplace_back(c.get());
    return out;
}

}  // namespace

Engine* Engine::Current() { return g_current; }

// Makes the engine current for a caller's block. Scopes must end in the reverse order of their
// creation, since each restores the pointer it found.
Engine::Scope::Scope(Engine& engine) : previous_(g_current) { g_current = &engine; }
Engine::Scope::~Scope() { g_current = previous_; }

Engine::Engine(std::unique_ptr<IClock> clock) : clock_(std::move(clock)), scenes_(*this), routines_(*this) {
    start_clock_ = clock_->Now();
    last_clock_ = start_clock_;
}

Engine::~Engine() {
    // Runs before the services go, so components and subsystems are torn down while the services
    // still exist.
    Shutdown();
    // A service's state may reach older ones (or the prefs) as it goes: newest first.
    while (!services_.empty()) services_.pop_back();
}

// ---- start-up and frames -------------------------------------------------------------------------

void Engine::AddStartupHook(StartupMoment moment, std::function<void(Engine&)> hook) {
    // A hook whose moment has passed runs at once with this engine current; otherwise it waits for
    // Start.
    const bool passed = moment == StartupMoment::BeforeFirstScene ? started_ : first_scene_loaded_;
    if (passed) {
        CurrentScope scope(this);
        hook(*this);
        return;
    }
    (moment == StartupMoment::BeforeFirstScene ? before_first_scene_hooks_ : after_first_scene_hooks_)
        .push_back(std::move(hook));
}

bool Engine::Start(std::string_view first_scene) {
    CurrentScope scope(this);
    // Set before the hooks run, so a BeforeFirstScene hook added by another hook runs at once
    // instead of joining a list that has already been taken.
    started_ = true;
    // Read before the hooks and the scene load, so the time they take counts towards the first
    // frame's real delta; maximum_delta_ limits how much of it reaches game time.
    last_clock_ = clock_->Now();
    last_wall_ = wall_clock_->Now();
    auto before = std::move(before_first_scene_hooks_);
    for (auto& hook : before) hook(*this);
    // On failure the AfterFirstScene hooks stay queued and first_scene_loaded_ stays false.
    if (!scenes_.LoadNow(first_scene)) return false;
    first_scene_loaded_ = true;
    auto after = std::move(after_first_scene_hooks_);
    for (auto& hook : after) hook(*this);
    return true;
}

void Engine::SetWallClock(std::unique_ptr<IClock> clock) {
    if (!clock) return;
    wall_clock_ = std::move(clock);
    // Restarts the measurement, as the difference between readings of two different clocks would
    // mean nothing.
    last_wall_ = wall_clock_->Now();
}

void Engine::Frame() {
    CurrentScope scope(this);
    const double now = clock_->Now();
    // Never negative, even if a clock steps back.
    const double real_dt = std::max(0.0, now - last_clock_);
    last_clock_ = now;
    const double wall = wall_clock_->Now();
    const double wall_dt = std::max(0.0, wall - last_wall_);
    last_wall_ = wall;

    GameTime& t = time_;
    ++t.frame_count_;
    t.wall_delta_ = static_cast<float>(wall_dt);
    t.realtime_ = now - start_clock_;
    t.unscaled_delta_ = static_cast<float>(real_dt);
    t.unscaled_time_ += real_dt;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 2, a 0.5 second hitch
    // advances game time by 0.2. The unscaled values above keep the full 0.5.
    t.delta_ = std::min(static_cast<float>(real_dt), t.maximum_delta_) * t.scale_;
    t.time_ += t.delta_;

    for (auto& s : subsystems_) s.second->NetworkPump();
    if (input_) input_->BeginFrame();  // nothing was fed to a registry no one has asked for

    // Runs ahead of the fixed steps because CallbackList::Run skips components that have not
    // started.
    RunPendingStarts();
    // Runs as many whole steps as fit in the game time so far: with steps of 0.02 and 0.05
    // elapsed, two steps run and 0.01 carries over. The small tolerance keeps rounding in the sums
    // from pushing a due step into the next frame.
    while (t.fixed_time_ + t.fixed_delta_ <= t.time_ + 1e-7) {
        t.fixed_time_ += t.fixed_delta_;
        t.in_fixed_step_ = true;
        fixed_list_.Run();
        for (auto& s : subsystems_) s.second->FixedStep(t.fixed_delta_);
        routines_.Resume(RoutineScheduler::Phase::FixedStep);
        t.in_fixed_step_ = false;
    }

    // Again, so that components created during the fixed steps get FirstActive before this frame's
    // Update.
    RunPendingStarts();
    update_list_.Run();
    routines_.Resume(RoutineScheduler::Phase::Frame);
    RunScheduledCalls();
    late_list_.Run();

    after_frame_list_.Run();
    routines_.Resume(RoutineScheduler::Phase::EndOfFrame);
    for (auto& s : subsystems_) s.second->EndOfFrame();
    scenes_.ProcessPending();
    // Comes after the frame's callbacks and before Render: an object destroyed in Update lives
    // through the rest of the frame but is gone when the subsystems render.
    ProcessDestroys();

    for (auto& s : subsystems_) s.second->Render();
}

void Engine::Shutdown() {
    if (shut_down_) return;
    // Set first, so a second call, such as the one from the destructor, returns at once.
    shut_down_ = true;
    CurrentScope scope(this);
    // ApplicationQuit goes out while the scenes are still loaded. The routines, scheduled calls
    // and subsystems stay until the scenes are unloaded, because Disabled and Destroyed callbacks
    // may still use them.
    ForEachComponentCallback([](Component& c) { c.ApplicationQuit(); });
    scenes_.UnloadAll();
    routines_.StopAll();
    scheduled_.clear();
    while (!subsystems_.empty()) subsystems_.pop_back();
}

void Engine::ForEachComponentCallback(const std::function<void(Component&)>& fn) {
    // Collects Refs first and calls afterwards, because fn may destroy objects and the walk must
    // not see the hierarchy change. Components whose Created has not run are left out.
    std::vector<Ref<Component>> all;
    ForEachObject([&](GameObject& go) {
        for (const auto& c : go.components())
            if (c->awoken_) all.emplace_back(c.get());
    });
    for (auto& ref : all)
        if (Component* c = ref.Get()) fn(*c);
}

void Engine::SendApplicationPause(bool paused) {
    CurrentScope scope(this);
    ForEachComponentCallback([paused](Component& c) { c.ApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    CurrentScope scope(this);
    ForEachComponentCallback([focused](Component& c) { c.ApplicationFocus(focused); });
}

// ---- objects ---------------------------------------------------------------------------------------

Scene& Engine::HomeScene(Transform* parent) {
    // A child joins its parent's scene. Without a parent the active scene is used, and if there is
    // none, one is created and made active so that the next object finds it.
    if (parent && parent->gameObject().scene()) return *parent->gameObject().scene();
    if (Scene* active = scenes_.ActiveScene()) return *active;
    Scene& fresh = scenes_.CreateScene("Untitled");
    scenes_.SetActiveScene(fresh);
    return fresh;
}

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    Scene& home = HomeScene(parent);
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* go = owned.get();
    // Inside a template build the object stays unborn, and ActiveChanged and ActivateHierarchy
    // pass over it until WakeBuild marks the finished tree.
    go->born_ = construction_depth_ == 0;
    // The scene takes ownership; the raw pointer stays valid until the scene releases the object.
    home.Adopt(std::move(owned));
    if (parent) {
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
    } else {
        home.AddRoot(go);
    }
    return go;
}

// Shared by the Instantiate overloads; position and rotation are null when the template's own
// placement is kept. Created callbacks run only after the name, parent, placement and
// before_created are set, so they can read them.
GameObject* Engine::InstantiateImpl(const Template& tmpl, const math::Vec3* position, const math::Quat* rotation,
                                    Transform* parent, const CreationHook& before_created) {
    GameObject* root = nullptr;
    // Counts nested builds. A template whose build instantiates another one raises this to 2; the
    // inner call sees a depth of 1 on its way out and wakes nothing, and the outermost call wakes
    // the whole tree.
    ++construction_depth_;
    if (tmpl.build) root = tmpl.build(*this);
    --construction_depth_;
    if (!root) {
        Log::Warning("Instantiate: template '" + tmpl.path + "' built nothing");
        return nullptr;
    }
    root->SetName(tmpl.name + "(Clone)");
    if (parent) root->transform().SetParent(parent, false);
    if (position && rotation) root->transform().SetPositionAndRotation(*position, *rotation);
    if (before_created) before_created(*root);
    if (construction_depth_ == 0) WakeBuild(*root);
    return root;
}

GameObject* Engine::Instantiate(const Template& tmpl, math::Vec3 position, math::Quat rotation, Transform* parent,
                                const CreationHook& before_created) {
    return InstantiateImpl(tmpl, &position, &rotation, parent, before_created);
}

GameObject* Engine::Instantiate(std::string_view path, math::Vec3 position, math::Quat rotation, Transform* parent,
                                const CreationHook& before_created) {
    auto tmpl = resources_.LoadTemplate(path);
    if (!tmpl) {
        Log::Warning("Instantiate: no template at '" + std::string(path) + "'");
        return nullptr;
    }
    return InstantiateImpl(*tmpl, &position, &rotation, parent, before_created);
}

GameObject* Engine::Instantiate(const std::shared_ptr<const Template>& tmpl, math::Vec3 position, math::Quat rotation,
                                Transform* parent, const CreationHook& before_created) {
    if (!tmpl) {
        Log::Warning("Instantiate: the template is missing");
        return nullptr;
    }
    return InstantiateImpl(*tmpl, &position, &rotation, parent, before_created);
}

GameObject* Engine::Instantiate(const Template& tmpl, Transform* parent, const CreationHook& before_created) {
    // Null position and rotation keep the placement that the template's build gave the root.
    return InstantiateImpl(tmpl, nullptr, nullptr, parent, before_created);
}

GameObject* Engine::Instantiate(std::string_view path, Transform* parent, const CreationHook& before_created) {
    auto tmpl = resources_.LoadTemplate(path);
    if (!tmpl) {
        Log::Warning("Instantiate: no template at '" + std::string(path) + "'");
        return nullptr;
    }
    return InstantiateImpl(*tmpl, nullptr, nullptr, parent, before_created);
}

void Engine::MoveToScene(GameObject& object, Scene& target) {
    Scene* old = object.scene();
    if (old == &target) return;
    // Only a root is in a scene's root list. A child moves its ownership and nothing else, so its
    // parent link stays as it is.
    const bool is_root = object.transform().parent() == nullptr;
    if (is_root && old) old->RemoveRoot(&object);
    // Scenes own objects one by one, not as trees, so the descendants have to be handed over
    // separately.
    for (auto& ref : Subtree(object)) {
        GameObject* go = ref.Get();
        std::unique_ptr<GameObject> owned = go->scene_ ? go->scene_->Release(go) : nullptr;
        if (owned) target.Adopt(std::move(owned));
    }
    if (is_root) target.AddRoot(&object);
}

// ---- lifecycle -------------------------------------------------------------------------------------

void Engine::ActiveChanged(GameObject& object, bool now_active) {
    // Objects still under construction get no callbacks for activation changes; WakeBuild
    // activates them once with their final state.
    if (!object.born_) return;
    if (now_active) {
        ActivateHierarchy(object);
    } else {
        DeactivateHierarchy(object);
    }
}

void Engine::WakeBuild(GameObject& root) {
    // The whole tree is marked before the first callback, so a Created that switches another
    // object of the tree on or off gets the normal handling.
    for (auto& ref : Subtree(root)) ref->born_ = true;
    if (root.activeInHierarchy()) ActivateHierarchy(root);
}

void Engine::ActivateHierarchy(GameObject& root) {
    for (auto& ref : Subtree(root)) {
        GameObject* go = ref.Get();
        // Unborn objects wait for their own WakeBuild, and objects being destroyed must not be
        // enabled again.
        if (!go || !go->born_ || go->destroying_) continue;
        for (auto& cref : ComponentsOf(*go)) {
            // Checked before each component, since the previous callback may have switched the
            // object off. It also passes over inactive children, whose Created then waits for
            // their first activation.
            if (!go->activeInHierarchy()) break;
            if (Component* c = cref.Get()) ActivateComponent(*c);
        }
    }
}

void Engine::DeactivateHierarchy(GameObject& root) {
    for (auto& ref : Subtree(root)) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // No check of the active state is needed: DeactivateComponent ignores components that are
        // not on.
        for (auto& cref : ComponentsOf(*go))
            if (Component* c = cref.Get()) DeactivateComponent(*c);
    }
}

// Brings a component as far as its state allows. Created runs once even if the component is
// disabled; Enabled also needs the component switched on, no destroy requested and the object
// active.
void Engine::ActivateComponent(Component& c) {
    GameObject& go = c.gameObject();
    Ref<Component> alive(&c);
    if (!c.awoken_) {
        // Set before the call, so a nested activation from within Created does not run it again.
        c.awoken_ = true;
        c.Created();
        if (!alive) return;
    }
    // Tested after Created, which may have disabled the component, asked for its destruction or
    // already caused it to be enabled.
    if (c.enabled_ && !c.on_ && !c.destroy_requested_ && go.activeInHierarchy()) {
        c.on_ = true;
        c.Enabled();
        // Enabled may have destroyed the component or switched it off again; listing it then would
        // give it frame callbacks while disabled.
        if (!alive || !c.on_) return;
        ListComponent(c);
        // The flag keeps a component that is toggled several times before its start from being
        // queued twice.
        if (!c.started_ && !c.start_queued_) {
            c.start_queued_ = true;
            pending_starts_.emplace_back(&c);
        }
    }
}

void Engine::DeactivateComponent(Component& c) {
    if (!c.on_) return;
    // Cleared and unlisted before Disabled runs, so that a nested deactivation returns early and
    // no frame callback follows.
    c.on_ = false;
    UnlistComponent(c);
    c.Disabled();
}

// The component joins the lists without a check for which callbacks it overrides. The default
// bodies set an unused bit on their first run; the list then drops the component, and Add refuses
// it from then on.
void Engine::ListComponent(Component& c) {
    update_list_.Add(c);
    fixed_list_.Add(c);
    late_list_.Add(c);
    after_frame_list_.Add(c);
}

void Engine::UnlistComponent(Component& c) {
    update_list_.Remove(c);
    fixed_list_.Remove(c);
    late_list_.Remove(c);
    after_frame_list_.Remove(c);
}

void Engine::RunPendingStarts() {
    // Starts may create objects whose own starts join the same pass; bounded against loops.
    for (int round = 0; round < 64 && !pending_starts_.empty(); ++round) {
        // Takes the queue away so that starts requested during the batch collect in a fresh one
        // for the next round. Whatever is left after 64 rounds waits for the next call.
        std::vector<Ref<Component>> batch;
        batch.swap(pending_starts_);
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even if the component is off by now: it then misses this start, and the next
            // activation queues it again.
            c->start_queued_ = false;
            if (c->on_ && !c->started_) {
                c->started_ = true;
                c->FirstActive();
            }
        }
    }
}

// ---- destruction -----------------------------------------------------------------------------------

void Engine::Destroy(GameObject* object, float delay) {
    if (!object || !object->Alive()) return;
    if (delay > 0) {
        // Leaves destroy_requested_ unset, so an undelayed Destroy can still come first. Called at
        // time 10 with a delay of 2, the object goes at the end of the first frame whose time has
        // reached 12.
        timed_destroys_.push_back({Ref<GameObject>(object), {}, time_.Now() + delay});
        return;
    }
    // A second request in the same frame is ignored, so the object enters the queue only once.
    if (object->destroy_requested_) return;
    object->destroy_requested_ = true;
    destroy_queue_.emplace_back(object);
}

void Engine::Destroy(Component* component, float delay) {
    if (!component || !component->Alive()) return;
    if (delay > 0) {
        timed_destroys_.push_back({{}, Ref<Component>(component), time_.Now() + delay});
        return;
    }
    if (component->destroy_requested_) return;
    component->destroy_requested_ = true;
    component_destroy_queue_.emplace_back(component);
}

// Does not wait for the end of the frame: the object is freed before this returns, and the
// caller's pointer is no longer valid.
void Engine::DestroyImmediate(GameObject* object) {
    if (object && object->Alive()) DestroyNow(*object);
}

void Engine::ProcessDestroys() {
    const double now = time_.Now();
    for (auto& td : timed_destroys_) {
        if (td.due > now) continue;
        // Called without a delay, it only queues the target, so expired timers and direct requests
        // are handled together in the rounds below.
        if (td.object) Destroy(td.object.Get());
        if (td.component) Destroy(td.component.Get());
        td.object.Reset();
        td.component.Reset();
        // Marks the entry as spent. Real due times are positive, being the current time plus a
        // delay above zero.
        td.due = -1;
    }
    std::erase_if(timed_destroys_, [](const TimedDestroy& td) { return td.due < 0; });

    // Destroyed callbacks may destroy more; they are handled in the same pass.
    for (int round = 0; round < 64 && (!destroy_queue_.empty() || !component_destroy_queue_.empty()); ++round) {
        std::vector<Ref<Component>> components;
        // Components go before objects in each round. Both queues are swapped out first because
        // the callbacks may add to them.
        components.swap(component_destroy_queue_);
        for (auto& ref : components)
            if (Component* c = ref.Get()) DestroyComponentNow(*c);
        std::vector<Ref<GameObject>> objects;
        objects.swap(destroy_queue_);
        for (auto& ref : objects)
            if (GameObject* go = ref.Get()) DestroyNow(*go);
    }
}

// Runs Disabled if the component is on, then Destroyed if Created has run, and frees the component
// last.
void Engine::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    Ref<Component> alive(&c);
    c.destroy_requested_ = true;
    DeactivateComponent(c);
    if (alive && c.awoken_) c.Destroyed();
    if (!alive) return;
    // Done after the callbacks, so that routines and calls started from Disabled or Destroyed are
    // stopped too.
    routines_.StopOwnedBy(c);
    CancelScheduledOf(c);
    UnlistComponent(c);
    auto& list = go.components_;
    // Searched only now, since the callbacks may have changed the component list.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != list.end()) list.erase(it);  // frees the component
}

void Engine::DestroyNow(GameObject& object) {
    // Stops a callback from destroying the same object again while it is being torn down.
    if (object.destroying_) return;
    Ref<GameObject> alive(&object);
    object.destroy_requested_ = true;
    auto subtree = Subtree(object);
    // Flags the whole subtree first, so ActivateHierarchy skips these objects if a callback
    // switches them on.
    for (auto& ref : subtree) ref->destroying_ = true;

    // Disabled runs for the whole tree before the first Destroyed. An unborn or inactive tree has
    // nothing to disable.
    if (object.born_ && object.activeInHierarchy()) DeactivateHierarchy(object);
    for (auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        for (auto& cref : ComponentsOf(*go)) {
            Component* c = cref.Get();
            // A component that never got Created gets no Destroyed either.
            if (!c || !c->awoken_) continue;
            c->destroy_requested_ = true;
            c->Destroyed();
        }
    }
    for (auto& ref : subtree) {
        GameObject* go = ref.Get();
        if (!go) continue;
        // The subsystems are told while the object and its components still exist, so they can
        // look up what they hold for it.
        for (auto& s : subsystems_) s.second->ObjectDestroying(*go);
        for (const auto& c : go->components()) {
            routines_.StopOwnedBy(*c);
            CancelScheduledOf(*c);
            UnlistComponent(*c);
        }
    }
    if (!alive) return;
    // Free leaves first so that no object outlives its parent; children that a Destroyed
    // callback moved elsewhere are no longer in the subtree and survive.
    auto final_subtree = Subtree(object);
    object.transform().DetachFromParent();
    // Walking the pre-order list backwards reaches children before parents: A, B, C with C under B
    // is freed as C, B, A.
    for (auto it = final_subtree.rbegin(); it != final_subtree.rend(); ++it) {
        GameObject* go = it->Get();
        if (!go || !go->scene_) continue;
        std::unique_ptr<GameObject> owned = go->scene_->Release(go);
        owned.reset();
    }
}

// ---- scheduled calls -------------------------------------------------------------------------------

std::uint64_t Engine::Schedule(Component& owner, std::function<void()> fn, float delay, float repeat_rate) {
    // Ids count up and are not reused, so an old id cannot cancel a later call.
    const std::uint64_t id = next_call_id_++;
    // A negative delay counts as zero. The current frame number is stored so that the call waits
    // for a later frame even when it is due at once.
    scheduled_.push_back({id, Ref<Component>(&owner), &owner, std::move(fn), time_.Now() + std::max(0.0f, delay),
                          repeat_rate, time_.FrameCount()});
    return id;
}

// Only marks the call. Erasing here would shift the vector under RunScheduledCalls when a callback
// cancels; the marked entries are removed at the end of that pass.
void Engine::CancelScheduled(std::uint64_t id) {
    for (auto& call : scheduled_)
        if (call.id == id) call.cancelled = true;
}

void Engine::CancelScheduledOf(const Component& owner) {
    for (auto& call : scheduled_)
        if (call.owner_raw == &owner) call.cancelled = true;
}

void Engine::RunScheduledCalls() {
    // Fixed at the start, so calls added during the pass are not looked at until the next one.
    const std::size_t count = scheduled_.size();
    for (std::size_t i = 0; i < count; ++i) {
        ScheduledCall& call = scheduled_[i];
        if (call.cancelled) continue;
        if (!call.owner) {
            call.cancelled = true;
            continue;
        }
        if (time_.FrameCount() <= call.frame_added || time_.Now() < call.due) continue;
        std::function<void()> fn = call.fn;  // the vector may grow during the call
        if (call.rate > 0) {
            // Moves by one period from the old due time, so the rate does not drift. With a rate
            // of 0.1 and due at 1.0, a frame at 1.35 calls once and sets 1.1; the backlog is
            // worked off one call per frame.
            call.due += call.rate;
        } else {
            call.cancelled = true;
        }
        // Must come after the entry is updated: the function may schedule more calls, which can
        // reallocate the vector and leave the reference dangling.
        fn();
    }
    std::erase_if(scheduled_, [](const ScheduledCall& c) { return c.cancelled; });
}

// ---- lookups ---------------------------------------------------------------------------------------

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) const {
    ForEachObjectUntil([&fn](GameObject& go) {
        fn(go);
        return false;
    });
}

// Walks the loaded scenes and then the persistent one, parents before children, and stops once fn
// returns true. Inactive objects are visited too, so callers filter. The children are read after
// fn returns, so fn must not destroy the object it is given.
bool Engine::ForEachObjectUntil(const std::function<bool(GameObject&)>& fn) const {
    std::vector<Scene*> scenes = scenes_.LoadedScenes();
    scenes.push_back(&scenes_.PersistentScene());
    std::vector<GameObject*> stack;  // one for the whole walk: maps have a hundred thousand roots
    for (Scene* scene : scenes) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            stack.assign(1, root);
            while (!stack.empty()) {
                GameObject* go = stack.back();
                stack.pop_back();
                if (fn(*go)) return true;
                const auto& children = go->transform().children();
                for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
            }
        }
    }
    return false;
}

// A plain name matches an object at any depth. With a slash the first part must name a root:
// "Map/Gate/Door" looks for "Gate/Door" below a root called "Map". Inactive results are passed
// over.
GameObject* Engine::Find(std::string_view name_or_path) const {
    auto slash = name_or_path.find('/');
    GameObject* found = nullptr;
    if (slash != std::string_view::npos) {
        std::string_view root_name = name_or_path.substr(0, slash);
        std::string_view rest = name_or_path.substr(slash + 1);
        ForEachObject([&](GameObject& go) {
            // Several roots may share the name; the search goes on to the next one when the rest
            // of the path is missing or inactive under this one.
            if (found || go.transform().parent() || go.name() != root_name) return;
            Transform* t = go.transform().Find(rest);
            if (t && t->gameObject().activeInHierarchy()) found = &t->gameObject();
        });
        return found;
    }
    ForEachObject([&](GameObject& go) {
        if (!found && go.name() == name_or_path && go.activeInHierarchy()) found = &go;
    });
    return found;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& go) {
        // Keeps the first match in walk order; later matches are ignored.
        if (!found && go.tag() == tag && go.activeInHierarchy()) found = &go;
    });
    return found;
}

// Returns the active matches in walk order, or an empty vector if there are none.
std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& go) {
        if (go.tag() == tag && go.activeInHierarchy()) out.push_back(&go);
    });
    return out;
}

}  // namespace engine
