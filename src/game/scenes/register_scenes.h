// RegisterScenes: the play scene "CreativeMap" and the templates it creates ("PlayerCanvas",
// "MyPlayer", "Objects/<name>"), added to an engine; with the remote calls of the play scene's
// hub. Calling it again for the same engine re-registers the same builders.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void RegisterScenes(engine::Engine& engine);

}  // namespace game
