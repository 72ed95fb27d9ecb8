/*
 * Puts the play scene's remote calls, templates and builder into an engine in one call; the scene
 * builder is only handed over as a function, not run here.
 */
#include "game/scenes/register_scenes.h"

#include "engine/core/engine.h"
#include "game/play_scene/game_manager.h"
#include "game/scenes/creative_map_scene.h"
#include "game/scenes/object_templates.h"
#include "game/scenes/player_templates.h"

namespace game {

void RegisterScenes(engine::Engine& engine) {
    RegisterPlaySceneCalls();
    RegisterPlayerCanvasTemplate(engine);
    RegisterPlayerTemplate(engine);
    RegisterObjectTemplates(engine);
    engine.scenes().Register(kCreativeMapScene, BuildCreativeMap);
}

}  // namespace game
