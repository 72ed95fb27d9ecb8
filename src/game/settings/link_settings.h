// LinkSettings: where the menu's link buttons lead. The addresses are stored preferences (keys
// below, in prefs.json), so that an install points them at its own pages. A missing or blank
// address hides its button: a button that opens nothing is worse than none.
#pragma once

#include <string>

namespace engine {
class Prefs;
}

namespace game {

class LinkSettings {
public:
    static constexpr const char* kDeveloperKey = "DeveloperUrl";
    static constexpr const char* kStoreKey = "StoreUrl";
    static constexpr const char* kCommunityKey = "CommunityUrl";

    // The stored address under `key`, without surrounding spaces; empty when none is stored.
    static std::string Address(const engine::Prefs& prefs, const char* key);
};

}  // namespace game
