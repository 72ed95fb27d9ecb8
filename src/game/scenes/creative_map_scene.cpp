#include "game/scenes/creative_map_scene.h"

#include "engine/core/engine.h"
#include "engine/device/device.h"
#include "engine/core/game_object.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_system.h"
#include "engine/render/sky_material.h"
#include "engine/ui/event_system.h"
#include "game/building/build_manager.h"
#include "game/building/mechanism_manager.h"
#include "game/persistence/save_and_load.h"
#include "game/persistence/save_manager_old.h"
#include "game/persistence/save_panels.h"
#include "game/chat/chat_input.h"
#include "game/chat/chat_manager.h"
#include "game/play_scene/room_properties.h"
#include "game/pvp/mini_game_manager.h"
#include "game/hud/gui_manager_hud.h"
#include "game/play_scene/death_collider.h"
#include "game/play_scene/game_manager.h"
#include "game/scenes/environments.h"
#include "game/scenes/scene_kit.h"
#include "game/settings/settings.h"
#include "game/settings/shadow_helper.h"
#include "game/sky/day_night_sky.h"
#include "game/sky/sky_manager3.h"
#include "game/character/free_look_camera.h"
#include "engine/physics/car_follow_camera.h"
#include "game/vehicles/vehicle_manager.h"

namespace game {
namespace {

// The ground's top lies at 0.25, a quarter off the block grid's rounding edges.
constexpr float kGroundTop = 0.25f;
constexpr math::Vec3 kSpawn{1, kGroundTop, -4};

// The volume that catches whoever falls off the ground: well below it and far wider than it,
// since a fall off the edge keeps its run-up; every environment stands on the same ground.
constexpr float kDeathVolumeDepth = 25;
constexpr float kDeathVolumeHalfSide = 6 * kGroundHalfSize;

engine::GameObject* Marker(engine::Engine& e, const char* name, math::Vec3 position, float yaw = 0) {
    engine::GameObject* go = e.CreateGameObject(name);
    go->transform().SetPosition(position);
    go->transform().SetRotation(math::Quat::Euler(0, yaw, 0));
    return go;
}

void SetUpSkyAndSun(engine::Engine& e) {
    engine::GameObject* sun = e.CreateGameObject("Sun");
    sun->transform().SetRotation(math::Quat::Euler(48, 35, 0));
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.05f;
    // No shadows of its own: the player's "Shadow" choice turns them on through the helper.
    light->shadows = engine::LightShadows::None;
    light->shadowStrength = 0.7f;
    sun->AddComponent<ShadowHelper>();

    auto sky = engine::CreateGradientSkyMaterial();
    sky->SetMatrix(engine::kSkySunMatrix, sun->transform().worldToLocalMatrix());
    SkyManager3& cycle = AddDayNightSky(e, sky, *light);
    const engine::Prefs& prefs = e.prefs();
    cycle.cloudsEnabled = !prefs.HasKey(Settings::kCloudsKey) || prefs.GetInt(Settings::kCloudsKey) == 1;
    sky->SetKeyword(engine::kSkyCloudsOff, !cycle.cloudsEnabled);

    auto* rs = e.GetSubsystem<engine::RenderSystem>();
    if (!rs) return;
    engine::RenderSettings& settings = rs->settings();
    settings.skybox = sky;
    settings.sun = engine::Ref<engine::Light>(light);
    settings.ambientLight = {0.46f, 0.5f, 0.58f, 1};
    settings.fog = true;
    settings.fogColor = sky->GetColor(engine::kSkyMiddleColor);
    // Thick by the ground's edge (kGroundHalfSize straight ahead from the middle, more along
    // the diagonals), so that the edge melts into the horizon instead of showing as a step.
    settings.fogStartDistance = 50;
    settings.fogEndDistance = 1.3f * kGroundHalfSize;
}

void AddDeathVolume(engine::Engine& e) {
    engine::GameObject* volume = e.CreateGameObject("DeathCollider");
    volume->transform().SetPosition({0, -kDeathVolumeDepth, 0});
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->SetSize({2 * kDeathVolumeHalfSide, 10, 2 * kDeathVolumeHalfSide});
    box->SetTrigger(true);
    volume->AddComponent<DeathCollider>();
}

// The match's start points, ten per team at opposite ends of the map, on pads of the team's
// colour that show only in a PvP room.
void AddPvpArea(SceneKit& kit, MiniGameManager& mini_game) {
    engine::Engine& e = kit.engine();
    // Offline play has no room table, and so no mode to read.
    engine::Network* n = engine::Network::Of(e);
    const bool pvp = n && !n->OfflineMode() && n->InRoom() &&
                     RoomProperties::GetGameMode() == RoomProperties::GameMode::PvP10x10;
    struct Side {
        const char* name;
        float z;
        math::Color color;
        std::vector<engine::Ref<engine::GameObject>>* points;
    } sides[] = {{"Red", 34, {0.85f, 0.12f, 0.1f, 1}, &mini_game.minigame_setup.spawns_point_red},
                 {"Blue", -42, {0.1f, 0.3f, 0.9f, 1}, &mini_game.minigame_setup.spawns_point_blue}};
    for (const Side& side : sides) {
        engine::GameObject* pad = e.CreateGameObject(std::string(side.name) + "TeamPad");
        kit.PlaceBox(pad->transform(), "Pad", {22, 0.1f, 6}, kit.Plain(side.color), {kSpawn.x, kGroundTop + 0.05f, side.z});
        pad->SetActive(pvp);
        for (int i = 0; i < 10; ++i) {
            const math::Vec3 at{kSpawn.x - 9 + 2 * static_cast<float>(i), kGroundTop, side.z};
            side.points->emplace_back(Marker(e, (std::string(side.name) + "StartPoint").c_str(), at, side.z > 0 ? 180.0f : 0.0f));
        }
    }
}

}  // namespace

void BuildCreativeMap(engine::Engine& e, engine::Scene&) {
    SceneKit kit(e);
    SetUpSkyAndSun(e);
    engine::ui::EventSystem::CreateIfMissing(e);  // for the player canvas and the HUD

    engine::MeshRenderer* ground = nullptr;
    engine::GameObject* map = BuildDefaultMap(kit, ground);
    map->transform().SetPosition({0, kGroundTop, 0});
    engine::GameObject* construct = BuildConstructionSite(kit);
    construct->SetActive(false);
    engine::GameObject* builders = BuildBuildersYard(kit);
    builders->SetActive(false);
    AddDeathVolume(e);

    engine::GameObject* spawn = Marker(e, "SpawnPoint", kSpawn);
    engine::GameObject* blue = Marker(e, "BlueWaitingPoint", kSpawn + math::Vec3{-6, 0, 0});
    engine::GameObject* red = Marker(e, "RedWaitingPoint", kSpawn + math::Vec3{6, 0, 0});

    engine::GameObject* cam = e.CreateGameObject("SceneCamera");
    cam->SetTag(engine::Camera::kMainCameraTag);
    cam->transform().SetPosition({1, 14, -26});
    cam->transform().SetRotation(math::Quat::Euler(16, 0, 0));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    camera->farClipPlane = 500;

    if (engine::GameObject* hud = e.Instantiate(kPlayerHudPath)) BuildSavePanel(e, hud->transform());

    // The chat after the HUD, whose container it fills; inactive until its view has its id.
    engine::GameObject* chat = e.CreateGameObject("ChatManager");
    chat->SetActive(false);
    chat->AddComponent<engine::NetworkView>()->scene_view_id = ChatManager::kViewId;
    chat->AddComponent<ChatManager>();
    chat->AddComponent<ChatInput>();
    chat->SetActive(true);

    // The hub last, so that every object it refers to exists when it wakes.
    engine::GameObject* hub = e.CreateGameObject("GameManager");
    hub->AddComponent<engine::NetworkView>()->scene_view_id = kGameManagerViewId;
    auto* gm = hub->AddComponent<GameManager>();
    gm->spawn_point = engine::Ref<engine::GameObject>(spawn);
    gm->scene_camera = engine::Ref<engine::GameObject>(cam);
    gm->creative_map = engine::Ref<engine::MeshRenderer>(ground);
    gm->сonstruct = engine::Ref<engine::GameObject>(construct);
    gm->builders = engine::Ref<engine::GameObject>(builders);
    gm->map = engine::Ref<engine::GameObject>(map);
    gm->pvp_waiting_points[0] = engine::Ref<engine::GameObject>(blue);
    gm->pvp_waiting_points[1] = engine::Ref<engine::GameObject>(red);
    hub->AddComponent<BuildManager>();
    hub->AddComponent<MechanismManager>();
    // The vehicle cameras stay off until a seat needs one.
    engine::GameObject* car_cam = e.CreateGameObject("CarCamera");
    car_cam->AddComponent<engine::Camera>();
    auto* follow = car_cam->AddComponent<engine::CarFollowCamera>();
    car_cam->SetActive(false);
    engine::GameObject* rig = e.CreateGameObject("FreeLookCameraRig");
    engine::GameObject* pivot = e.CreateGameObject("Pivot", &rig->transform());
    engine::GameObject* orbit_cam = e.CreateGameObject("Camera", &pivot->transform());
    orbit_cam->AddComponent<engine::Camera>();
    auto* orbit = rig->AddComponent<FreeLookCamera>();
    orbit->pivot = engine::Ref<engine::GameObject>(pivot);
    orbit->m_Camera = engine::Ref<engine::GameObject>(orbit_cam);
    rig->SetActive(false);
    auto* vehicles = hub->AddComponent<VehicleManager>();
    vehicles->car_camera = engine::Ref<engine::CarFollowCamera>(follow);
    vehicles->free_look_camera = engine::Ref<FreeLookCamera>(orbit);
    hub->AddComponent<SaveAndLoad>()->game_manager = engine::Ref<GameManager>(gm);
    // The developers' quick save (V and B), in development builds only.
    if (engine::Device::Current().IsDevelopmentBuild()) hub->AddComponent<SaveManagerOld>();
    auto* mini_game = hub->AddComponent<MiniGameManager>();
    mini_game->minigame_setup.spawns_point[0] = engine::Ref<engine::GameObject>(blue);
    mini_game->minigame_setup.spawns_point[1] = engine::Ref<engine::GameObject>(red);
    AddPvpArea(kit, *mini_game);
}

}  // namespace game
