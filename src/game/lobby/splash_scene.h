// The start scene ("InitScene") as the game shows it: the title on the menu's dark backdrop from
// the very first frame, while the framework starts up behind it and then fades over to the menu.
// Without it the first second of every start is a blank black window.
#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {

void BuildSplashScene(engine::Engine& engine, engine::Scene& scene);

}  // namespace game
