/*
 * Runs the local player's life in the play scene and the creation of objects, choosing between
 * local and network creation as it goes. At the start the ground is set first, then the first
 * player is spawned unless a mini-game manager is present. Each spawn route picks its place with
 * FreeSpotNear and, on success, ends in TakePlayer, which refreshes the references that the hotbar
 * lookup, SpawnObject and RespawnIE read later. Object requests are throttled on the asking
 * client, and those sent to the master are checked again in SpawnObjectMaster. Losing the
 * connection or the room leads to the menu.
 */
#include "game/play_scene/game_manager.h"

#include <cmath>
#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/network/remote_call_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "game/content/object_table.h"
#include "game/items/inventory.h"
#include "game/play_scene/block_material.h"
#include "game/play_scene/connection_loss.h"
#include "game/play_scene/propierties_keys.h"
#include "game/play_scene/room_properties.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/scene_management/scenes.h"
#include "kelmo/utility/utils.h"

namespace game {

using Kelmo::SceneManagement::SceneLoader;
using Kelmo::SceneManagement::SceneLoaderBase;
using Kelmo::SceneManagement::Scenes;

engine::SceneInstance<GameManager> GameManager::Instance;

namespace {

// These two numbers select a whole environment instead of a block material. ShowEnvironment and
// LoadCreativeMapTexture both compare against them, so a new environment number has to be handled
// in both.
constexpr int kConstructionSiteTexture = 1000;
constexpr int kBuildersTexture = 2000;
constexpr int kCreativeMenuId = 0;
constexpr int kCreativeMenuSlot = 7;

// The room a standing character needs, a little wider than its capsule and lifted off the floor
// so that the ground under the point does not count.
constexpr math::Vec3 kStandingHalfExtents{0.45f, 0.85f, 0.45f};
// With the half height of 0.85 the tested box reaches from 0.15 to 1.85 above the point.
constexpr float kStandingCentreHeight = 1.0f;
// How far from the point a free place is looked for: rings one unit apart.
constexpr int kFreeSpotRings = 5;
// Five rings of eight make at most 40 candidates after the point itself, each costing one overlap
// query.
constexpr int kFreeSpotsPerRing = 8;

// A reference that yields no object is skipped, so a scene may leave some of these objects unset.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void RegisterPlaySceneCalls() {
    static std::once_flag once;
    std::call_once(once, [] { engine::RemoteCallRegistry::Register("SpawnObjectMaster", &GameManager::SpawnObjectMaster); });
}

engine::Network* GameManager::network() const { return engine::Network::Of(engine()); }

// Being static, this asks the current engine, while network() asks the engine of this object. Code
// that dereferences network() after a false result relies on the two being the same engine.
bool GameManager::IsOffline() {
    engine::Engine* e = engine::Engine::Current();
    engine::Network* n = e ? engine::Network::Of(*e) : nullptr;
    return !n || n->OfflineMode() || !n->InRoom();
}

int GameManager::ReadMapTexture() {
    if (IsOffline()) return engine::Prefs::Current().GetInt(PropiertiesKeys::MapTexture, 0);
    return RoomProperties::GetMapTexture();
}

// ---- lifecycle ---------------------------------------------------------------------------------

// What the hotbar calls, from the hub of the current engine.
static HotbarParts HubHotbarParts() {
    // The parts are read at each call, because a respawn replaces the player's components. The
    // callback looks the hub up again for a similar reason: it may run after this hub has gone.
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return {};
    return {gm->GetComponent<IBuildManager>(), gm->player_data.weapon_manager.Get(), gm->player_data.player_manager.Get(),
            gm->GetComponent<IVehicleManager>(), [](const std::string& name) {
                if (GameManager* hub = GameManager::Instance.Get()) hub->SpawnObject(name);
            }};
}

void GameManager::Created() {
    SetHotbarPartsLookup(&HubHotbarParts);
    // Set before the canvas is created, so that canvas code looking for the hub can find it.
    Instance.Set(this);
    engine().Instantiate(kPlayerCanvasPath);
}

void GameManager::Enabled() {
    engine::Network* n = network();
    if (!n) return;
    // Both listeners capture this, so the ids are kept for Disabled to remove them before the
    // object goes away.
    disconnected_listener_ = n->Disconnected.Add([this](net::DisconnectCause cause) {
        ConnectionLoss::Record(engine(), cause);  // the menu says why
        // Leaving the room disconnects too; its switch to the menu is already under way.
        if (!SceneLoaderBase::IsLoadingLevel()) SceneLoader::SwitchToScene(Scenes::Menu, -1);
    });
    left_room_listener_ = n->LeftRoom.Add([this] {
        if (engine::Network* net = network()) net->Disconnect();
        SceneLoader::SwitchToScene(Scenes::Menu, -1);
    });
}

void GameManager::Disabled() {
    engine::Network* n = network();
    if (!n) return;
    n->Disconnected.Remove(disconnected_listener_);
    n->LeftRoom.Remove(left_room_listener_);
    disconnected_listener_ = left_room_listener_ = 0;
}

void GameManager::Destroyed() { Instance.Clear(this); }

void GameManager::FirstActive() {
    ShowEnvironment(ReadMapTexture());
    // The ground is already chosen at this point; with a mini-game manager on the object, no
    // player is made here.
    if (!GetComponent<IMiniGameManager>()) SpawnFirstPlayer();
}

void GameManager::ShowEnvironment(int texture) {
    if (texture == kConstructionSiteTexture) {
        SetActive(сonstruct, true);
        SetActive(map, false);
    } else if (texture == kBuildersTexture) {
        SetActive(builders, true);
        SetActive(map, false);
    } else {
        LoadCreativeMapTexture(texture);
    }
}

// ---- ground ------------------------------------------------------------------------------------

engine::MaterialPtr GameManager::GetBlockMaterial(int num) {
    if (auto* build = GetComponent<IBuildManager>()) return build->GetBlockMaterial(num);
    return BlockMaterial(engine(), num);
}

void GameManager::LoadCreativeMapTexture(int texture) {
    const int current = ReadMapTexture();
    if (current == kConstructionSiteTexture || current == kBuildersTexture) return;
    engine::MeshRenderer* ground = creative_map.Get();
    if (!ground) return;
    // A number without a material leaves the ground as it was. Without a build manager, 109 is
    // such a number, as the block textures end at 108.
    engine::MaterialPtr material = GetBlockMaterial(texture);
    if (!material) {
        engine::Log::Warning("GameManager: no block material " + std::to_string(texture) + " for the ground");
        return;
    }
    ground->SetSharedMaterial(std::move(material));
}

// ---- the local player --------------------------------------------------------------------------

void GameManager::SetMainGui() {
    if (IGuiManager* gui = FindGuiManager(engine())) gui->SetGuiState(GuiState::Main);
}

// Only replaces the references; the former body is not destroyed here, which RespawnIE does
// beforehand. A component the object lacks leaves an empty reference, so readers such as
// SpawnObject test before use.
void GameManager::TakePlayer(engine::GameObject* object) {
    player = engine::Ref<engine::GameObject>(object);
    SetActive(scene_camera, false);
    player_data.player_manager = engine::Ref<IPlayerManager>(object->GetComponent<IPlayerManager>());
    player_data.weapon_manager = engine::Ref<IWeaponManager>(object->GetComponent<IWeaponManager>());
}

void GameManager::SpawnPlayer(math::Vec3 position, math::Quat rotation) {
    SetMainGui();
    // The free place is found before the creation, because the position is part of the network
    // call.
    position = FreeSpotNear(position);
    engine::Network* n = network();
    engine::GameObject* object =
        n ? n->Instantiate(kPlayerPath, position, rotation, 0, {net::Value::Int32(skin_number)}) : nullptr;
    // Returning here keeps the former player references and leaves the scene camera as it is.
    if (!object) {
        engine::Log::Warning("GameManager: the player could not be created");
        return;
    }
    TakePlayer(object);
    // A created object implies that n is set, so it needs no second test. The death mark is
    // cleared only now, so a failed creation does not make a dead player count as alive.
    if (const net::Player* me = n->LocalPlayer()) PlayerProperties::SetDeathBool(*me, false);
}

void GameManager::SpawnPlayer(math::Vec3 position, math::Quat rotation, Team team) {
    position = FreeSpotNear(position);
    engine::Network* n = network();
    engine::GameObject* object =
        n ? n->Instantiate(kPlayerPath, position, rotation, 0,
                           {net::Value::Int32(skin_number), net::Value::Byte(static_cast<std::uint8_t>(team))})
          : nullptr;
    if (!object) {
        engine::Log::Warning("GameManager: the player could not be created");
        return;
    }
    // From here on the steps match the form without a team.
    TakePlayer(object);
    if (const net::Player* me = n->LocalPlayer()) PlayerProperties::SetDeathBool(*me, false);
}

void GameManager::SpawnSingleModPlayer(math::Vec3 position, math::Quat rotation) {
    SetMainGui();
    position = FreeSpotNear(position);
    engine::GameObject* object = engine().Instantiate(kPlayerPath, position, rotation);
    if (!object) return;  // the engine has said that the template is missing
    TakePlayer(object);
}

bool GameManager::IsFree(math::Vec3 position) const {
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    // With no physics world nothing can be tested, so the wanted point is taken as it is.
    if (!physics) return true;
    // Triggers are ignored, so standing inside a damage volume does not make a place taken, while
    // a solid collider on any layer does.
    for (engine::Collider* c : physics->OverlapBox(position + math::Vec3{0, kStandingCentreHeight, 0}, kStandingHalfExtents,
                                                   math::Quat::Identity(), engine::kAllLayers,
                                                   engine::QueryTriggers::Ignore)) {
        // The body being replaced by a respawn is on its way out.
        if (!c->gameObject().transform().root().gameObject().IsDestroyRequested()) return false;
    }
    return true;
}

math::Vec3 GameManager::FreeSpotNear(math::Vec3 position) const {
    // Brings transforms moved since the last physics step into the physics world, once for the
    // whole search. Without it the queries could find bodies at their old places.
    if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine())) physics->SyncTransforms();
    if (IsFree(position)) return position;
    for (int ring = 1; ring <= kFreeSpotRings; ++ring) {
        for (int i = 0; i < kFreeSpotsPerRing; ++i) {
            // Steps of 45 degrees at unchanged height: on ring 3, i = 0 lies 3 units along x and i
            // = 2 about 3 units along z. A ring is finished before the next wider one starts, so a
            // nearer ring wins.
            const float angle = 6.2831853f * static_cast<float>(i) / kFreeSpotsPerRing;
            const math::Vec3 candidate = position + math::Vec3{std::cos(angle), 0, std::sin(angle)} * static_cast<float>(ring);
            if (IsFree(candidate)) return candidate;
        }
    }
    return position;  // a crowd all round: better inside someone than nowhere
}

engine::Ref<engine::GameObject> GameManager::PointOrSpawn(const engine::Ref<engine::GameObject>& point) const {
    // The fallback may be empty as well; the pose helper in SpawnFirstPlayer copes with that.
    return point ? point : spawn_point;
}

void GameManager::SpawnFirstPlayer() {
    // An empty point gives the origin without rotation, so a scene lacking the marker still gets a
    // player.
    auto pose = [](const engine::Ref<engine::GameObject>& point, math::Vec3& p, math::Quat& r) {
        p = point ? point->transform().position() : math::Vec3{};
        r = point ? point->transform().rotation() : math::Quat::Identity();
    };
    math::Vec3 position;
    math::Quat rotation;
    Inventory* inventory = Inventory::Instance.Get();
    if (IsOffline()) {
        pose(spawn_point, position, rotation);
        SpawnSingleModPlayer(position, rotation);
        if (inventory) inventory->SetItem(kCreativeMenuSlot, kCreativeMenuId);
    } else {
        // IsOffline returned false, so a network exists and a room is joined; the dereference
        // depends on that test.
        engine::Network& n = *network();
        const net::Player* me = n.LocalPlayer();
        // Cleared first, so that a mark set before this spawn does not survive; the creative
        // branch below may set it again.
        if (me) PlayerProperties::SetCreatorBool(*me, false);
        if (RoomProperties::GetGameMode() == RoomProperties::GameMode::PvP10x10) {
            int red = 0, blue = 0;
            for (const net::Player& p : n.PlayerList()) {
                const Team t = PlayerProperties::GetTeam(p);
                // A comparison adds 0 or 1, and players in neither team are not counted. With 3
                // red and 2 blue the newcomer becomes blue; with 2 and 2, red.
                red += t == Team::red;
                blue += t == Team::blue;
            }
            const Team team = red > blue ? Team::blue : Team::red;
            // Publishes the choice as a player property, which the count above reads when later
            // players join.
            if (me) PlayerProperties::SetTeam(*me, team);
            pose(PointOrSpawn(pvp_waiting_points[team == Team::red ? 1 : 0]), position, rotation);
            SpawnPlayer(position, rotation, team);
        } else {
            LoadCreativeMapTexture(RoomProperties::GetMapTexture());
            pose(spawn_point, position, rotation);
            SpawnPlayer(position, rotation);
            if (inventory) inventory->SetItem(kCreativeMenuSlot, kCreativeMenuId);
            // The room's creator keeps the mark across rejoins from the same install. The key is a
            // digest, so that the identifier never travels; the server decides who may take the mark.
            const std::string device = Kelmo::Utility::Utils::Sha256Hex(n.client().RoomName() + n.client().InstallId());
            // An empty key means that nobody has claimed the room, so the master stores its own
            // digest and takes the mark. Another client gets the mark only if its digest equals
            // the stored one. The room name is part of the digest, so one install has a different
            // key in each room.
            if (n.IsMasterClient()) {
                if (RoomProperties::GetRoomCreatorKey().empty()) {
                    RoomProperties::SetRoomCreatorKey(device);
                    if (me) PlayerProperties::SetCreatorBool(*me, true);
                }
            } else if (device == RoomProperties::GetRoomCreatorKey() && me) {
                PlayerProperties::SetCreatorBool(*me, true);
            }
        }
    }
    if (inventory) inventory->UseItem(0);
}

// Team::none is what makes RespawnIE choose the spawn without a team.
void GameManager::Respawn(float respawnTime) { StartRoutine(RespawnIE(respawnTime, spawn_point, Team::none)); }

void GameManager::Respawn(float respawnTime, engine::Ref<engine::GameObject> point, Team team) {
    StartRoutine(RespawnIE(respawnTime, std::move(point), team));
}

// The parameters are taken by value because the routine outlives the call; references could dangle
// once the wait begins.
engine::Routine GameManager::RespawnIE(float respawnTime, engine::Ref<engine::GameObject> point, Team team) {
    co_await engine::WaitSeconds(respawnTime);
    // Looked up after the wait, since the body may have gone in the meantime, for example when the
    // player sat down in a vehicle. The old body is destroyed before the new spawn so that IsFree
    // can disregard it; otherwise a player who died on the spawn point would be pushed aside by
    // their own body.
    if (engine::GameObject* old = player.Get()) {
        if (engine::Network* n = network())
            n->Destroy(old);
        else
            engine().Destroy(old);
    }
    const math::Vec3 position = point ? point->transform().position() : math::Vec3{};
    const math::Quat rotation = point ? point->transform().rotation() : math::Quat::Identity();
    if (IsOffline())
        SpawnSingleModPlayer(position, rotation);
    else if (team != Team::none)
        SpawnPlayer(position, rotation, team);
    else
        SpawnPlayer(position, rotation);
    // The new body has its own weapon manager, so the selected slot has to be applied again.
    if (Inventory* inventory = Inventory::Instance.Get()) inventory->UseItem(inventory->current_slot);
}

void GameManager::DestroyPlayerWhenSitVehicle() {
    // Saved before the destruction, because the components go with the body. If one is missing,
    // its former saved value stays.
    if (IPlayerManager* pm = player_data.player_manager.Get()) player_state.hp = pm->Hp();
    if (IWeaponManager* wm = player_data.weapon_manager.Get()) player_state.weapon = wm->CurrentLocalWeapon();
    engine::GameObject* object = player.Get();
    if (!object) return;
    if (engine::Network* n = network())
        n->Destroy(object);
    else
        engine().Destroy(object);
}

// ---- objects -----------------------------------------------------------------------------------

engine::Routine GameManager::SpawnObjectTimer() {
    // One flag serves all object names, so spawning one object also holds back a different one.
    spawn_process = true;
    co_await engine::WaitSeconds(kSpawnObjectThrottle);
    spawn_process = false;
}

void GameManager::SpawnObject(const std::string& name) {
    if (spawn_process) return;
    IPlayerManager* pm = player_data.player_manager.Get();
    if (!pm) return;  // nobody to spawn in front of (between a destroy and the respawn)
    // Started only once a player is found, so a call dropped for lack of one does not use up the
    // wait. It runs before the creation, so a failed creation still costs the full wait.
    StartRoutine(SpawnObjectTimer());

    const engine::Transform& t = pm->transform();
    // A player at (10, 0, 5) facing along +z gets the object at (10, 1, 9).
    const math::Vec3 place = t.position() + t.forward() * 4.0f + math::Vec3{0, 1, 0};
    const math::Quat rotation = math::Quat::Identity();
    const std::string path = kObjectsFolder + name;

    if (IsOffline()) {
        SpawnObjectOfflineMod(name, place, rotation);
        return;
    }
    engine::Network& n = *network();
    if (RoomProperties::GetGameMode() != RoomProperties::GameMode::Creative_Free) {
        n.Instantiate(path, place, rotation, 0);
    } else if (n.IsMasterClient()) {
        n.InstantiateRoomObject(path, place, rotation, 0);
    } else if (auto* view = GetComponent<engine::NetworkView>()) {
        // Sends the bare name, not the path: the master looks the name up in its table and adds
        // the folder itself.
        view->RPC("SpawnObjectMaster", net::Target::MasterClient, name, place, rotation);
    } else {
        engine::Log::Warning("GameManager: no network view to ask the master for '" + name + "'");
    }
}

void GameManager::SpawnObjectMaster(std::string name, math::Vec3 pos, math::Quat rot, const engine::RemoteCallInfo& info) {
    engine::Network* n = network();
    if (!n) return;
    // Stays null while the request is acceptable; otherwise it holds the first reason found, in
    // the order name, position, rotation, budget.
    const char* refusal = nullptr;
    // Tested apart from the bounds because comparisons with NaN are false, so a NaN coordinate
    // would pass as inside the area.
    const bool finite_pos = std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z);
    // A NaN or infinite component makes the length non-finite, so one test covers all four. A
    // length near 0 has no direction to normalise.
    const float rot_length = std::sqrt(rot.x * rot.x + rot.y * rot.y + rot.z * rot.z + rot.w * rot.w);
    if (!BuiltInObjectTable().Find(name)) refusal = "not an object of the table";
    else if (!finite_pos || pos.x < object_area_min.x || pos.y < object_area_min.y || pos.z < object_area_min.z ||
             pos.x > object_area_max.x || pos.y > object_area_max.y || pos.z > object_area_max.z)
        refusal = "position outside the play area";
    else if (!std::isfinite(rot_length) || rot_length < 1e-3f) refusal = "bad rotation";
    const double now = engine().time().UnscaledNow();
    // Sender 0, the default of info, and this client's own actor have no budget. While the local
    // player is unknown, any other sender counts as remote.
    const bool remote = info.sender != 0 && (!n->LocalPlayer() || info.sender != n->LocalPlayer()->actor);
    // The first request of a sender creates its entry. The pointer stays valid because std::map
    // does not move its elements.
    SenderBudget* budget = remote ? &object_budgets_[info.sender] : nullptr;
    // Taken last, so a request already refused for its content costs no token.
    if (!refusal && budget && !budget->bucket.Take(now, 1)) refusal = "too many requests";
    if (refusal) {
        // last_log starts at -10, so a sender's first refusal is logged even when the clock is
        // near 0. Refusals without a budget are logged each time.
        if (!budget || now - budget->last_log >= 1.0) {
            if (budget) budget->last_log = now;
            engine::Log::Warning("SpawnObjectMaster refused from actor " + std::to_string(info.sender) + ": " + refusal);
        }
        return;
    }
    // The length was checked above, so this cannot divide by zero; (0, 0, 0, 2) becomes (0, 0, 0,
    // 1).
    rot = {rot.x / rot_length, rot.y / rot_length, rot.z / rot_length, rot.w / rot_length};
    n->InstantiateRoomObject(kObjectsFolder + name, pos, rot, 0);
}

void GameManager::SpawnObjectOfflineMod(const std::string& name, math::Vec3 pos, math::Quat rot) {
    // The result is not looked at: a missing template is left for the engine to report.
    engine().Instantiate(kObjectsFolder + name, pos, rot);
}

}  // namespace game
