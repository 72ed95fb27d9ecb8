/*
 * Answers the sky's questions from the engine's Network and the room properties, asking afresh on
 * each call and caching nothing.
 */
#include "game/sky/sky_room.h"

#include "engine/core/engine.h"
#include "engine/network/network.h"
#include "game/play_scene/room_properties.h"

namespace game {

double NetworkSkyRoom::NetworkTime() {
    engine::Network* n = engine::Network::Of(engine_);
    // Without a Network the engine's own clock stands in, so the caller still gets a time.
    return n ? n->Time() : engine_.clock().Now();
}

bool NetworkSkyRoom::Online() {
    engine::Network* n = engine::Network::Of(engine_);
    return n && !n->OfflineMode() && n->InRoom();
}

bool NetworkSkyRoom::IsMasterClient() {
    engine::Network* n = engine::Network::Of(engine_);
    return n && n->IsMasterClient();
}

bool NetworkSkyRoom::IsPvPRoom() {
    // Outside an online room the answer is false before the room properties are read.
    if (!Online()) return false;
    engine::Engine::Scope scope(engine_);
    return RoomProperties::GetGameMode() == RoomProperties::GameMode::PvP10x10;
}

std::optional<float> NetworkSkyRoom::StartTime() {
    engine::Engine::Scope scope(engine_);
    return RoomProperties::FindStartTime();
}

void NetworkSkyRoom::SetStartTime(float value) {
    engine::Engine::Scope scope(engine_);
    RoomProperties::SetStartTime(value);
}

}  // namespace game
