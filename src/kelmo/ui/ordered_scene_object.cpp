/*
 * Ties an object's active state to its place among the ordered views.
 */
#include "kelmo/ui/ordered_scene_object.h"

#include "engine/core/game_object.h"

namespace Kelmo::UI {

void OrderedSceneObject::Enabled() {
    if (!ignoreNext) OrderedViewsManager::AddView(this, 0);
}

void OrderedSceneObject::Disabled() {
    if (!ignoreNext) OrderedViewsManager::RemoveView(this);
}

void OrderedSceneObject::OnVisibilityChanged(bool visible) {
    // Must come before SetActive, whose Enabled or Disabled callback would otherwise change the
    // registration during the manager's walk.
    ignoreNext = true;
    gameObject().SetActive(visible);
    if (visible) {
        OnShown.Invoke();
    } else {
        OnHide.Invoke();
    }
}

}  // namespace Kelmo::UI
