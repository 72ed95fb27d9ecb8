/*
 * Turns the selected hotbar item into a preview and the preview into a placed object. Created
 * makes one hidden preview per BlockType value, StartBuildBlock or StartBuildMechanism picks the
 * current one, and Update moves it and reads the buttons. A press of "Fire" leads to
 * ReadyToSpawnBuilding, which takes position and rotation from the preview object itself and hands
 * them to one of three spawn routes by room mode. Fields such as building, not_build, block_type
 * and cur_direction carry the state from one frame to the next.
 */
#include "game/building/build_manager.h"

#include <mutex>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/network/network.h"
#include "engine/network/network_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "game/building/block.h"
#include "game/building/material_list.h"
#include "game/building/mechanism.h"
#include "game/building/room_rules.h"
#include "game/building/visual_block.h"
#include "game/items/inventory.h"
#include "game/play_scene/game_manager.h"
#include "game/play_scene/player_manager.h"

namespace game {

engine::SceneInstance<BuildManager> BuildManager::Instance;

namespace {
constexpr float kRayLength = 10.0f;
constexpr float kThrottle = 0.2f;

bool IsMechanismType(BlockType type) { return type == BlockType::Door || type == BlockType::Sign; }
}  // namespace

// Runs from every Created, so call_once keeps later managers from registering the names again.
// "TakeDamage" appears twice because Block and Mechanism each have a method of that name.
void RegisterBuildingCalls() {
    static std::once_flag once;
    std::call_once(once, [] {
        using engine::RemoteCallRegistry;
        RemoteCallRegistry::Register("SpawnBuildingMaster", &BuildManager::SpawnBuildingMaster);
        RemoteCallRegistry::Register("TakeDamage", &Block::TakeDamage);
        RemoteCallRegistry::Register("DestroyRpc", &Block::DestroyRpc);
        RemoteCallRegistry::Register("TakeDamage", &Mechanism::TakeDamage);
        RemoteCallRegistry::Register("UseRpc", &Mechanism::UseRpc);
        RemoteCallRegistry::Register("SetSingTextRpc", &Mechanism::SetSingTextRpc);
        RemoteCallRegistry::Register("SetColorRpc", &Mechanism::SetColorRpc);
    });
}

// Entry i holds type i, which lets GetRotation index the array directly by block_type.
BuildManager::BuildManager() {
    for (int i = 0; i < kBlockTypeCount; ++i) {
        const auto type = static_cast<BlockType>(i);
        const auto list = BlockRotations(type);
        blocks[static_cast<std::size_t>(i)] = {type, {list.begin(), list.end()}};
    }
}

void BuildManager::Created() {
    RegisterBuildingCalls();
    Instance.Set(this);
    game_manager = engine::Ref<GameManager>(GetComponent<GameManager>());
    // Every bit is set except 8 and 9: 256 + 512 = 768, and ~768 is -769. Those bits are
    // kPlayerLayer and kPreviewLayer, so changing either layer number means changing this mask
    // too.
    layerMask = -769;
    material_list = &MaterialList::Of(engine());
    for (int i = 0; i < kBlockTypeCount; ++i) {
        engine::GameObject* preview =
            engine().Instantiate(PreviewTemplatePath(static_cast<BlockType>(i)), math::Vec3{}, math::Quat::Identity());
        VisualBlock* vb = preview ? preview->GetComponent<VisualBlock>() : nullptr;
        // Added even when null, since visual_block is indexed by BlockType value; skipping a
        // missing preview would shift the later ones by one.
        visual_block.emplace_back(vb);
        if (!preview) continue;
        // Overwritten on each pass, which works because the preview templates share one material;
        // Update can then recolour whichever preview is visible.
        if (auto* r = preview->GetComponentInChildren<engine::MeshRenderer>(true)) material = r->sharedMaterial();
        preview->SetActive(false);
    }
}

void BuildManager::FirstActive() {
    if (!inventory) inventory = engine::Ref<Inventory>(Inventory::Instance.Get());
}

void BuildManager::Destroyed() {
    for (auto& vb : visual_block)
        if (VisualBlock* v = vb.Get()) engine().Destroy(&v->gameObject());
    Instance.Clear(this);
}

engine::MaterialPtr BuildManager::GetBlockMaterial(int num) { return MaterialList::Of(engine()).Material(num); }

// The cast turns a negative enum value into a huge index, so one bound check covers both ends.
engine::GameObject* BuildManager::CurrentPreview() const {
    const auto i = static_cast<std::size_t>(block_type);
    if (i >= visual_block.size()) return nullptr;
    VisualBlock* vb = visual_block[i].Get();
    return vb ? &vb->gameObject() : nullptr;
}

// Leaves player and camera as they were when a manager is missing. An empty camera is noticed
// later by UpdatePreview, which stops building.
void BuildManager::TakePlayer() {
    GameManager* gm = game_manager.Get();
    if (!gm) return;
    auto* pm = dynamic_cast<PlayerManager*>(gm->player_data.player_manager.Get());
    if (!pm) return;
    player = engine::Ref<engine::GameObject>(&pm->gameObject());
    camera = pm->camera;
}

void BuildManager::ShowRotateButton(bool value) {
    if (IGuiManager* gui = FindGuiManager(engine())) gui->ActiveRotateButton(value);
}

// Hides active previews before block_type changes, because afterwards CurrentPreview would no
// longer find the old one. cur_direction is kept across the switch, and GetRotation brings it back
// into range.
void BuildManager::StartBuildBlock(int block_texture, BlockType type) {
    for (auto& vb : visual_block)
        if (VisualBlock* v = vb.Get(); v && v->gameObject().activeSelf()) v->gameObject().SetActive(false);
    not_build = false;
    block_type = type;
    current_block_texture = block_texture;
    current_block_name = "Block" + std::string(BlockTypeName(type));
    TakePlayer();
    building = true;
    ShowRotateButton(true);
}

// The caller supplies the template name here instead of having it derived from the type.
// current_block_texture keeps its last value; the spawn methods attach no texture to a mechanism.
void BuildManager::StartBuildMechanism(const std::string& block, BlockType type) {
    for (auto& vb : visual_block)
        if (VisualBlock* v = vb.Get(); v && v->gameObject().activeSelf()) v->gameObject().SetActive(false);
    not_build = false;
    block_type = type;
    current_block_name = block;
    TakePlayer();
    building = true;
    ShowRotateButton(true);
}

// Hiding the current preview is enough, as the start methods have already hidden the others.
// Update sets building again while a Block or Mechanism item stays selected.
void BuildManager::StopBuild() {
    building = false;
    if (engine::GameObject* p = CurrentPreview(); p && p->activeSelf()) p->SetActive(false);
    ShowRotateButton(false);
}

// Steps first and reads afterwards: with four rotations and index 0, successive calls use 1, 2, 3,
// 0. An index left from a longer list also wraps: 3 becomes 4, which exceeds 1 in a list of two,
// so it restarts at 0. The size is made an int before subtracting so that an empty list gives -1,
// not a huge unsigned number.
math::Quat BuildManager::GetRotation() {
    const auto& list = blocks[static_cast<std::size_t>(block_type)].rotation;
    ++cur_direction;
    if (cur_direction > static_cast<int>(list.size()) - 1) cur_direction = 0;
    return list.empty() ? math::Quat::Identity() : math::Quat::Euler(list[static_cast<std::size_t>(cur_direction)]);
}

// The preview's transform holds the chosen rotation, and ReadyToSpawnBuilding reads it from there.
void BuildManager::ChangeRotation() {
    const math::Quat rot = GetRotation();
    if (engine::GameObject* p = CurrentPreview()) p->transform().SetRotation(rot);
}

void BuildManager::Update() {
    Inventory* inv = inventory.Get();
    if (!inv) {
        inv = Inventory::Instance.Get();
        inventory = engine::Ref<Inventory>(inv);
    }
    if (inv && !inv->items.empty()) {
        const Item::ItemType t = inv->GetCurrentItem().item_type;
        if (t == Item::ItemType::Block || t == Item::ItemType::Mechanism) building = true;
    }
    if (!building) return;
    if (material) material->SetColor(not_build ? red_color : green_color);
    UpdatePreview();
    // UpdatePreview calls StopBuild when the camera is gone, so the flag must be read again before
    // any button is handled.
    if (!building) return;
    engine::Input& input = engine().input();
    if (input.GetButtonDown("Fire")) {
        engine::GameObject* preview = CurrentPreview();
        // No preview shown (the ray missed) places nothing, like a red one.
        if (not_build || !preview || !preview->activeSelf()) return;
        engine::Network* n = engine::Network::Of(engine());
        // Only a non-master client in an online room is throttled. Returning before UseBlock keeps
        // a throttled press from reaching the weapon manager.
        if (CurrentRoomMode(engine()) != RoomMode::Offline && n && !n->IsMasterClient()) {
            if (spawn_timer) return;
            StartRoutine(SpawnBuldingTimer(kThrottle));
        }
        if (GameManager* gm = game_manager.Get())
            if (IWeaponManager* w = gm->player_data.weapon_manager.Get()) w->UseBlock();
        ReadyToSpawnBuilding();
    }
    if (input.GetButtonDown("Rotate")) ChangeRotation();
}

void BuildManager::UpdatePreview() {
    engine::GameObject* cam = camera.Get();
    if (!cam) {
        StopBuild();
        return;
    }
    engine::GameObject* preview = CurrentPreview();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(engine());
    if (!preview || !physics) return;
    // The mask matters for debris pieces, whose colliders are solid; preview colliders are
    // triggers, which the Ignore setting already passes over.
    const auto hit = physics->Raycast(cam->transform().position(), cam->transform().forward(), kRayLength, layerMask,
                                      engine::QueryTriggers::Ignore);
    if (hit) {
        if (!preview->activeSelf()) preview->SetActive(true);
        // The shape gives a first answer, and the selected item's type overrides it when the
        // inventory has one. The result is passed to PreviewPosition along with the hit point and
        // normal.
        bool block_item = block_type != BlockType::Door && block_type != BlockType::Sign;
        if (Inventory* inv = inventory.Get(); inv && !inv->items.empty())
            block_item = inv->GetCurrentItem().item_type == Item::ItemType::Block;
        preview->transform().SetPosition(PreviewPosition(hit->point, hit->normal, block_item));
    } else {
        if (preview->activeSelf()) preview->SetActive(false);
        // Drops the overlap state of the last spot. "Fire" still places nothing, because Update
        // also requires an active preview.
        not_build = false;
    }
}

void BuildManager::ReadyToSpawnBuilding() {
    engine::GameObject* preview = CurrentPreview();
    if (!preview) return;
    // The name and rotation used from here on are those PlacementFor returns, not the fields; only
    // the position comes straight from the preview.
    const Placement p = PlacementFor(block_type, current_block_name, preview->transform().rotation());
    const math::Vec3 pos = preview->transform().position();
    switch (CurrentRoomMode(engine())) {
        case RoomMode::Offline: SpawnBlockOfflineMod(p.name, pos, p.rotation, block_type, current_block_texture); break;
        case RoomMode::Free: SpawnBuilding(p.name, pos, p.rotation, block_type, current_block_texture); break;
        default: SpawnBuildingPrivate(p.name, pos, p.rotation, block_type, current_block_texture); break;
    }
}

// Sets the texture on the Block after creating it, whereas the network routes send it as creation
// data.
void BuildManager::SpawnBlockOfflineMod(const std::string& name, math::Vec3 pos, math::Quat rot, BlockType type,
                                        int texture) {
    if (IsMechanismType(type)) {
        engine().Instantiate(kMechanismFolder + name, pos, rot);
        return;
    }
    engine::GameObject* made = engine().Instantiate(kBlocksFolder + name, pos, rot);
    if (Block* block = made ? made->GetComponent<Block>() : nullptr) block->block_texture = texture;
}

void BuildManager::SpawnBuildingPrivate(const std::string& name, math::Vec3 pos, math::Quat rot, BlockType type,
                                        int texture) {
    engine::Network* n = engine::Network::Of(engine());
    if (!n) return;
    if (IsMechanismType(type)) n->Instantiate(kMechanismFolder + name, pos, rot, 0);
    else n->Instantiate(kBlocksFolder + name, pos, rot, 0, net::ValueArray{net::Value::Int32(texture)});
}

void BuildManager::SpawnBuilding(const std::string& name, math::Vec3 pos, math::Quat rot, BlockType type,
                                 int texture) {
    const bool is_mechanism = IsMechanismType(type);
    engine::Network* n = engine::Network::Of(engine());
    if (n && n->IsMasterClient()) {
        SpawnBuildingMaster(name, pos, rot, is_mechanism, texture);
        return;
    }
    // The arguments must keep the order and types of SpawnBuildingMaster's parameters, and the
    // string must match the registered name.
    if (auto* view = GetComponent<engine::NetworkView>())
        view->RPC("SpawnBuildingMaster", net::Target::MasterClient, name, pos, rot, is_mechanism, texture);
}

// Reached directly on the master and by remote call from other clients, so it tests for mastership
// itself.
void BuildManager::SpawnBuildingMaster(std::string name, math::Vec3 pos, math::Quat rot, bool is_mechanism,
                                       int texture, const engine::RemoteCallInfo& info) {
    engine::Network* n = engine::Network::Of(engine());
    if (!n || !n->IsMasterClient()) return;
    const double now = engine().time().UnscaledNow();
    SpawnRefusal refusal = CheckSpawnRequest(name, pos, rot, is_mechanism, texture, map_bounds);
    // The budget is tried only once the content check has accepted, so a malformed request takes
    // nothing from it. Sender 0 and the local actor are exempt.
    if (refusal == SpawnRefusal::Accepted && info.sender != 0 && info.sender != LocalActor(engine()) &&
        !spawn_budget.Take(info.sender, now))
        refusal = SpawnRefusal::Flood;
    if (refusal != SpawnRefusal::Accepted) {
        if (spawn_budget.MayLog(info.sender, now))
            engine::Log::Warning("SpawnBuildingMaster refused from actor " + std::to_string(info.sender) + ": " +
                                 std::string(RefusalText(refusal)));
        return;
    }
    if (is_mechanism) n->InstantiateRoomObject(kMechanismFolder + name, pos, rot, 0);
    else n->InstantiateRoomObject(kBlocksFolder + name, pos, rot, 0, net::ValueArray{net::Value::Int32(texture)});
}

engine::Routine BuildManager::SpawnBuldingTimer(float time) {
    spawn_timer = true;
    co_await engine::WaitSeconds(time);
    spawn_timer = false;
}

}  // namespace game
