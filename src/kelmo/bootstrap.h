// Bootstrap: puts the framework on an engine. The app calls it once before starting the engine in
// "InitScene":
//
//   engine::Engine engine(std::make_unique<engine::RealClock>());
//   Kelmo::Bootstrap(engine);              // settings, templates, scenes, start-up routines
//   // ... the game registers its scenes ("Menu", "CreativeMap") and templates here ...
//   engine.Start(Kelmo::SceneManagement::SceneLoaderBase::zero_scene);
//   while (!engine.QuitRequested()) engine.Frame();
//
// Start-up then runs in this order: before the first scene the settings record is read (which
// opens or closes the start-up gate) and the update loadable is registered; the engine loads
// "InitScene"; the gated routines run (pause service, scene loader, ads glue); at the end of the
// first frame the loader switches to the settings' first scene, waiting for the registered
// loadables.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/kelmo_settings.h"

namespace Kelmo {

struct BootstrapOptions {
    // The record before the file's overrides (the framework's defaults unless the game gives one).
    KelmoSettingsData settings;
    // Overrides of the record, read when the file exists. A file that cannot be read or parsed is
    // reported as an error and the record stays as given.
    std::filesystem::path settings_file = "assets/ProjectSettings.json";
    // Registers "InitScene" and, when the game has no scene of the first scene's name yet, an empty
    // placeholder under that name (the game's own registration replaces it).
    bool register_framework_scenes = true;
    // The scene offers the loader makes on first use; GameSceneOffers() when not given.
    std::optional<std::vector<SceneManagement::SceneLoaderBase::OfferFactory>> offers;
};

// Adds the framework to the engine (once; later calls return the same runtime), registers the
// settings resource "ProjectSettings" unless the game registered one, the bare "FadeScreen"
// template unless one is registered, the framework scenes, and the start-up routines.
KelmoRuntime& Bootstrap(engine::Engine& engine, const BootstrapOptions& options = {});

// "InitScene" (empty) and an empty placeholder named first_scene when no such scene is registered.
void RegisterFrameworkScenes(engine::Engine& engine, const std::string& first_scene);

// The bare fade screen: a ServiceFade with an inactive loading child, no visuals. The UI layer
// registers the real "FadeScreen" template (with its widgets) before Bootstrap, or over it after.
void RegisterFrameworkTemplates(engine::Engine& engine);

// This game's scene offers: the interstitial advertisement between scenes, the additional
// advertisement offer (empty) and the never-sleep screen rule.
std::vector<SceneManagement::SceneLoaderBase::OfferFactory> GameSceneOffers();

// The splash step of start-up: reads the settings record. A splash video is played when the record
// names one and a video player exists; there is none yet, so a named video is reported and skipped.
class SplashMovie {
public:
    static void Play();
};

}  // namespace Kelmo
