// GoToSceneButton: a clickable element that switches to a scene: safeTarget when it is not empty,
// else the name of target.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "kelmo/scene_management/scenes.h"

namespace Kelmo::SceneManagement {

class GoToSceneButton final : public engine::Component {
public:
    std::string safeTarget;
    // Resets the game mode reported with the analytics screen events (once analytics exists).
    bool resetGameMode = false;
    Scenes target = Scenes::None;

    // What a click does.
    void Click();
};

}  // namespace Kelmo::SceneManagement
