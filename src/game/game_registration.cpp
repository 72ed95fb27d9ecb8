/*
 * Sets an engine up for the game by running the modules' registration steps one after another on
 * the calling thread. Nothing is returned and no step's outcome is checked, so a step that fails
 * has to report it itself, as RegisterContent does by logging an error.
 */
#include "game/game_registration.h"

#include "engine/core/engine.h"
#include "game/building/build_manager.h"
#include "game/building/building_templates.h"
#include "game/building/prop.h"
#include "game/character/character_registration.h"
#include "game/combat/weapon_manager.h"
#include "game/combat/weapon_models.h"
#include "game/chat/chat_manager.h"
#include "game/pvp/mini_game_manager.h"
#include "game/content/register_content.h"
#include "game/hud/gui_manager_hud.h"
#include "game/lobby/menu_scene.h"
#include "game/persistence/save_panels.h"
#include "game/scenes/register_scenes.h"
#include "game/settings/settings.h"
#include "game/vehicles/vehicle.h"
#include "game/vehicles/vehicle_manager.h"
#include "game/vehicles/vehicle_templates.h"

namespace game {

void RegisterGame(engine::Engine& engine) {
    RegisterContent(engine);
    RegisterScenes(engine);
    RegisterLobby(engine);
    RegisterPersistence(engine);  // after the lobby: it builds the menu with its save lists
    RegisterCharacter(engine);
    // Gives the engine the builders of the player list row and of the HUD, after registering the
    // player list's calls.
    RegisterHud(engine);
    RegisterBuildingTemplates(engine);
    RegisterBuildingCalls();
    RegisterPropCalls();
    RegisterCombatTemplates(engine);
    RegisterWeaponManagerCalls();
    Settings::UseStartPreset(engine);
    ChatManager::Register(engine);
    MiniGameManager::Register();
    RegisterVehicleTemplates(engine);
    RegisterVehicleCalls();
    RegisterVehicleManagerCalls();
}

}  // namespace game
