// Resources: content registered under resource paths ("Blocks/x1x2x", "Icons/Sword",
// "Sounds/NonLanguage/Click"). Templates (object builders) are one kind of resource; other
// modules register their own kinds (clips, sprites, materials) the same way.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class GameObject;

// A registered object builder. Instantiating it builds a fresh copy named name + "(Clone)".
struct Template {
    std::string path;  // "Objects/Barrel"
    std::string name;  // the last path segment, "Barrel"
    // Builds the hierarchy and returns its root; created objects stay dormant (no callbacks)
    // until the engine wakes the whole copy.
    std::function<GameObject*(Engine&)> build;
};

class Resources {
public:
    template <class T>
    void Register(const std::string& path, std::shared_ptr<T> resource) {
        RegisterRaw(path, typeid(T), std::move(resource));
    }
    // Builds resources on demand for paths that were not registered (generated content).
    template <class T>
    void AddLoader(std::function<std::shared_ptr<T>(std::string_view path)> loader) {
        loaders_[typeid(T)].push_back([loader = std::move(loader)](std::string_view p) -> std::shared_ptr<void> {
            return loader(p);
        });
    }
    // The resource of type T at path, or nullptr when there is none.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadRaw(path, typeid(T)));
    }
    // Every registered resource of type T directly or indirectly under folder, in path order.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder) const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& raw : LoadAllRaw(folder, typeid(T))) out.push_back(std::static_pointer_cast<T>(raw));
        return out;
    }
    bool Exists(std::string_view path) const;

    void RegisterTemplate(const std::string& path, std::function<GameObject*(Engine&)> build);
    std::shared_ptr<const Template> LoadTemplate(std::string_view path) { return Load<Template>(path); }

    static std::string NameOf(std::string_view path);  // last segment of a path

private:
    void RegisterRaw(const std::string& path, std::type_index type, std::shared_ptr<void> resource);
    std::shared_ptr<void> LoadRaw(std::string_view path, std::type_index type);
    std::vector<std::shared_ptr<void>> LoadAllRaw(std::string_view folder, std::type_index type) const;

    struct Entry {
        std::type_index type;
        std::shared_ptr<void> resource;
    };
    std::unordered_map<std::string, std::vector<Entry>> by_path_;
    std::unordered_map<std::type_index, std::vector<std::function<std::shared_ptr<void>(std::string_view)>>> loaders_;
};

}  // namespace engine
