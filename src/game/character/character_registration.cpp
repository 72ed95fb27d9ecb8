/*
 * Registers the player's remote calls first, then the spectator camera template for the given
 * engine.
 */
#include "game/character/character_registration.h"

#include "game/character/free_camera_template.h"
#include "game/play_scene/player_manager.h"

namespace game {

void RegisterCharacter(engine::Engine& engine) {
    RegisterPlayerManagerCalls();
    RegisterFreeCameraTemplate(engine);
}

}  // namespace game
