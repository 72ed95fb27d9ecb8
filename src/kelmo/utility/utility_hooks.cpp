/*
 * Looks the hooks up in an engine's service slot: the static calls go through the current engine
 * and test both the slot and the callback, so an unset std::function is never called.
 */
#include "kelmo/utility/utility_hooks.h"

#include "engine/core/engine.h"

namespace Kelmo::Utility {

UtilityHooks& UtilityHooks::Of(engine::Engine& engine) { return engine.Service<UtilityHooks>(); }

UtilityHooks::Storage UtilityHooks::CurrentStorage() {
    UtilityHooks* hooks = engine::Engine::CurrentService<UtilityHooks>();
    return hooks && hooks->storage ? hooks->storage() : Storage{};
}

void UtilityHooks::RequestPrefsSave() {
    UtilityHooks* hooks = engine::Engine::CurrentService<UtilityHooks>();
    if (hooks && hooks->save_prefs) hooks->save_prefs();
}

}  // namespace Kelmo::Utility
