/*
 * Tells gravity-gun mode from blocks mode, using the stored preference offline and the room's
 * properties otherwise.
 */
#include "game/items/build_mode.h"

#include <climits>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/prefs/prefs.h"

namespace game {
namespace {

engine::Network* CurrentNetwork() {
    engine::Engine* e = engine::Engine::Current();
    return e ? engine::Network::Of(*e) : nullptr;
}

}  // namespace

bool BuildMode::IsOffline() {
    engine::Network* n = CurrentNetwork();
    // False guarantees that a network exists, which is why IsGravityGunMode may then use
    // CurrentNetwork() without a null test.
    return !n || n->OfflineMode() || !n->InRoom();
}

bool BuildMode::IsGravityGunMode() {
    if (IsOffline()) {
        const engine::Prefs& prefs = engine::Prefs::Current();
        // INT_MIN serves as the "no int found" mark; HasKey then separates an absent key, which is
        // normal and logs nothing, from a value of another type.
        const int texture = prefs.GetInt("MapTexture", INT_MIN);
        if (texture == INT_MIN) {
            if (prefs.HasKey("MapTexture")) engine::Log::Warning("BuildMode: stored \"MapTexture\" is not an int; blocks mode");
            return false;
        }
        return texture == kGravityGunMapTexture;
    }
    // Whoever created the room wrote "BuildMode": it may be absent or of another type.
    const net::ValueMap& table = CurrentNetwork()->RoomProperties();
    auto it = table.find("BuildMode");
    // The type is checked before the value is read, so a room property of another type ends in
    // blocks mode.
    if (it == table.end() || it->second.type() != net::ValueType::Int32) {
        engine::Log::Warning("BuildMode: the room's \"BuildMode\" is missing or not an int; blocks mode");
        return false;
    }
    return it->second.AsInt32(0) == kGravityGunBuildMode;
}

}  // namespace game
