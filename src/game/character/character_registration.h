// RegisterCharacter: what the player's character, its health and the HUD add to an engine: the
// remote calls of the character and the player list (once per process) and the templates
// "PlayerHud" and the player list's entry. ("MyPlayer" comes with the play scene's templates.)
#pragma once

namespace engine {
class Engine;
}

namespace game {

void RegisterCharacter(engine::Engine& engine);

}  // namespace game
