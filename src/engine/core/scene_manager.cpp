/*
 * Maps scene names to builders and turns load and unload requests into live scenes. LoadAsync and
 * Unload only queue work that ProcessPending carries out, while LoadNow goes straight to Perform.
 * Both load paths meet in Perform, which closes old scenes for a Single load, builds the new one,
 * wakes its roots and then tells the subsystems. The first element of loaded_ is reserved for the
 * persistent scene, so lookups and unloads work from index 1.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr const char* kPersistentSceneName = "DontDestroyOnLoad";
}

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}
SceneManager::~SceneManager() = default;

Scene& SceneManager::PersistentScene() const {
    // Created on first use, even from const callers, which is why constness is cast away. An empty
    // list means it doesn't exist yet.
    if (loaded_.empty()) {
        auto& self = const_cast<SceneManager&>(*this);
        self.loaded_.push_back(std::make_unique<Scene>(engine_, kPersistentSceneName, -1));
    }
    return *loaded_.front();
}

void SceneManager::Register(const std::string& name, Builder builder, int build_index) {
    for (auto& e : registry_) {
        if (e.name == name) {
            // Registering a name again swaps the builder but keeps the old build index unless a
            // new one of 0 or more is given.
            e.builder = std::move(builder);
            if (build_index >= 0) e.build_index = build_index;
            return;
        }
    }
    // Without an explicit index the entry takes its position: the third scene registered gets 2.
    registry_.push_back({name, build_index >= 0 ? build_index : static_cast<int>(registry_.size()), std::move(builder)});
}

const SceneManager::Entry* SceneManager::Find(std::string_view name) const {
    for (const auto& e : registry_)
        if (e.name == name) return &e;
    return nullptr;
}

bool SceneManager::Exists(std::string_view name) const { return Find(name) != nullptr; }

int SceneManager::BuildIndexOf(std::string_view name) const {
    const Entry* e = Find(name);
    return e ? e->build_index : -1;
}

std::string SceneManager::NameOfBuildIndex(int index) const {
    for (const auto& e : registry_)
        if (e.build_index == index) return e.name;
    return {};
}

std::shared_ptr<SceneLoad> SceneManager::LoadAsync(std::string_view name, LoadSceneMode mode) {
    auto op = std::make_shared<SceneLoad>();
    op->name_ = std::string(name);
    op->mode_ = mode;
    if (!Exists(name)) {
        Log::Error("Scene '" + op->name_ + "' couldn't be loaded because it is not registered");
        op->failed_ = true;
    }
    // Failed requests are queued too, so their completed callback runs from ProcessPending, after
    // the caller has had the chance to set it.
    pending_.push_back(op);
    return op;
}

bool SceneManager::LoadNow(std::string_view name, LoadSceneMode mode) {
    if (!Exists(name)) {
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not registered");
        return false;
    }
    SceneLoad op;
    op.name_ = std::string(name);
    op.mode_ = mode;
    Perform(op);
    return true;
}

void SceneManager::Unload(std::string_view name) { pending_unloads_.emplace_back(name); }

Scene& SceneManager::CreateScene(const std::string& name) {
    // The persistent scene must exist before anything is appended, or the new scene would land in
    // its reserved first place.
    PersistentScene();
    loaded_.push_back(std::make_unique<Scene>(engine_, name, BuildIndexOf(name)));
    return *loaded_.back();
}

Scene* SceneManager::ActiveScene() const { return active_; }

bool SceneManager::SetActiveScene(Scene& scene) {
    if (&scene == &PersistentScene() || !scene.isLoaded()) return false;
    active_ = &scene;
    return true;
}

std::string SceneManager::ActiveSceneName() const { return active_ ? active_->name() : std::string(); }

Scene* SceneManager::GetLoadedScene(std::string_view name) const {
    for (std::size_t i = 1; i < loaded_.size(); ++i)
        if (loaded_[i]->name() == name) return loaded_[i].get();
    return nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    PersistentScene();
    std::vector<Scene*> out;
    for (std::size_t i = 1; i < loaded_.size(); ++i) out.push_back(loaded_[i].get());
    return out;
}

void SceneManager::ProcessPending() {
    // A builder or callback that calls back into this method returns here, leaving the outer pass
    // to finish.
    if (processing_) return;
    processing_ = true;
    std::vector<std::shared_ptr<SceneLoad>> batch;
    // Loads requested during the pass go into the emptied pending_ and wait for the next call, so
    // the loop never walks a growing list.
    batch.swap(pending_);
    for (auto& op : batch) {
        if (op->failed_) {
            op->done_ = true;
            if (op->completed) op->completed(*op);
            continue;
        }
        if (!op->allowSceneActivation) {
            op->progress_ = 0.9f;
            pending_.push_back(op);  // held back; asked again next frame
            continue;
        }
        Perform(*op);
        if (op->completed) op->completed(*op);
    }
    std::vector<std::string> unloads;
    // Unloads come after loads. A name whose scene a Single load has just closed is simply not
    // found and is skipped.
    unloads.swap(pending_unloads_);
    for (auto& name : unloads)
        if (Scene* s = GetLoadedScene(name)) UnloadScene(*s);
    processing_ = false;
}

void SceneManager::Perform(SceneLoad& op) {
    const Entry* entry = Find(op.name_);
    if (!entry) {
        op.failed_ = true;
        op.done_ = true;
        return;
    }
    Builder builder = entry->builder;  // the registry may change while building
    if (op.mode_ == LoadSceneMode::Single) {
        // LoadedScenes returns a copy, which lets UnloadScene erase from loaded_ during the loop.
        for (Scene* s : LoadedScenes()) UnloadScene(*s);
    }
    Scene& scene = CreateScene(op.name_);
    // Set before the builder runs, for additive loads as well, so the builder already sees its own
    // scene as active.
    active_ = &scene;
    if (op.mode_ == LoadSceneMode::Single) engine_.time_.level_load_time_ = engine_.time_.time_;

    ++engine_.construction_depth_;
    if (builder) builder(engine_, scene);
    --engine_.construction_depth_;
    // Waking one root can run code that destroys another, so the list holds Refs and each is
    // checked again. Roots already born are not woken twice.
    std::vector<Ref<GameObject>> roots;
    for (GameObject* root : scene.GetRootGameObjects()) roots.emplace_back(root);
    for (auto& ref : roots)
        if (GameObject* root = ref.Get(); root && !root->born_) engine_.WakeBuild(*root);

    for (auto& s : engine_.subsystems_) s.second->SceneLoaded(scene);
    op.progress_ = 1;
    op.done_ = true;
}

void SceneManager::UnloadScene(Scene& scene) {
    // Raised before the subsystems and the objects' teardown, so both can see that the scene is
    // closing.
    scene.unloading_ = true;
    for (auto& s : engine_.subsystems_) s.second->SceneUnloading(scene);
    std::vector<Ref<GameObject>> roots;
    for (GameObject* root : scene.GetRootGameObjects()) roots.emplace_back(root);
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)  // last first: each removal is O(1)
        if (GameObject* root = it->Get()) engine_.DestroyNow(*root);
    scene.loaded_ = false;
    scene.unloading_ = false;
    // Read before the erase below, which deletes the Scene and leaves the reference unusable.
    const bool was_active = active_ == &scene;
    auto it = std::find_if(loaded_.begin(), loaded_.end(), [&](const auto& p) { return p.get() == &scene; });
    if (it != loaded_.end() && it != loaded_.begin()) loaded_.erase(it);
    // The most recently added remaining scene takes over; a list of size 1 holds just the
    // persistent scene, so nothing is active.
    if (was_active) active_ = loaded_.size() > 1 ? loaded_.back().get() : nullptr;
}

void SceneManager::UnloadAll() {
    for (Scene* s : LoadedScenes()) UnloadScene(*s);
    if (!loaded_.empty()) {
        // The persistent scene loses its objects but stays in loaded_, keeping the first place
        // filled for later loads.
        Scene& persistent = *loaded_.front();
        std::vector<Ref<GameObject>> roots;
        for (GameObject* root : persistent.GetRootGameObjects()) roots.emplace_back(root);
        for (auto& ref : roots)
            if (GameObject* root = ref.Get()) engine_.DestroyNow(*root);
    }
    active_ = nullptr;
}

}  // namespace engine
