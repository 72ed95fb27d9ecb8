#include "game/game_registration.h"

#include "engine/core/engine.h"
#include "game/content/register_content.h"

namespace game {

void RegisterGame(engine::Engine& engine) {
    RegisterContent(engine);
}

}  // namespace game
