// GameObject: a named node of the scene with a tag, a layer, an active flag, a Transform and
// components. Objects are created and destroyed through the Engine; code holds Ref<GameObject>.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Engine;
class Scene;

class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; out-of-range values are refused with a warning

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Engine& engine() const { return *engine_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return active_self_; }
    bool activeInHierarchy() const;
    // Runs Enabled/Disabled (and a first Created) on every component whose effective state
    // changes, children included.
    void SetActive(bool active);

    // Adds a component. Its Created and Enabled run at once when the object is live and active
    // (objects still being built by a template or scene builder get them when the build ends).
    // Required components (T::Requires) are added first; a type limited to one per object
    // returns nullptr with a warning when one is already there.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object, then its parents up to the root.
    template <class T>
    T* GetComponentInParent(bool include_inactive = false) const;
    // This object, then its descendants depth first in hierarchy order.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Survives scene loads (moved to the engine's persistent scene). Roots only.
    void DontDestroyOnLoad();
    bool IsDestroyRequested() const { return destroy_requested_; }

private:
    friend class Engine;
    friend class Component;
    friend class SceneManager;
    friend class Scene;

    Component* AttachComponent(std::unique_ptr<Component> component, int execution_order, bool disallow_multiple,
                               const std::type_info& type);
    template <class T>
    void AddRequired(ComponentList<>) {}
    template <class T, class First, class... Rest>
    void AddRequired(ComponentList<First, Rest...>) {
        if (!GetComponent<First>()) AddComponent<First>();
        AddRequired<T>(ComponentList<Rest...>{});
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool include_inactive, bool first_only) const;

    Engine* engine_;
    Scene* scene_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool born_ = false;  // false while a template or scene builder is still constructing it
    bool destroy_requested_ = false;
    bool destroying_ = false;
    std::size_t scene_slot_ = 0;  // index in the scene's object list
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ------------------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    AddRequired<T>(typename T::Requires{});
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(
        AttachComponent(std::move(component), T::kExecutionOrder, T::kDisallowMultiple, typeid(T)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsDestroyRequested()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->IsDestroyRequested()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool include_inactive) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!include_inactive && !go.activeInHierarchy()) continue;
        if (T* found = go.GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool include_inactive, bool first_only) const {
    if (!include_inactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (c->IsDestroyRequested()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (first_only) return;
        }
    }
    for (Transform* child : transform_.children()) {
        child->gameObject().CollectInChildren(out, include_inactive, first_only);
        if (first_only && !out.empty()) return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
    std::vector<T*> out;
    CollectInChildren(out, include_inactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
    std::vector<T*> out;
    CollectInChildren(out, include_inactive, false);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return game_object_->GetComponent<T>();
}

}  // namespace engine
