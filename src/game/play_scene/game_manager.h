// GameManager: the play scene's hub, on the scene's game-manager object beside its network view.
// It creates the player's canvas, shows the ground environment of the map texture number,
// spawns the local player (networked with or without a team, or locally offline) and respawns
// it, spawns catalogue objects in front of the player by the room's ownership rule, and leaves
// for the menu when the connection or the room is lost.
//
// Object spawning follows one rule: offline the copy is local; in a Creative_Private or PvP10x10
// room the spawning client network-creates it as its own; in a Creative_Free room the master
// client network-creates it as a room object, and other clients ask the master with the remote
// call "SpawnObjectMaster" (name, position, rotation).
//
// "Offline" is the service's offline mode, and also play without any room (no network at all,
// or not in a room): network operations then act locally.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"
#include "engine/render/mesh_renderer.h"
#include "game/play_scene/play_scene_interfaces.h"
#include "game/play_scene/player_properties.h"
#include "math/quat.h"
#include "math/vec3.h"
#include "engine/network/remote_call_registry.h"
#include "net/client_types.h"
#include "net/rate_limiter.h"

namespace engine {
class GameObject;
class Network;
class NetworkView;
}  // namespace engine

namespace game {

class GameManager final : public engine::Component {
public:
    static constexpr bool kDisallowMultiple = true;
    using Team = PlayerProperties::Team;

    // The local player's main components, refreshed by every spawn.
    struct PlayerData {
        engine::Ref<IPlayerManager> player_manager;
        engine::Ref<IWeaponManager> weapon_manager;
    };
    // Health and weapon of the player when it took a seat in a vehicle.
    struct PlayerState {
        float hp = 0;
        int weapon = 0;
    };

    // The template paths this hub creates.
    static constexpr const char* kPlayerCanvasPath = "PlayerCanvas";
    static constexpr const char* kPlayerPath = "MyPlayer";
    static constexpr const char* kObjectsFolder = "Objects/";
    // Seconds during which a second SpawnObject is dropped.
    static constexpr float kSpawnObjectThrottle = 1.2f;

    static engine::SceneInstance<GameManager> Instance;

    // ---- template data, set by the scene ----
    engine::Ref<engine::GameObject> spawn_point;   // creative spawn and the plain respawn
    engine::Ref<engine::GameObject> scene_camera;  // overview camera, off while a player exists
    int skin_number = 0;                           // first creation datum of the player
    engine::Ref<engine::MeshRenderer> creative_map;  // ground plane of the default map
    PlayerData player_data;
    PlayerState player_state;
    engine::Ref<engine::GameObject> player;        // the local player's object; none before the first spawn
    engine::Ref<engine::GameObject> сonstruct;     // construction site, map texture 1000 ("с" is U+0441)
    engine::Ref<engine::GameObject> builders;      // builders' yard, map texture 2000
    engine::Ref<engine::GameObject> map;           // the default map, hidden for 1000 and 2000
    bool spawn_process = false;                    // the object-spawn throttle runs
    // The PvP waiting points of the first spawn without a mini-game: [0] blue, [1] red.
    engine::Ref<engine::GameObject> pvp_waiting_points[2];

    // The map texture number: offline the stored preference "MapTexture" (0 when absent), in a
    // room the room property "MapTexture".
    static int ReadMapTexture();
    // Offline in the sense above.
    static bool IsOffline();

    // Gives the ground plane block material `texture`, unless the map shows the construction
    // site or the builders' yard (the map texture number is read again; the argument is not).
    void LoadCreativeMapTexture(int texture);

    // Respawns after `respawnTime` seconds at the spawn point without a team, or at `point` with
    // `team`: the old player object is network-destroyed (offline: destroyed), the new one made
    // where the point is when the wait ends, and the hotbar's selected slot used again.
    void Respawn(float respawnTime);
    void Respawn(float respawnTime, engine::Ref<engine::GameObject> point, Team team);
    engine::Routine RespawnIE(float respawnTime, engine::Ref<engine::GameObject> point, Team team);

    // Every spawn below moves to the nearest free place when someone already stands at the point.
    // Network-creates "MyPlayer" owned by the local player with creation data [skin_number]
    // (HUD to Main), or [skin_number, team byte] (HUD untouched); turns the scene camera off and
    // sets the local player's "Death" to false. A refused creation changes nothing.
    void SpawnPlayer(math::Vec3 position, math::Quat rotation);
    void SpawnPlayer(math::Vec3 position, math::Quat rotation, Team team);
    // Creates "MyPlayer" locally, without creation data (every offline spawn).
    void SpawnSingleModPlayer(math::Vec3 position, math::Quat rotation);

    // The first spawn of the local player when the play scene starts, for scenes without a
    // mini-game controller: offline a local player at the spawn point; in a creative room the
    // room's map texture on the ground and a networked player at the spawn point; in a PvP room
    // the team with fewer players (red on a tie) and its waiting point. Then the creative menu
    // goes into hotbar slot 7 (not in PvP) and slot 0 is used.
    void SpawnFirstPlayer();

    // Spawns catalogue object `name` 4 units in front of the local player and 1 up, by the
    // ownership rule above. Dropped while the throttle runs and when there is no local player.
    void SpawnObject(const std::string& name);
    // Remote-call target on the master client: a room object. Only names of the object table, a
    // finite position inside the play area and a finite rotation (normalised) are accepted, within
    // each sender's budget (far above the honest 1.2 s throttle); a refusal creates nothing and
    // logs the server-stamped sender at most once a second per sender.
    void SpawnObjectMaster(std::string name, math::Vec3 pos, math::Quat rot, const engine::RemoteCallInfo& info = {});
    // The play area object requests must lie in.
    math::Vec3 object_area_min{-260, -10, -260};
    math::Vec3 object_area_max{260, 120, 260};
    // The local copy of the offline route.
    void SpawnObjectOfflineMod(const std::string& name, math::Vec3 pos, math::Quat rot);
    engine::Routine SpawnObjectTimer();

    // Remembers health and weapon in player_state, then network-destroys the player object.
    void DestroyPlayerWhenSitVehicle();

    // The block material of the ground: from the scene's BuildManager when there is one.
    engine::MaterialPtr GetBlockMaterial(int num);

protected:
    void Created() override;
    void Enabled() override;
    void FirstActive() override;
    void Disabled() override;
    void Destroyed() override;

private:
    engine::Network* network() const;
    void TakePlayer(engine::GameObject* object);
    void SetMainGui();
    void ShowEnvironment(int texture);
    // The point itself when no character or solid body stands there, else the nearest free place
    // on rings round it (a few units out); every spawn and respawn goes through it.
    math::Vec3 FreeSpotNear(math::Vec3 position) const;
    bool IsFree(math::Vec3 position) const;
    engine::Ref<engine::GameObject> PointOrSpawn(const engine::Ref<engine::GameObject>& point) const;

    struct SenderBudget {
        net::TokenBucket bucket{2.0, 5.0};  // requests per second, burst
        double last_log = -10;
    };
    std::map<net::ActorId, SenderBudget> object_budgets_;

    engine::Event<net::DisconnectCause>::Id disconnected_listener_ = 0;
    engine::Event<>::Id left_room_listener_ = 0;
};

// Registers the remote calls of the play scene's hub (once per process).
void RegisterPlaySceneCalls();

}  // namespace game
