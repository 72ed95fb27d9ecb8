#include "game/character/character_registration.h"

#include "game/hud/gui_manager_hud.h"
#include "game/hud/player_list.h"
#include "game/play_scene/player_manager.h"

namespace game {

void RegisterCharacter(engine::Engine& engine) {
    RegisterPlayerManagerCalls();
    RegisterPlayerListCalls();
    RegisterPlayerHudTemplates(engine);
}

}  // namespace game
