#include "game/play_scene/play_scene_interfaces.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"

namespace game {

IChatManager* FindChatManager(engine::Engine& engine) { return engine.FindObjectOfType<IChatManager>(); }

IMechanismManager* FindMechanismManager(engine::Engine& engine) { return engine.FindObjectOfType<IMechanismManager>(); }

namespace {
// The HUD last found in an engine. Parts of the player ask for it every frame, and a search
// goes through every object of the scene (a map of a hundred thousand blocks).
struct FoundGuiManager {
    engine::Ref<IGuiManager> hud;
};
}  // namespace

IGuiManager* FindGuiManager(engine::Engine& engine) {
    engine::Ref<IGuiManager>& found = engine.Service<FoundGuiManager>().hud;
    if (IGuiManager* hud = found.Get()) return hud;
    IGuiManager* hud = engine.FindObjectOfType<IGuiManager>(true);
    found = engine::Ref<IGuiManager>(hud);
    return hud;
}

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
