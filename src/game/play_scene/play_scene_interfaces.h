// What the play scene's hub (GameManager) and the hotbar (Inventory) need of the parts of the
// play scene that have their own subsystems: block placement, the weapons in hand, the player's
// health, the HUD, the creative menu and the mini-game. Each part implements its interface as a
// component; the hub and the hotbar find it on the object where the scene puts it and do nothing
// when it is absent, so the play scene runs with any subset of them.
//
// The parts the hotbar calls (IBuildManager, IWeaponManager, IPlayerManager, ICreativeMenu) are
// declared with it, in game/items/hotbar_parts.h; the rest here.
//
//   interface          implemented by     found on
//   IBuildManager      BuildManager       the game-manager object
//   IMiniGameManager   MiniGameManager    the game-manager object
//   IPlayerManager     PlayerManager      the player object (GameManager::player_data)
//   IWeaponManager     WeaponManager      the player object (GameManager::player_data)
//   IGuiManager        GuiManager         any object of the scene (the HUD)
//   IPlayerController  PlayerControllerRigidbody  the player object
//   ICreativeMenu      CreativeMenu       the player canvas, beside Inventory
//   IVehicleManager    VehicleManager     the game-manager object
//   IMechanismManager  MechanismManager   the game-manager object
//   ISavedVehicle      the vehicle        the root of each "Vehicles/" object
#pragma once

#include <string>

#include "engine/core/component.h"
#include "game/items/hotbar_parts.h"
#include "math/vec3.h"

namespace engine {
class Engine;
class Transform;
}

namespace game {

// The HUD's control panels.
enum class GuiState : int { Main = 0, Car = 1, FreeLook = 2 };

class IGuiManager : public engine::Component {
public:
    // Shows the panel of `state` and hides the other two.
    virtual void SetGuiState(GuiState state) = 0;
    // Shows the local player's health, 0 to 100, on the heart bar.
    virtual void ShowHp(int hp) = 0;
    // Shows the death panel; the respawn button works after `time` seconds of game time.
    virtual void ActiveRespawnButton(float time) = 0;
    // The tool buttons of block placement and of the interaction probe. Each shows or hides
    // its widget only when its shown state differs; a HUD without the widget ignores the call.
    virtual void ActiveRotateButton(bool value) { (void)value; }
    virtual void ActiveGravityGunButtons(bool value) { (void)value; }
    virtual void ActiveSignSettingPanel(bool value) { (void)value; }
    virtual void ActiveMechanismButton(bool value) { (void)value; }
    virtual void ActiveSitDownButton(bool value) { (void)value; }
    // The sniper rifle's scope controls (shown exactly while weapon 6 is in use).
    virtual void ActiveSniperZoom(bool value) { (void)value; }
};

// The movement controller of the local player's character: turned off when the player dies.
class IPlayerController : public engine::Component {};

// The mini-game controller. When one sits on the game-manager object it makes the first spawn
// of the local player by the room's game mode; without one, GameManager makes it by the same
// rules (GameManager::SpawnFirstPlayer).
class IMiniGameManager : public engine::Component {};

// The scene's chat as the HUD and the players' health reach it. The chat component sits on a
// networked object of its own; "KillMessage" (killer, killed) travels through that object's view.
class IChatManager : public engine::Component {
public:
    // A line the local player typed: sent to the room, or a console command.
    virtual void SendMessagePlayer(const std::string& message) = 0;
    // Shows the local warning "Not your object !" about an object of `owner_nickname`.
    virtual void PostMassagePrivatProp(const std::string& owner_nickname) { (void)owner_nickname; }
    // Shows the local warning "NoPvP": the room has PvP switched off.
    virtual void PostMassageNoPvP() {}
    // Shows the local warning "MaxVehicles": the room holds as many vehicles as it may.
    virtual void PostMassageMaxVehicles() {}
};

// A vehicle as shots reach it, on the vehicle's root object (the vehicles' own subsystem fills it).
class IVehicleTarget : public engine::Component {
public:
    virtual void TakeDamage(float damage, std::string fromPlayerId) = 0;
    virtual void DestroyVehicle() = 0;
};

// A prop as the pickaxe reaches it (the props' own subsystem fills it).
class IPropTarget : public engine::Component {
public:
    virtual void DestroyProp() = 0;
};

// Explosions (the RPG's hit, the grenade) set off the explosive props within `radius` of
// `centre` on every client; each prop's owner acts. The props' subsystem installs the hook;
// until then the call is only logged.
using ExplosivePropsHook = void (*)(engine::Engine& engine, math::Vec3 centre, float radius);
void SetExplosivePropsHook(ExplosivePropsHook hook);
void SetOffExplosiveProps(engine::Engine& engine, math::Vec3 centre, float radius);
// Doors and signs as the HUD's buttons and sign editor reach them (MechanismManager).
class IMechanismManager : public engine::Component {
public:
    virtual void UseMechanism() = 0;
    virtual void SetSignText(const std::string& text) = 0;
    virtual void SetSignColor(int color) = 0;
};
// The scene's mechanism manager, or nullptr when it has none.
IMechanismManager* FindMechanismManager(engine::Engine& engine);

// The scene's chat, or nullptr when it has none.
IChatManager* FindChatManager(engine::Engine& engine);

// The scene's HUD, or nullptr when it has none.
IGuiManager* FindGuiManager(engine::Engine& engine);

// What a map save reads and sets of a vehicle: whether it is a ridable animal, and that
// animal's body, whose local yaw the save keeps ("LRy"). Implemented by the vehicle component on
// the root of a "Vehicles/" template; a vehicle without it saves as a car.
class ISavedVehicle {
public:
    virtual ~ISavedVehicle() = default;
    virtual bool IsDriveAnimal() const = 0;
    virtual engine::Transform* HorseBody() = 0;  // nullptr when the animal has none
    // Called on a vehicle just made from a save: it stays at the saved pose instead of being
    // raised onto its wheels as a newly spawned one is.
    virtual void KeepSavedPose() {}
};

}  // namespace game
