// Worlds for the lobby's tests, set up the way the client sets itself up: the game's content,
// templates and scenes, the framework, a renderer that draws nothing and the UI system, started
// in "InitScene" so that the framework's loader brings up "Menu".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/network/network.h"
#include "engine/prefs/prefs.h"
#include "engine/render/null_device.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/game_registration.h"
#include "game/lobby/main_menu.h"
#include "kelmo/bootstrap.h"
#include "support/test_world.h"

namespace lobby_test {

inline void AddGame(testing_support::TestWorld& world) {
    engine::Log::SetConsoleOutput(false);
    engine::Engine& e = world.engine();
    if (!e.GetSubsystem<engine::RenderSystem>()) e.AddSubsystem<engine::RenderSystem>(std::make_unique<engine::NullDevice>());
    if (!e.GetSubsystem<engine::ui::UiSystem>()) e.AddSubsystem<engine::ui::UiSystem>();
    game::RegisterGame(e);
    Kelmo::BootstrapOptions options;
    options.settings_file.clear();
    Kelmo::Bootstrap(e, options);
}

inline std::string ActiveScene(testing_support::TestWorld& world) { return world.engine().scenes().ActiveSceneName(); }

// Steps (with `step`, which may step other worlds too) until pred or `seconds` of game time.
inline bool StepUntil(const std::function<void()>& step, const std::function<bool()>& pred, float seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) step();
    return pred();
}

// Starts the world in "InitScene" and steps until the menu is up and has run its first frame.
inline bool StartMenu(testing_support::TestWorld& world, const std::function<void()>& step) {
    if (!world.Start("InitScene")) return false;
    if (!StepUntil(step, [&] { return ActiveScene(world) == "Menu" && world.FindComponent<game::MainMenu>(); })) return false;
    step();
    return true;
}

// A component anywhere in the world, inactive objects included.
template <class T>
T* Find(testing_support::TestWorld& world) {
    return world.FindComponent<T>(true);
}

// A fresh store for each test: no file left by an earlier one.
inline void ClearPrefs() { testing_support::TestWorld::ClearStoredPrefs(); }

}  // namespace lobby_test
