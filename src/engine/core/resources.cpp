/*
 * Keeps resources in a map from path to entries, one per type, and finds them by exact path and
 * exact type. A load looks at registered entries first, then asks the loaders for that type and
 * registers what they make. Templates go through the same store.
 */
#include "engine/core/resources.h"

#include <algorithm>

namespace engine {

std::string Resources::NameOf(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void Resources::RegisterRaw(const std::string& path, std::type_index type, std::shared_ptr<void> resource) {
    auto& entries = by_path_[path];
    for (auto& e : entries) {
        if (e.type == type) {
            // Replaces only the store's pointer; code that still holds the old resource keeps it
            // alive.
            e.resource = std::move(resource);
            return;
        }
    }
    entries.push_back({type, std::move(resource)});
}

std::shared_ptr<void> Resources::LoadRaw(std::string_view path, std::type_index type) {
    auto it = by_path_.find(std::string(path));
    if (it != by_path_.end()) {
        for (auto& e : it->second)
            if (e.type == type) return e.resource;
    }
    auto lit = loaders_.find(type);
    if (lit != loaders_.end()) {
        for (auto& loader : lit->second) {
            if (auto made = loader(path)) {
                // Stored so that the next load returns this same object; a path no loader can
                // build is tried again each time.
                RegisterRaw(std::string(path), type, made);
                return made;
            }
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<void>> Resources::LoadAllRaw(std::string_view folder, std::type_index type) const {
    std::string prefix(folder);
    // The slash keeps a folder from matching longer names: "Icons" becomes "Icons/", which takes
    // "Icons/Sword" but not "IconsOld/Sword". An empty folder matches every path.
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    std::vector<std::pair<std::string, std::shared_ptr<void>>> found;
    for (const auto& [path, entries] : by_path_) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        for (const auto& e : entries)
            if (e.type == type) found.emplace_back(path, e.resource);
    }
    // The map has no fixed order, so path order has to be made here.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::shared_ptr<void>> out;
    out.reserve(found.size());
    for (auto& f : found) out.push_back(std::move(f.second));
    return out;
}

bool Resources::Exists(std::string_view path) const { return by_path_.count(std::string(path)) != 0; }

void Resources::RegisterTemplate(const std::string& path, std::function<GameObject*(Engine&)> build) {
    Register<Template>(path, std::make_shared<Template>(Template{path, NameOf(path), std::move(build)}));
}

}  // namespace engine
