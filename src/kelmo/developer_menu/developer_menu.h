// The hidden developer menu on an engine. The app calls, after Kelmo::Bootstrap and
// Kelmo::UI::RegisterServiceWidgets:
//
//   auto settings = Kelmo::LoadDeveloperMenuSettings("assets/DeveloperMenu.json");  // optional file
//   Kelmo::RegisterDeveloperMenu(engine, settings ? settings.value() : Kelmo::DeveloperMenuSettings{});
//
// and puts a HiddenInformation component on a small element of a scene (the menu's hidden spot).
// RegisterDeveloperMenu also registers the framework's own menu extensions.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "math/result.h"

namespace Kelmo {

struct DeveloperMenuSettings {
    // The code the access gate asks for.
    std::string access_code = "8523";
    // The application's store page, opened when the in-app review is not available.
    std::string store_page_url;
    // Desktop tooling runs: four taps open the menu without the gate, and "Rate app" only logs.
    bool authoring_environment = false;
    // The play scene's console phrase; unset, the game builds its default, and "" disables it.
    std::optional<std::string> console_phrase;
};

// Reads {"access_code": "...", "store_page_url": "...", "authoring_environment": bool,
// "console_phrase": "..."}; missing
// keys keep their defaults. A missing file is a NotFound error; unknown keys, values of the wrong
// type and text that is not a JSON object are InvalidData errors.
math::Result<DeveloperMenuSettings> LoadDeveloperMenuSettings(const std::filesystem::path& path);
math::Result<DeveloperMenuSettings> ParseDeveloperMenuSettings(std::string_view json);

void RegisterDeveloperMenu(engine::Engine& engine, const DeveloperMenuSettings& settings = {});
// The settings of the running framework (the defaults when none were registered).
const DeveloperMenuSettings& GetDeveloperMenuSettings();

}  // namespace Kelmo
