/*
 * Schedules an object's destruction, or reports and deactivates an obsolete one.
 */
#include "kelmo/ui/scene_object_helpers.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "kelmo/scene_management/scene_loader_base.h"

namespace Kelmo::UI {

// The whole game object is passed, so its other components go with it.
void DestroyWithDelay::OnStart() { engine().Destroy(&gameObject(), seconds); }

void ObsoletedTemplateComponent::FirstActive() {
    engine::Log::Error("Game object " + gameObject().name() + " on scene " +
                       SceneManagement::SceneLoaderBase::GetCurrentSceneName() + " are obsoleted: " + comment);
    gameObject().SetActive(false);
}

}  // namespace Kelmo::UI
