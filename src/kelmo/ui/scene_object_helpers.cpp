/*
 * Two components that retire their own game object: one destroys it after a delay, the other logs
 * an error and deactivates it.
 */
#include "kelmo/ui/scene_object_helpers.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Kelmo::UI {

void DestroyWithDelay::OnStart() { engine().Destroy(&gameObject(), seconds); }

void ObsoletedTemplateComponent::FirstActive() {
    engine::Log::Error("Game object " + gameObject().name() + " on scene " +
                       engine().scenes().ActiveSceneName() + " are obsoleted: " + comment);
    gameObject().SetActive(false);
}

}  // namespace Kelmo::UI
