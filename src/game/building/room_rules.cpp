/*
 * Answers questions about room mode, identity and ownership from the engine's Network and an
 * object's view, and carries out the destroy and the warning that building code needs. No answer
 * is cached, so each call reflects the network state at that moment. A missing network or view
 * resolves to the local or empty answer, which lets the same callers work offline.
 */
#include "game/building/room_rules.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/propierties_keys.h"

namespace game {

RoomMode CurrentRoomMode(engine::Engine& engine) {
    engine::Network* n = engine::Network::Of(engine);
    if (!n || n->OfflineMode() || !n->InRoom()) return RoomMode::Offline;
    const net::ValueMap& props = n->RoomProperties();
    auto it = props.find(PropiertiesKeys::GameMode);
    // A missing GameMode counts as 0, and values other than 1 and 2 fall through to Free.
    const int mode = it == props.end() ? 0 : it->second.AsInt32(0);
    if (mode == 1) return RoomMode::Private;
    if (mode == 2) return RoomMode::PvP;
    return RoomMode::Free;
}

net::ActorId LocalActor(engine::Engine& engine) {
    engine::Network* n = engine::Network::Of(engine);
    if (!n || !n->InRoom()) return 0;
    const net::Player* p = n->LocalPlayer();
    return p ? p->actor : 0;
}

bool OwnsObject(const engine::NetworkView* view) { return !view || view->IsMine(); }

bool FromLocalClient(engine::Engine& engine, const engine::RemoteCallInfo& info) {
    // Outside a room LocalActor also returns 0, so there only sender 0 passes.
    return info.sender == 0 || info.sender == LocalActor(engine);
}

bool SentByController(engine::Engine& engine, const engine::NetworkView* view, const engine::RemoteCallInfo& info) {
    if (info.sender == 0 || !view) return true;
    engine::Network* n = engine::Network::Of(engine);
    if (!n || !n->InRoom()) return true;
    const net::ActorId owner = view->OwnerActor();
    // Owner 0 hands control to the master: with owner 0 and master 3 only sender 3 passes, while
    // with owner 5 only sender 5 does, even if the master is 3.
    const net::ActorId controller = owner != 0 ? owner : n->client().MasterActor();
    return info.sender == controller;
}

void DestroyEverywhere(engine::GameObject& object) {
    if (engine::Network* n = engine::Network::Of(object.engine())) {
        n->Destroy(&object);
        return;
    }
    object.engine().Destroy(&object);
}

std::string OwnerNickname(engine::Engine& engine, const engine::NetworkView* view) {
    engine::Network* n = engine::Network::Of(engine);
    if (!n || !view) return {};
    // An owner that is not among the known players yields null here, hence the empty name.
    const net::Player* p = n->FindPlayer(view->OwnerActor());
    return p ? p->nickname : std::string();
}

void WarnNotYourObject(engine::Engine& engine, const std::string& owner) {
    if (IChatManager* chat = FindChatManager(engine)) {
        chat->PostMassagePrivatProp(owner);
        return;
    }
    engine::Log::Warning("Not your object ! (owner " + (owner.empty() ? std::string("unknown") : owner) + ")");
}

}  // namespace game
