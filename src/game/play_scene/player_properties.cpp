/*
 * Gives the typed player accessors one write path and one read path. Every setter wraps its value
 * and goes through SetOwn, which looks up the current engine's network on each call and sends a
 * table with a single entry. Every getter goes through Find, which looks only in the Player it is
 * handed and so needs neither a network nor a room. A failed write ends in a log warning, and the
 * caller gets no result to check.
 */
#include "game/play_scene/player_properties.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "game/play_scene/propierties_keys.h"

namespace game {
namespace {

using Keys = PropiertiesKeys;

void SetOwn(const net::Player& player, const char* key, net::Value value) {
    engine::Engine* e = engine::Engine::Current();
    engine::Network* network = e ? engine::Network::Of(*e) : nullptr;
    if (!network || !network->InRoom()) {
        engine::Log::Warning(std::string("PlayerProperties: not in a room, \"") + key + "\" not set");
        return;
    }
    // Players are compared by actor number, not by address, so a copy of the local player's record
    // passes too.
    const net::Player* local = network->LocalPlayer();
    if (!local || local->actor != player.actor) {
        engine::Log::Warning(std::string("PlayerProperties: \"") + key + "\" of player " + std::to_string(player.actor) +
                             " can only be set by that player");
        return;
    }
    auto status = network->SetLocalPlayerProperties({{key, std::move(value)}});
    if (!status) engine::Log::Warning(std::string("PlayerProperties: \"") + key + "\" not set: " + status.error().message);
}

// The pointer aims into the player's own table, so it must be used before that entry is erased.
const net::Value* Find(const net::Player& player, const char* key) {
    auto it = player.properties.find(key);
    return it == player.properties.end() ? nullptr : &it->second;
}

}  // namespace

void PlayerProperties::SetTeam(const net::Player& player, Team team) {
    SetOwn(player, Keys::Team, net::Value::Byte(static_cast<std::uint8_t>(team)));
}

PlayerProperties::Team PlayerProperties::GetTeam(const net::Player& player) {
    const net::Value* v = Find(player, Keys::Team);
    if (!v) return Team::none;
    const std::uint8_t b = v->AsByte(0);
    // A byte beyond the last enumerator, such as 3, reads as none, so callers meet only the three
    // named teams.
    return b <= 2 ? static_cast<Team>(b) : Team::none;
}

void PlayerProperties::SetDeathBool(const net::Player& player, bool death) { SetOwn(player, Keys::Death, death); }
bool PlayerProperties::GetDeathBool(const net::Player& player) {
    const net::Value* v = Find(player, Keys::Death);
    return v ? v->AsBool() : false;
}

void PlayerProperties::SetCreatorBool(const net::Player& player, bool value) { SetOwn(player, Keys::IsCreator, value); }
bool PlayerProperties::GetCreatorBool(const net::Player& player) {
    const net::Value* v = Find(player, Keys::IsCreator);
    return v ? v->AsBool() : false;
}

}  // namespace game
