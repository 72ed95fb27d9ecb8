// The demo's UI panel. Empty until the UI widgets land: then this builds a canvas with a panel,
// a text and a button, and the app connects the UI system to RenderSystem::AddDrawListSource.
#include "app/demo_scene.h"

namespace app {

void AttachDemoUiPanel(engine::Engine& engine, engine::GameObject& root) {
    (void)engine;
    (void)root;
}

}  // namespace app
