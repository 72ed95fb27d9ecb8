// MiniGameManager: on the play scene's hub. It makes the local player's first spawn by the room's
// mode (through GameManager), announces arrivals and departures, and in a PvP10x10 room runs the
// match: a countdown once the room is full, the start at each team's points with the kit, and
// the end when one team is all dead, after which everybody returns to the menu.
#pragma once

#include <map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"
#include "engine/network/remote_call_registry.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/player_properties.h"
#include "game/play_scene/room_properties.h"
#include "math/random.h"

namespace game {

class GameManager;

struct MinigameSetup {
    engine::Ref<engine::GameObject> spawns_point[2];  // waiting points: 0 blue, 1 red
    std::vector<engine::Ref<engine::GameObject>> spawns_point_red;
    std::vector<engine::Ref<engine::GameObject>> spawns_point_blue;
    int players_for_start = 0;
};

class MiniGameManager final : public IMiniGameManager {
public:
    using Team = PlayerProperties::Team;
    static constexpr bool kDisallowMultiple = true;
    static engine::SceneInstance<MiniGameManager> Instance;
    static constexpr float kBackToMenuDelay = 15;
    static constexpr int kCountdownSeconds = 10;
    // The kit of a match start.
    static constexpr int kSwordId = 101, kRevolverId = 104, kRevolverAmmo = 6, kCarItemId = 400, kCarItemAmount = 10;

    RoomProperties::GameMode game_mode = RoomProperties::GameMode::Creative_Free;
    std::map<Team, std::vector<net::ActorId>> PlayersPerTeam;
    MinigameSetup minigame_setup;
    bool startRoundWhenTimeIsSynced = false;
    bool star_timer_started = false;
    engine::Ref<GameManager> game_manager;

    void SetupTeams();
    void UpdateTeams();
    int GetPlayersInTeam(Team team) const;
    int GetPlayerInTeamDeathBool(Team team, bool value) const;
    void SetupCustomProperties();
    // On the master, after every player-property change: sends "FinishGame" once per room.
    void UpdateMiniGameLogic();
    void StartTimerToStart();
    void OnPlayerDeath(math::Vec3 position, math::Vec3 rotation);
    void OnPlayerDeathBeforeGameStated();

    // Remote-call receivers (buffered; the server takes them from the master only).
    void StartMiniGame();
    void FinishGame(int team);

    // The point a match start uses for `team`, drawn from its list (nothing when the list is empty).
    engine::GameObject* StartPoint(Team team);

    static void Register();

protected:
    void Created() override;
    void FirstActive() override;
    void Update() override;
    void Enabled() override;
    void Disabled() override;
    void Destroyed() override;

private:
    void RoomStart();
    void ApplyStart();
    engine::Routine StartTimer();
    engine::Routine BackToMenu();
    void Announce(const std::string& line);

    bool room_started_ = false;     // the local room start has run
    bool start_pending_ = false;    // a "StartMiniGame" came before it
    bool finish_sent_ = false;      // this master has sent "FinishGame"
    bool finish_received_ = false;  // the first "FinishGame" is being acted on
    std::uint64_t entered_ = 0, left_ = 0, props_ = 0;
    math::Random random_{0x5eed};
};

}  // namespace game
