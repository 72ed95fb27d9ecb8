// UtilityHooks: what the utilities ask of the framework above them, one set per engine (an
// engine::Engine::Service slot). The framework's runtime installs them on its engine when it is
// made (services/kelmo_runtime.cpp); utility itself stays below services. With no current engine,
// or before they are installed, every answer is the default written beside it, which is also what
// a fresh settings record says.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace Kelmo::Utility {

struct UtilityHooks {
    // The fields of the settings record that PathInfo reads.
    struct Storage {
        std::vector<std::string> localized_local_storage;  // default: no local languages
        std::string global_bundle_storage_path;            // default: none
        std::string global_assets_version_folder;          // default: no version folder
    };

    // The storage fields of the running framework's settings record.
    std::function<Storage()> storage;
    // Has the stored preferences written at the next frame (default: nothing is written).
    std::function<void()> save_prefs;

    // The hooks of `engine`, to install them.
    static UtilityHooks& Of(engine::Engine& engine);
    // Through the current engine's hooks, or the defaults.
    static Storage CurrentStorage();
    static void RequestPrefsSave();
};

}  // namespace Kelmo::Utility
