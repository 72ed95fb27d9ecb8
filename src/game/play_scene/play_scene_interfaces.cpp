#include "game/play_scene/play_scene_interfaces.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace game {

IChatManager* FindChatManager(engine::Engine& engine) { return engine.FindObjectOfType<IChatManager>(); }

IMechanismManager* FindMechanismManager(engine::Engine& engine) { return engine.FindObjectOfType<IMechanismManager>(); }

IGuiManager* FindGuiManager(engine::Engine& engine) { return engine.FindObjectOfType<IGuiManager>(true); }

namespace {
ExplosivePropsHook explosive_props_hook = nullptr;
}  // namespace

void SetExplosivePropsHook(ExplosivePropsHook hook) { explosive_props_hook = hook; }

void SetOffExplosiveProps(engine::Engine& engine, math::Vec3 centre, float radius) {
    if (explosive_props_hook) {
        explosive_props_hook(engine, centre, radius);
        return;
    }
    engine::Log::Info("SetOffExplosiveProps (" + std::to_string(centre.x) + ", " + std::to_string(centre.y) + ", " +
                      std::to_string(centre.z) + ") radius " + std::to_string(radius));
}

}  // namespace game
