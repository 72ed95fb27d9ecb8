#include "game/play_scene/play_scene_interfaces.h"

#include "engine/core/engine.h"

namespace game {

IChatManager* FindChatManager(engine::Engine& engine) { return engine.FindObjectOfType<IChatManager>(); }

IMechanismManager* FindMechanismManager(engine::Engine& engine) { return engine.FindObjectOfType<IMechanismManager>(); }

IGuiManager* FindGuiManager(engine::Engine& engine) { return engine.FindObjectOfType<IGuiManager>(true); }

}  // namespace game
