/*
 * A click only reads the button's fields and hands a scene name to the loader.
 */
#include "kelmo/scene_management/go_to_scene_button.h"

#include "kelmo/scene_management/scene_loader_base.h"

namespace Kelmo::SceneManagement {

void GoToSceneButton::Click() {
    SceneLoaderBase::SwitchToScene(safeTarget.empty() ? SceneName(target) : safeTarget, -1);
}

}  // namespace Kelmo::SceneManagement
