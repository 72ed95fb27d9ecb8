// The demo scene `orvik` shows until the game's own scenes exist: a textured ground, a few
// hundred blocks, the gradient sky with a sun, a fountain of particle cubes, and the UI panel
// (see AttachDemoUiPanel).
#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}

namespace app {

inline constexpr const char* kDemoSceneName = "Demo";

// Registers the scene builder under kDemoSceneName.
void RegisterDemoScene(engine::Engine& engine);

// Hook for the UI panel of the demo (a panel with a text and a button). Called once by the demo
// scene's builder with the scene's root object; the UI widgets connect here when they land.
void AttachDemoUiPanel(engine::Engine& engine, engine::GameObject& root);

}  // namespace app
