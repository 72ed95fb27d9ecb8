// InitLocalization: how localization starts. Register() puts it on an engine next to Bootstrap():
//
//   Kelmo::BootstrapOptions options;
//   Kelmo::Localization::InitLocalization::UseShippedTables(options.settings);
//   Kelmo::Bootstrap(engine, options);
//   Kelmo::Localization::InitLocalization::Register(engine);
//   engine.Start(Kelmo::SceneManagement::SceneLoaderBase::zero_scene);
//
// After "InitScene" has loaded, Init() (a gated start-up routine) makes the detected language ready;
// its text table is loaded during the first transition, which waits for it, so the menu opens with
// its texts in place. From then on the framework's own texts (warning panels, loading messages)
// follow the current language too.
#pragma once

#include <string_view>

#include "engine/core/engine.h"
#include "kelmo/services/kelmo_settings.h"

namespace Kelmo::Localization {

class InitLocalization {
public:
    static constexpr std::string_view kRoutineName = "InitLocalization.Init";

    // Registers the shipped text tables (unless the game registered its own under those names) and
    // Init() as a gated routine of the moment after the first scene has loaded.
    static void Register(engine::Engine& engine);
    // Unless the settings leave localization to an external resource-package module
    // (asset_bundle_storage_enabled): installs a LocalizationResources storage and makes the
    // detected language ready.
    static void Init();

    // The game's text configuration: JSON tables at the record's localized_text_path (by default
    // the shipped "LanguageText/Text<language>"), English always shipped. Tables are downloaded
    // only when the path's prefix is made an https address ending in the tables' common name, for
    // example "https://cdn.example.org/orvik/LanguageText/Text" (settings file key
    // "localized_text_path"); English then still comes from the shipped table, so a failed download
    // falls back to it.
    static void UseShippedTables(KelmoSettingsData& settings);
};

}  // namespace Kelmo::Localization
