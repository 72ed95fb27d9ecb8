/*
 * Turns a click into a scene switch, running the stored game mode reset first if asked; the reset
 * lives in the current runtime's state.
 */
#include "kelmo/scene_management/go_to_scene_button.h"

#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::SceneManagement {
namespace {

struct GameModeResetState {
    std::function<void()> reset;
};

}  // namespace

// Without a current runtime the function is dropped, so set it once the runtime exists.
void GoToSceneButton::SetGameModeReset(std::function<void()> reset) {
    if (auto* s = KelmoRuntime::CurrentState<GameModeResetState>()) s->reset = std::move(reset);
}

void GoToSceneButton::Click() {
    if (resetGameMode)
        if (auto* s = KelmoRuntime::CurrentState<GameModeResetState>(); s && s->reset) s->reset();
    SceneLoaderBase::SwitchToScene(safeTarget.empty() ? SceneName(target) : safeTarget, -1);
}

}  // namespace Kelmo::SceneManagement
