/*
 * Keeps a scene's two lists in step with what callers ask: objects_ owns the objects, while roots_
 * holds plain pointers in sibling order. Neither pair of methods updates the other's list.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(&engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() = default;

void Scene::AddRoot(GameObject* go, int index) {
    if (index < 0 || index > rootCount()) {
        roots_.push_back(go);
    } else {
        roots_.insert(roots_.begin() + index, go);
    }
}

void Scene::RemoveRoot(GameObject* go) {
    // Searched from the back: unloading removes the last root first, which keeps it linear.
    auto it = std::find(roots_.rbegin(), roots_.rend(), go);
    // base() of a reverse iterator lies one past its element, so stepping on first gives the
    // forward position of the match itself.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

int Scene::RootIndex(const GameObject* go) const {
    auto it = std::find(roots_.begin(), roots_.end(), go);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

}  // namespace engine

namespace engine {

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    go->scene_slot_ = objects_.size();
    objects_.push_back(std::move(go));
}

// Fills the gap with the last object: releasing A from A, B, C leaves C, B, with C's slot
// rewritten to 0. Hence objects_ has no lasting order. Returns null if go isn't held here.
std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    const std::size_t slot = go->scene_slot_;
    if (slot >= objects_.size() || objects_[slot].get() != go) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[slot]);
    if (slot + 1 != objects_.size()) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->scene_slot_ = slot;
    }
    objects_.pop_back();
    out->scene_ = nullptr;
    return out;
}

}  // namespace engine
