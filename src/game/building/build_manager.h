// BuildManager: block, door and sign placement for the local player. While a block or mechanism
// item is selected in the hotbar, the preview of the chosen shape follows the point the camera
// looks at, snapped to the grid (placement_rules.h), green where it fits and red where its
// trigger volume overlaps something. "Fire" places what the preview shows, "Rotate" steps its
// rotation. Placement follows the room's ownership rule: a local copy offline, the player's own
// network object in private and PvP rooms, a room object made by the master in free rooms (other
// clients ask it with "SpawnBuildingMaster", which the master checks before creating anything).
//
// It sits on the game-manager object beside GameManager and its network view.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_instance.h"
#include "engine/network/remote_call_registry.h"
#include "engine/render/material.h"
#include "game/building/placement_rules.h"
#include "game/items/hotbar_parts.h"
#include "math/color.h"

namespace engine {
class GameObject;
}

namespace game {

class GameManager;
class MaterialList;
class Inventory;
class VisualBlock;

class BuildManager final : public IBuildManager {
public:
    static constexpr bool kDisallowMultiple = true;
    using BlockType = game::BlockType;

    struct BlockSetup {
        BlockType type = BlockType::x1x2x;
        std::vector<math::Vec3> rotation;  // Euler angles in degrees, stepped in order
    };

    static engine::SceneInstance<BuildManager> Instance;

    BuildManager();

    std::array<BlockSetup, kBlockTypeCount> blocks;
    BlockType block_type = BlockType::x1x2x;
    engine::MaterialPtr material;  // the previews' shared translucent material
    math::Color green_color{0.2f, 0.9f, 0.3f, 0.45f};
    math::Color red_color{0.95f, 0.2f, 0.2f, 0.45f};
    std::vector<engine::Ref<VisualBlock>> visual_block;  // index = BlockType value
    bool not_build = false;
    bool building = false;
    engine::Ref<GameManager> game_manager;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> camera;
    int layerMask = -769;
    int cur_direction = 0;
    std::string current_block_name;
    int current_block_texture = 0;
    bool spawn_timer = false;
    engine::Ref<Inventory> inventory;
    MaterialList* material_list = nullptr;

    // The area placements must lie in (the master refuses others); set by the scene.
    MapBounds map_bounds;
    // Each remote sender's request budget on the master.
    SpawnBudget spawn_budget;

    // IBuildManager
    void StartBuildBlock(int block_texture, BlockType type) override;
    void StartBuildMechanism(const std::string& block, BlockType type) override;
    void StopBuild() override;
    engine::MaterialPtr GetBlockMaterial(int num) override;

    void ChangeRotation();
    math::Quat GetRotation();

    // Places what the preview shows, by the room's route.
    void ReadyToSpawnBuilding();
    void SpawnBlockOfflineMod(const std::string& name, math::Vec3 pos, math::Quat rot, BlockType type, int texture);
    void SpawnBuildingPrivate(const std::string& name, math::Vec3 pos, math::Quat rot, BlockType type, int texture);
    void SpawnBuilding(const std::string& name, math::Vec3 pos, math::Quat rot, BlockType type, int texture);
    // On the master: creates the room object after checking name, kind, texture, position,
    // rotation and the sender's budget; a refusal creates nothing and is logged (at most once a
    // second per sender).
    void SpawnBuildingMaster(std::string name, math::Vec3 pos, math::Quat rot, bool is_mechanism, int texture,
                             const engine::RemoteCallInfo& info = {});
    engine::Routine SpawnBuldingTimer(float time);

    // The preview of the current shape, or nullptr.
    engine::GameObject* CurrentPreview() const;
    // Moves the preview to where the camera's ray hits (hides it on a miss).
    void UpdatePreview();

protected:
    void Created() override;
    void FirstActive() override;
    void Update() override;
    void Destroyed() override;

private:
    void TakePlayer();
    void ShowRotateButton(bool value);
};

// Registers the remote calls of building (once per process).
void RegisterBuildingCalls();

}  // namespace game
