/*
 * Runs the room's opening and, in a PvP10x10 room, one match from countdown to the return to the
 * menu. The master decides the steps: it sets the timer when the last place fills, writes the
 * started flag, and sends StartMiniGame and FinishGame; the clients, the master included, act on
 * those calls as they arrive. Progress lives partly in shared room and player properties and
 * partly in local flags that keep a step from running twice. A start that comes before the local
 * spawn waits for RoomStart. Player-property changes rebuild the team lists and then drive the win
 * test.
 */
#include "game/pvp/mini_game_manager.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "game/chat/chat_manager.h"
#include "game/items/inventory.h"
#include "game/play_scene/game_manager.h"
#include "game/pvp/mini_game_rules.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/scene_management/scenes.h"

namespace game {

engine::SceneInstance<MiniGameManager> MiniGameManager::Instance;

using Kelmo::SceneManagement::SceneLoader;
using Kelmo::SceneManagement::Scenes;

namespace {
// Null when there is no network, in offline mode and outside a room, so one null check in a caller
// covers all three.
engine::Network* Online(engine::Engine& e) {
    engine::Network* n = engine::Network::Of(e);
    return n && !n->OfflineMode() && n->InRoom() ? n : nullptr;
}
}  // namespace

void MiniGameManager::Register() {
    static std::once_flag once;
    std::call_once(once, [] {
        // These names must match the strings given to RPC in StartTimer and UpdateMiniGameLogic; a
        // renamed one would no longer find its receiver.
        engine::RemoteCallRegistry::Register("StartMiniGame", &MiniGameManager::StartMiniGame);
        engine::RemoteCallRegistry::Register("FinishGame", &MiniGameManager::FinishGame);
    });
}

void MiniGameManager::Created() {
    Instance.Set(this);
    game_manager = engine::Ref<GameManager>(GetComponent<GameManager>());
    // Outside an online room the mode keeps its default, Creative_Free, and the PvP branches below
    // are skipped.
    if (Online(engine())) game_mode = RoomProperties::GetGameMode();
}

void MiniGameManager::Destroyed() { Instance.Clear(this); }

void MiniGameManager::Announce(const std::string& line) {
    if (ChatManager* chat = ChatManager::Instance.Get()) chat->PostMassage(line);
}

void MiniGameManager::Enabled() {
    engine::Network* n = engine::Network::Of(engine());
    if (!n) return;
    // Copied into both handlers, since this local ends with Enabled. The player count is read when
    // an event fires, not when the handler is added.
    const auto line = [this, n](const net::Player& p, bool joined) {
        Announce(pvp::JoinLine(p.nickname, joined, game_mode == RoomProperties::GameMode::PvP10x10,
                               static_cast<int>(n->PlayerList().size()), n->client().MaxPlayers()));
    };
    entered_ = n->PlayerEntered.Add([this, n, line](const net::Player& p) {
        line(p, true);
        // The timer is set by the arrival that fills the room: with 20 places, by the 20th player.
        // The master test keeps the other clients from setting it too, and the started flag keeps
        // a place refilled in mid-match from setting it again.
        if (game_mode == RoomProperties::GameMode::PvP10x10 && n->IsMasterClient() && !RoomProperties::GetGameStarted() &&
            static_cast<int>(n->PlayerList().size()) == n->client().MaxPlayers())
            RoomProperties::SetupTimerToStart(kCountdownSeconds);
    });
    left_ = n->PlayerLeft.Add([line](const net::Player& p) { line(p, false); });
    props_ = n->PlayerPropertiesChanged.Add([this](const net::Player&, const net::ValueMap&) {
        // The lists must be fresh before the win test below, which takes the team sizes and the
        // dead from them.
        if (game_mode == RoomProperties::GameMode::PvP10x10) UpdateTeams();
        UpdateMiniGameLogic();
    });
}

void MiniGameManager::Disabled() {
    engine::Network* n = engine::Network::Of(engine());
    if (!n) return;
    n->PlayerEntered.Remove(entered_);
    n->PlayerLeft.Remove(left_);
    n->PlayerPropertiesChanged.Remove(props_);
    entered_ = left_ = props_ = 0;
}

void MiniGameManager::FirstActive() { RoomStart(); }

void MiniGameManager::RoomStart() {
    // GameManager holds the room start's rules (spawn by mode, team choice, creator mark, slot 7,
    // slot 0); the mini-game only decides when it runs.
    if (Online(engine())) SetupCustomProperties();
    if (GameManager* hub = game_manager.Get()) hub->SpawnFirstPlayer();
    if (game_mode == RoomProperties::GameMode::PvP10x10) {
        SetupTeams();
        UpdateTeams();
    }
    // Set after the spawn and before the pending check: from here on StartMiniGame applies a start
    // at once instead of putting it off.
    room_started_ = true;
    // A buffered start that met this late joiner before its own spawn is applied now.
    if (start_pending_) {
        start_pending_ = false;
        ApplyStart();
    }
}

void MiniGameManager::Update() {
    engine::Network* n = Online(engine());
    // A duration of 0 means that no countdown has been set. The flag is raised before the routine
    // starts, so later frames do not start a second one.
    if (!n || star_timer_started || RoomProperties::GetDurationTime() == 0) return;
    star_timer_started = true;
    StartRoutine(StartTimer());
}

engine::Routine MiniGameManager::StartTimer() {
    for (;;) {
        // Fetched anew on each pass, because the room may have been left during the one-second
        // wait; the countdown then just ends.
        engine::Network* n = Online(engine());
        if (!n) co_return;
        const int left = pvp::SecondsLeft(RoomProperties::GetStartTime(), RoomProperties::GetDurationTime(), n->Time());
        Announce(pvp::CountdownLine(left));
        if (left > 0) {
            co_await engine::WaitSeconds(1);
            continue;
        }
        // The other clients stop here after announcing the last line, and wait for the master's
        // call to start them.
        if (n->IsMasterClient() && !RoomProperties::GetGameStarted()) {
            (void)n->client().SetRoomVisible(false);
            // Written before the call, so that every client has the flag when the start arrives.
            RoomProperties::SetGameStarted(true);
            if (auto* view = GetComponent<engine::NetworkView>()) view->RPC("StartMiniGame", net::Target::AllBuffered);
        }
        co_return;
    }
}

void MiniGameManager::StartTimerToStart() {
    engine::Network* n = Online(engine());
    if (n && n->IsMasterClient()) RoomProperties::SetupTimerToStart(20);
    star_timer_started = true;
    StartRoutine(StartTimer());
}

void MiniGameManager::StartMiniGame() {
    if (!room_started_) {
        start_pending_ = true;
        return;
    }
    ApplyStart();
}

void MiniGameManager::ApplyStart() {
    engine::Network* n = Online(engine());
    // The flag is the master's (the server takes it from nobody else).
    if (!n || n->IsMasterClient()) RoomProperties::SetGameStarted(true);
    if (game_mode != RoomProperties::GameMode::PvP10x10) return;
    const net::Player* me = n ? n->LocalPlayer() : nullptr;
    // Without a local player the team is none, which StartPoint sends to the blue points. An empty
    // point list makes the reference passed to Respawn empty.
    const Team team = me ? PlayerProperties::GetTeam(*me) : Team::none;
    GameManager* hub = game_manager.Get();
    if (!hub) return;
    hub->Respawn(0, engine::Ref<engine::GameObject>(StartPoint(team)), team);
    if (Inventory* inventory = Inventory::Instance.Get()) {
        inventory->AddItem(kSwordId);
        inventory->AddWeapon(kRevolverId, kRevolverAmmo);
        inventory->AddItemAmount(kCarItemId, kCarItemAmount);
    }
}

engine::GameObject* MiniGameManager::StartPoint(Team team) {
    const auto& points = team == Team::red ? minigame_setup.spawns_point_red : minigame_setup.spawns_point_blue;
    if (points.empty()) return nullptr;
    return points[static_cast<std::size_t>(random_.Range(0, static_cast<int>(points.size())))].Get();
}

void MiniGameManager::FinishGame(int team) {
    // finish_sent_ is local to each client, so a new master could send a second finish; this flag
    // drops it, and the menu routine starts once.
    if (finish_received_) return;  // the first finish decides
    finish_received_ = true;
    // The number is the Team value that UpdateMiniGameLogic sent. One that is neither red nor blue
    // is announced as "none".
    Announce(pvp::WinLine(static_cast<Team>(team)));
    StartRoutine(BackToMenu());
}

engine::Routine MiniGameManager::BackToMenu() {
    co_await engine::WaitSeconds(kBackToMenuDelay);
    // The menu first: the left-room notice that follows finds the transition already under way.
    SceneLoader::SwitchToScene(Scenes::Menu, -1);
    if (engine::Network* n = engine::Network::Of(engine()); n && n->InRoom()) (void)n->LeaveRoom();
}

void MiniGameManager::SetupTeams() {
    PlayersPerTeam.clear();
    for (Team t : {Team::none, Team::red, Team::blue}) PlayersPerTeam[t] = {};
}

void MiniGameManager::UpdateTeams() {
    // Only the lists are emptied, and the team keys stay. Actor ids are stored instead of players,
    // so that the death flags are read fresh at each count.
    for (auto& [team, list] : PlayersPerTeam) list.clear();
    engine::Network* n = engine::Network::Of(engine());
    if (!n) return;
    for (const net::Player& p : n->PlayerList()) PlayersPerTeam[PlayerProperties::GetTeam(p)].push_back(p.actor);
}

int MiniGameManager::GetPlayersInTeam(Team team) const {
    auto it = PlayersPerTeam.find(team);
    return it == PlayersPerTeam.end() ? 0 : static_cast<int>(it->second.size());
}

int MiniGameManager::GetPlayerInTeamDeathBool(Team team, bool value) const {
    auto it = PlayersPerTeam.find(team);
    engine::Network* n = engine::Network::Of(const_cast<MiniGameManager*>(this)->engine());
    if (it == PlayersPerTeam.end() || !n) return 0;
    int count = 0;
    // An id that no longer finds a player is counted neither as dead nor as alive.
    for (net::ActorId actor : it->second)
        if (const net::Player* p = n->FindPlayer(actor); p && PlayerProperties::GetDeathBool(*p) == value) ++count;
    return count;
}

void MiniGameManager::SetupCustomProperties() {
    // RoomStart calls this before the hub's spawn; in the other order it would wipe a creator mark
    // set there.
    if (engine::Network* n = Online(engine()))
        if (const net::Player* me = n->LocalPlayer()) PlayerProperties::SetCreatorBool(*me, false);
}

void MiniGameManager::UpdateMiniGameLogic() {
    engine::Network* n = Online(engine());
    if (!n || !n->IsMasterClient() || finish_sent_ || !RoomProperties::GetGameStarted() ||
        game_mode != RoomProperties::GameMode::PvP10x10)
        return;
    // With three red players, all dead, and three blue ones, one dead, the winner is blue. While
    // both teams have someone alive there is no winner, and the next property change tests again.
    const auto winner = pvp::Winner(GetPlayersInTeam(Team::red), GetPlayerInTeamDeathBool(Team::red, true),
                                    GetPlayersInTeam(Team::blue), GetPlayerInTeamDeathBool(Team::blue, true));
    if (!winner) return;
    finish_sent_ = true;
    if (auto* view = GetComponent<engine::NetworkView>())
        view->RPC("FinishGame", net::Target::AllBuffered, static_cast<std::uint8_t>(*winner));
}

void MiniGameManager::OnPlayerDeath(math::Vec3 position, math::Vec3 rotation) {
    engine().Instantiate("Other/FreeCamera", position, math::Quat::Euler(rotation.x, rotation.y, rotation.z));
}

void MiniGameManager::OnPlayerDeathBeforeGameStated() {
    engine::Network* n = Online(engine());
    const net::Player* me = n ? n->LocalPlayer() : nullptr;
    const Team team = me ? PlayerProperties::GetTeam(*me) : Team::none;
    // Index 1 is red's waiting point; blue and players with no team share index 0.
    if (GameManager* hub = game_manager.Get())
        hub->Respawn(0, minigame_setup.spawns_point[team == Team::red ? 1 : 0], team);
}

}  // namespace game
