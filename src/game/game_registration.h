// RegisterGame: everything the game adds to an engine before it starts — generated content
// (materials, icons, sounds), templates and the game's scenes ("Menu", "CreativeMap").
#pragma once

namespace engine {
class Engine;
}

namespace game {

void RegisterGame(engine::Engine& engine);

}  // namespace game
