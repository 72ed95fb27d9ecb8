// What the hotbar (Inventory) calls in the play scene: block placement, the weapon in hand, the
// player's health and the creative menu. The play scene's parts implement these as components
// (see game/play_scene/play_scene_interfaces.h for who implements which, and where it sits); the
// hotbar declares them so that items need nothing above them.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "game/items/block_type.h"

namespace game {

// Block and mechanism placement.
class IBuildManager : public engine::Component {
public:
    // Enters placement of a block of material `block_texture` and shape `type`.
    virtual void StartBuildBlock(int block_texture, BlockType type) = 0;
    // Enters placement of the door or sign template `block` (the item name) with shape `type`.
    virtual void StartBuildMechanism(const std::string& block, BlockType type) = 0;
    // Leaves placement mode; harmless when it is off.
    virtual void StopBuild() = 0;
    // The shared material of block material number `num` (the ground plane uses it too).
    virtual engine::MaterialPtr GetBlockMaterial(int num) = 0;
};

// The weapon manager of the local player: what is held in the hand.
class IWeaponManager : public engine::Component {
public:
    // An empty hand (weapon 0, no hand object).
    virtual void SetHand() = 0;
    // A block (hand object 0, showing material `block_texture`), a door (1) or a sign (2).
    virtual void SetHandBlock(int hand_object, int block_texture) = 0;
    // Asks for a reload of the weapon in hand.
    virtual void Reload() = 0;
    // Takes weapon number `num` (0 bare hands .. 9 gravity gun) into the hand.
    virtual void ChangeLocalWeapon(int num) = 0;
    // The weapon number in use on the owning side; -1 blocks firing and reloading.
    virtual int CurrentLocalWeapon() const = 0;
    // Plays the hand's placing motion when a block, door or sign is placed.
    virtual void UseBlock() {}
};

// The health of a player character.
class IPlayerManager : public engine::Component {
public:
    // Standing or seated (the seated pose shows on other clients).
    enum class PlayerState : int { Stand = 0, Sit = 1 };

    // Health, 0 to 100.
    virtual float Hp() const = 0;
    // Restores health (food); never above 100.
    virtual void AddHp(int amount) = 0;
};

// The creative menu on the player canvas.
class ICreativeMenu : public engine::Component {
public:
    // Opens the menu when it is closed, closes it when it is open.
    virtual void OpenOrCloseMenu() = 0;
};

// Vehicle spawning, on the game-manager object beside the hub.
class IVehicleManager : public engine::Component {
public:
    // Spawns vehicle template `name` in front of the local player, within the room's limit.
    virtual void SpawnVehicle(const std::string& name) = 0;
};

// The parts the hotbar and the creative menu reach, any of them nullptr when absent.
struct HotbarParts {
    IBuildManager* build = nullptr;
    IWeaponManager* weapon = nullptr;
    IPlayerManager* player = nullptr;
    IVehicleManager* vehicles = nullptr;
    // The hub's object spawning (GameManager::SpawnObject: throttled, routed by game mode).
    void (*spawn_object)(const std::string& name) = nullptr;
};
// Where the hotbar finds them: the play scene's hub installs the lookup when it is created
// (GameManager); until then every part is absent.
using HotbarPartsLookup = HotbarParts (*)();
void SetHotbarPartsLookup(HotbarPartsLookup lookup);
HotbarParts CurrentHotbarParts();

}  // namespace game
