// What the play scene's hub (GameManager) and the hotbar (Inventory) need of the parts of the
// play scene that have their own subsystems: block placement, the weapons in hand, the player's
// health, the HUD, the creative menu and the mini-game. Each part implements its interface as a
// component; the hub and the hotbar find it on the object where the scene puts it and do nothing
// when it is absent, so the play scene runs with any subset of them.
//
//   interface          implemented by     found on
//   IBuildManager      BuildManager       the game-manager object
//   IMiniGameManager   MiniGameManager    the game-manager object
//   IPlayerManager     PlayerManager      the player object (GameManager::player_data)
//   IWeaponManager     WeaponManager      the player object (GameManager::player_data)
//   IGuiManager        GuiManager         any object of the scene (the HUD)
//   ICreativeMenu      CreativeMenu       the player canvas, beside Inventory
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "game/items/block_type.h"

namespace engine {
class Engine;
}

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

// The HUD's control panels.
enum class GuiState : int { Main = 0, Car = 1, FreeLook = 2 };

class IGuiManager : public engine::Component {
public:
    // Shows the panel of `state` and hides the other two.
    virtual void SetGuiState(GuiState state) = 0;
};

// The creative menu on the player canvas.
class ICreativeMenu : public engine::Component {
public:
    // Opens the menu when it is closed, closes it when it is open.
    virtual void OpenOrCloseMenu() = 0;
};

// The mini-game controller. When one sits on the game-manager object it makes the first spawn
// of the local player by the room's game mode; without one, GameManager makes it by the same
// rules (GameManager::SpawnFirstPlayer).
class IMiniGameManager : public engine::Component {};

// The scene's HUD, or nullptr when it has none.
IGuiManager* FindGuiManager(engine::Engine& engine);

}  // namespace game
