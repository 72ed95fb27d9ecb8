// The in-game player list: RightPanel lists the room's players as PlayerListButton entries, with
// a crown for the room's creator and kick buttons for those the local player may kick.
//
// Who may kick whom (KickRight) and who wears the crown (ShowsCrown):
//  - no kicking at all in the PvP mini-game;
//  - a creator ("IsCreator") may kick any non-creator;
//  - while nobody in the room is a creator, the master client wears the crown and may kick
//    everybody else.
// Kicks are carried out by the master client only. A kick asked for by another player travels as
// "KickPlayer" (actor number) to the master, which checks the rule again with the sender the
// server stamped on the call before it closes the target's connection. "ChangeGlavnuy"
// (nickname) makes the named player the master and is obeyed only when the current master sent
// it; since the service lets only the master hand the role on, the master's own copy of the call
// (sent to all) carries it out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/resources.h"
#include "engine/core/scene_instance.h"
#include "engine/network/remote_call_registry.h"
#include "net/client_types.h"

namespace engine::ui {
class Text;
}

namespace game {

// What the kick and crown rules look at: the room's players with their properties, the master,
// and whether the PvP mini-game runs.
struct PlayerListRoom {
    std::vector<net::Player> players;
    net::ActorId master = 0;
    bool pvp = false;

    const net::Player* Find(net::ActorId actor) const;
    bool AnyCreator() const;
    bool IsCreator(net::ActorId actor) const;
};

// Whether `kicker` may kick `target` in `room` (see the header comment).
bool KickRight(const PlayerListRoom& room, net::ActorId kicker, net::ActorId target);
// Whether `player`'s entry shows the crown.
bool ShowsCrown(const PlayerListRoom& room, net::ActorId player);
// The room as this client sees it now (empty when it is in no room).
PlayerListRoom CurrentPlayerListRoom(engine::Engine& engine);

class PlayerListButton;

class RightPanel final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;
    // The panel's network view id: the same scene object in every room.
    static constexpr net::ObjectId kViewId = 3;
    // The stored preference the menu keeps the player's name in; offline, the list shows it.
    static constexpr const char* kStoredNicknameKey = "Nickname";
    static engine::SceneInstance<RightPanel> Instance;

    std::vector<engine::Ref<engine::GameObject>> player_list_buttons;
    std::shared_ptr<const engine::Template> player_button;  // template of an entry
    engine::Ref<engine::GameObject> root_list;              // where entries go; the HUD's list when empty

    // Rebuilds the entries from the room's players, in the service's order.
    void UpdatePlayerList();
    // Kicks `player`: at once on the master client, otherwise asked of the master.
    void Kick(const net::Player& player);
    // Remote-call target "KickPlayer" (see the header comment); a local call acts for the local player.
    void KickPlayer(int id, const engine::RemoteCallInfo& info);
    // Remote-call target "ChangeGlavnuy".
    void ChangeGlavnuy(std::string player_name, const engine::RemoteCallInfo& info);

protected:
    void Created() override;
    void Destroyed() override;
};

class PlayerListButton final : public engine::Component {
public:
    engine::Ref<engine::ui::Text> player_name;
    engine::Ref<engine::GameObject> kick_button;  // hidden by default
    engine::Ref<engine::GameObject> crown_icon;   // hidden by default
    engine::Ref<RightPanel> player_list;
    net::Player room_player;
    std::string cur_name;
    bool creator = false;

    // Shows `name` and the crown and kick button by the rules, for the room as it is now.
    void Setup(const std::string& name, const net::Player& ph_player, RightPanel* p);
    // The kick button's action: kick this entry's player and remove the entry.
    void Kick();
};

// Registers "KickPlayer" and "ChangeGlavnuy"; once per process.
void RegisterPlayerListCalls();

}  // namespace game
