/*
 * Decides who may be kicked and who wears the crown, and runs the visible list and the kick and
 * master hand-over calls by those rules. The rules are plain functions over a PlayerListRoom,
 * which CurrentPlayerListRoom builds afresh for each entry's Setup and again on the master when a
 * kick arrives. An entry's button goes through RightPanel::Kick, which either runs KickPlayer
 * directly or sends it to the master as a remote call. RegisterPlayerListCalls binds the names of
 * the remote calls to the methods that carry them out.
 */
#include "game/hud/player_list.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/hud/gui_manager.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/propierties_keys.h"
#include "game/play_scene/room_properties.h"

namespace game {

engine::SceneInstance<RightPanel> RightPanel::Instance;

// ---- the rules -------------------------------------------------------------------------------

const net::Player* PlayerListRoom::Find(net::ActorId actor) const {
    // The result points into `players`, so it holds only while that vector is alive and unchanged.
    for (const net::Player& p : players)
        if (p.actor == actor) return &p;
    return nullptr;
}

bool PlayerListRoom::IsCreator(net::ActorId actor) const {
    const net::Player* p = Find(actor);
    // An actor who is not in the room counts as a non-creator.
    return p && PlayerProperties::GetCreatorBool(*p);
}

bool PlayerListRoom::AnyCreator() const {
    return std::any_of(players.begin(), players.end(),
                       [](const net::Player& p) { return PlayerProperties::GetCreatorBool(p); });
}

bool KickRight(const PlayerListRoom& room, net::ActorId kicker, net::ActorId target) {
    // Both have to be in the room: further down, an unknown target would pass as a non-creator and
    // could be kicked by a creator.
    if (room.pvp || !room.Find(kicker) || !room.Find(target)) return false;
    if (room.IsCreator(kicker) && !room.IsCreator(target)) return true;
    // Example with players 1, 2 and 3 and master 1: with no creator, 1 may kick 2 and 3 but not
    // itself. Once 3 is a creator, 1 loses the right and 3 may kick both 1 and 2, the master
    // included.
    return kicker == room.master && !room.AnyCreator() && target != room.master;
}

bool ShowsCrown(const PlayerListRoom& room, net::ActorId player) {
    // Several creators each get a crown; the master's crown is only the fallback when there is
    // none.
    return room.IsCreator(player) || (player == room.master && !room.AnyCreator());
}

PlayerListRoom CurrentPlayerListRoom(engine::Engine& engine) {
    PlayerListRoom room;
    engine::Network* network = engine::Network::Of(engine);
    // Outside a room the player list stays empty, so KickRight refuses every pair.
    if (!network || !network->InRoom()) return room;
    room.players = network->PlayerList();
    if (const net::Player* master = network->MasterClient()) room.master = master->actor;
    const auto& properties = network->RoomProperties();
    auto mode = properties.find(PropiertiesKeys::GameMode);
    // A room without the mode property counts as not PvP, which leaves kicking allowed.
    room.pvp = mode != properties.end() &&
               mode->second.AsInt32(0) == RoomProperties::GameModeToInt(RoomProperties::GameMode::PvP10x10);
    return room;
}

// ---- RightPanel ------------------------------------------------------------------------------

void RightPanel::Created() { Instance.Set(this); }

void RightPanel::Destroyed() { Instance.Clear(this); }

void RightPanel::UpdatePlayerList() {
    // Old entries go before the checks below, so a missing template or root leaves an empty list,
    // not a stale one. An entry may already have destroyed itself in PlayerListButton::Kick
    // without leaving this vector, hence the test.
    for (const auto& entry : player_list_buttons)
        if (entry) engine().Destroy(entry.Get());
    player_list_buttons.clear();
    engine::Network* network = engine::Network::Of(engine());
    if (!player_button) return;
    engine::GameObject* root = root_list.Get();
    if (!root)
        if (GuiManager* gui = GuiManager::Instance.Get()) root = gui->players_list_setup.root_list.Get();
    if (!root) return;
    std::vector<net::Player> players = network ? network->PlayerList() : std::vector<net::Player>{};
    if (players.empty() && !(network && network->InRoom())) {
        // Offline the list holds the one player there is, under the menu's name.
        net::Player self;
        // The name is tried in order: the network's, the stored preference, then a fixed word, so
        // the entry is not blank.
        if (network) self.nickname = network->NickName();
        if (self.nickname.empty()) self.nickname = engine().prefs().GetString(kStoredNicknameKey, "");
        if (self.nickname.empty()) self.nickname = "Player";
        players.push_back(self);
    }
    for (const net::Player& player : players) {
        engine::GameObject* entry = engine().Instantiate(*player_button, &root->transform());
        if (!entry) continue;
        // Set after the entry is placed under the root, so the template's own scale and position
        // do not carry over.
        entry->transform().SetLocalScale({1, 1, 1});
        entry->transform().SetLocalPosition({0, 0, 0});
        player_list_buttons.emplace_back(entry);
        if (auto* button = entry->GetComponent<PlayerListButton>()) button->Setup(player.nickname, player, this);
    }
}

void RightPanel::Kick(const net::Player& player) {
    engine::Network* network = engine::Network::Of(engine());
    // Only a non-master in a room has to ask; it returns even when there is no view to send
    // through.
    if (network && network->InRoom() && !network->IsMasterClient()) {
        if (auto* view = GetComponent<engine::NetworkView>())
            view->RPC("KickPlayer", net::Target::MasterClient, static_cast<int>(player.actor));
        return;
    }
    KickPlayer(player.actor, {});
}

void RightPanel::KickPlayer(int id, const engine::RemoteCallInfo& info) {
    engine::Network* network = engine::Network::Of(engine());
    // The role may have moved while the request travelled, so a client that is no longer master
    // drops it.
    if (!network || !network->InRoom() || !network->IsMasterClient()) return;
    const net::Player* local = network->LocalPlayer();
    // Sender 0 marks a local call and stands for the local player. For a remote call the rule must
    // judge the player who asked, not the master running this code.
    const net::ActorId kicker = info.sender != 0 ? info.sender : (local ? local->actor : 0);
    const PlayerListRoom room = CurrentPlayerListRoom(engine());
    if (!KickRight(room, kicker, static_cast<net::ActorId>(id))) {
        engine::Log::Info("RightPanel: kick of " + std::to_string(id) + " asked by " + std::to_string(kicker) +
                          " refused: no kick right");
        return;
    }
    for (const net::Player& p : room.players)
        if (p.actor == static_cast<net::ActorId>(id))
            if (auto status = network->client().CloseConnection(p.actor); !status)
                engine::Log::Warning("RightPanel: kick of " + std::to_string(id) + " failed: " + status.error().message);
}

void RightPanel::ChangeGlavnuy(std::string player_name, const engine::RemoteCallInfo& info) {
    engine::Network* network = engine::Network::Of(engine());
    if (!network || !network->InRoom()) return;
    const net::Player* master = network->MasterClient();
    const net::Player* local = network->LocalPlayer();
    if (!master || !local) return;
    // As in KickPlayer, sender 0 means the local player, so a local call passes the next check
    // only on the master.
    const net::ActorId sender = info.sender != 0 ? info.sender : local->actor;
    if (sender != master->actor) return;
    // The service lets only the master hand the role on, so the master's own copy of its call
    // does it; the named player has nothing to ask for.
    if (!network->IsMasterClient()) return;
    for (const net::Player& p : network->PlayerList()) {
        // The first other player with this nickname in list order gets the role. Skipping the
        // local player keeps a master who shares the name from handing the role to itself.
        if (p.nickname != player_name || p.actor == local->actor) continue;
        if (auto status = network->client().SetMasterClient(p.actor); !status)
            engine::Log::Warning("RightPanel: handing the master role to " + player_name + " failed: " +
                                 status.error().message);
        return;
    }
}

// ---- PlayerListButton ------------------------------------------------------------------------

void PlayerListButton::Setup(const std::string& name, const net::Player& ph_player, RightPanel* p) {
    cur_name = name;
    if (player_name) player_name->SetText(name);
    player_list = engine::Ref<RightPanel>(p);
    // A copy, because UpdatePlayerList passes an element of a local vector and Kick needs the
    // player long after that is gone.
    room_player = ph_player;
    creator = PlayerProperties::GetCreatorBool(ph_player);

    const PlayerListRoom room = CurrentPlayerListRoom(engine());
    engine::Network* network = engine::Network::Of(engine());
    const net::Player* local = network ? network->LocalPlayer() : nullptr;
    // Judged when the entry is set up; a later change of master or creator shows only after the
    // list is rebuilt.
    const bool kick = local && KickRight(room, local->actor, ph_player.actor);
    if (kick_button) kick_button->SetActive(kick);
    if (crown_icon) crown_icon->SetActive(ShowsCrown(room, ph_player.actor));
}

void PlayerListButton::Kick() {
    if (RightPanel* panel = player_list.Get()) panel->Kick(room_player);
    // The entry goes without waiting for the master's decision; if the kick is refused, the next
    // UpdatePlayerList shows the player again.
    engine().Destroy(&gameObject());
}

void RegisterPlayerListCalls() {
    // A function-local static is initialised once, so repeated calls do not register the names
    // twice.
    static const bool registered = [] {
        engine::RemoteCallRegistry::Register("KickPlayer", &RightPanel::KickPlayer);
        engine::RemoteCallRegistry::Register("ChangeGlavnuy", &RightPanel::ChangeGlavnuy);
        return true;
    }();
    (void)registered;
}

}  // namespace game
