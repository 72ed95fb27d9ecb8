// RegisterCharacter: what the player's character and its health add to an engine: their remote
// calls (once per process) and the spectator camera "Other/FreeCamera". The HUD registers itself (RegisterHud); "MyPlayer" comes with the play
// scene's templates.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void RegisterCharacter(engine::Engine& engine);

}  // namespace game
