// The menu scene "Menu": the first page (nickname, region, multiplayer, offline play on a chosen
// ground or from a save, settings, links, quit) and the lobby panel (the paged server list and
// the create-server form, with the password panel). BuildMenuScene is the scene's builder;
// RegisterLobby registers it with the lobby's templates.
#pragma once

#include <vector>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

inline constexpr const char* kMenuSceneName = "Menu";

// The grounds the menus offer, in display order: block materials, then the construction site
// (1000) and the builders' yard (2000).
const std::vector<int>& MenuMapTextures();

void BuildMenuScene(engine::Engine& engine, engine::Scene& scene);
void RegisterLobby(engine::Engine& engine);

}  // namespace game
