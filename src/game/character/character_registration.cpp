#include "game/character/character_registration.h"

#include "game/play_scene/player_manager.h"

namespace game {

void RegisterCharacter(engine::Engine& engine) {
    (void)engine;
    RegisterPlayerManagerCalls();
}

}  // namespace game
