// SceneManager: scenes registered by name with a build index, loaded by name. Loading a scene
// replaces the open ones (persistent objects survive) or adds to them; loads requested during a
// frame happen at its end, after end-of-frame routines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;

enum class LoadSceneMode { Single, Additive };

// A scene load in progress: progress 0..1 (held at 0.9 while activation is held back), done
// notice. Routines wait for it with co_await WaitDone(op).
class SceneLoad {
public:
    float progress() const { return progress_; }
    bool IsDone() const { return done_; }
    bool failed() const { return failed_; }  // the scene does not exist
    const std::string& sceneName() const { return name_; }
    // While false the load stops at 0.9 and the old scene stays.
    bool allowSceneActivation = true;
    // Runs once when the load is done (also when it failed).
    std::function<void(SceneLoad&)> completed;

private:
    friend class SceneManager;
    std::string name_;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&, Scene&)>;

    // Out of line: they destroy the loaded scenes, which needs Scene complete.
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Registers a scene builder; the build index is the registration order unless given.
    void Register(const std::string& name, Builder builder, int build_index = -1);
    bool Exists(std::string_view name) const;
    int BuildIndexOf(std::string_view name) const;  // -1 when unknown
    std::string NameOfBuildIndex(int index) const;  // empty when unknown
    int sceneCountInBuildSettings() const { return static_cast<int>(registry_.size()); }

    // Queues a load for the end of this frame. An unknown name is logged and the returned
    // operation completes as failed; the open scene stays.
    std::shared_ptr<SceneLoad> LoadAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    void Load(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single) { LoadAsync(name, mode); }
    // Loads at once (start-up, tests): the new scene's objects are created before it returns.
    bool LoadNow(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Queues the unload of a loaded scene by name for the end of this frame.
    void Unload(std::string_view name);
    // An empty scene, added to the loaded ones.
    Scene& CreateScene(const std::string& name);

    Scene* ActiveScene() const;
    bool SetActiveScene(Scene& scene);
    std::string ActiveSceneName() const;
    Scene* GetLoadedScene(std::string_view name) const;
    std::vector<Scene*> LoadedScenes() const;  // not counting the persistent scene
    Scene& PersistentScene() const;

    // Called by the engine at the end of each frame.
    void ProcessPending();
    // Called at shutdown: every scene, persistent one included, is unloaded.
    void UnloadAll();

private:
    struct Entry {
        std::string name;
        int build_index;
        Builder builder;
    };
    const Entry* Find(std::string_view name) const;
    void Perform(SceneLoad& op);
    void UnloadScene(Scene& scene);

    Engine& engine_;
    std::vector<Entry> registry_;
    std::vector<std::unique_ptr<Scene>> loaded_;  // [0] is the persistent scene
    Scene* active_ = nullptr;
    std::vector<std::shared_ptr<SceneLoad>> pending_;
    std::vector<std::string> pending_unloads_;
    bool processing_ = false;
};

}  // namespace engine
