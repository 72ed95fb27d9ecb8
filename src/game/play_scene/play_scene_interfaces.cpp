/*
 * Finds the HUD by interface, so callers need no concrete class.
 */
#include "game/play_scene/play_scene_interfaces.h"

#include "engine/core/engine.h"

namespace game {

IGuiManager* FindGuiManager(engine::Engine& engine) { return engine.FindObjectOfType<IGuiManager>(true); }

}  // namespace game
