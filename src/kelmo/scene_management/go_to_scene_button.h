// GoToSceneButton: a clickable element (beside an engine::ui::Button, or any widget the pointer
// can hit) that switches to a scene: safeTarget when it is not empty, else the name of target.
// With resetGameMode the game mode that the screen events carry goes back to 0 first, so the
// scene reached is reported under its plain name.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "kelmo/scene_management/scenes.h"

namespace Kelmo::SceneManagement {

class GoToSceneButton final : public engine::Component, public engine::ui::IPointerClickHandler {
public:
    std::string safeTarget;
    bool resetGameMode = false;
    Scenes target = Scenes::None;

    // What a click does.
    void Click();
    void OnPointerClick(engine::ui::PointerEventData&) override { Click(); }

    // Who keeps the reported game mode (the analytics hub) sets how it is reset, for the running
    // framework; without one, resetGameMode has nothing to reset.
    static void SetGameModeReset(std::function<void()> reset);
};

}  // namespace Kelmo::SceneManagement
