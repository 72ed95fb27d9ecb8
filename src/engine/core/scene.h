// Scene: a loaded set of root objects (with their children). The engine keeps one active scene,
// any additively loaded ones, and a persistent scene for objects that survive loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class Scene {
public:
    // Out of line, with the destructor: they destroy the objects, which need GameObject complete.
    Scene(Engine& engine, std::string name, int build_index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return build_index_; }  // -1 for scenes not in the registry
    bool isLoaded() const { return loaded_; }
    // True while the scene's objects are being destroyed by its unload (Destroyed callbacks can
    // tell a scene closing from a destroy of their own object).
    bool isUnloading() const { return unloading_; }
    Engine& engine() const { return *engine_; }

    // Roots in sibling order.
    const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::size_t ObjectCount() const { return objects_.size(); }

private:
    friend class Engine;
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;

    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);
    int RootIndex(const GameObject* go) const;

    Engine* engine_;
    std::string name_;
    int build_index_;
    bool loaded_ = true;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;  // every object of the scene, any depth
    std::vector<GameObject*> roots_;
};

}  // namespace engine
