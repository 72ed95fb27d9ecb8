/*
 * Sets the framework up on an engine in one pass: runtime first, then the settings record,
 * templates, scenes and offers, and last the routines queued for the engine's start. The settings
 * record is built in layers, options first and the file's overrides on top, and is then published
 * as an engine resource. What the game registered beforehand under the same resource, template or
 * scene name is kept. The queued routines are only handed over here, so none of the start-up work
 * is done by direct calls.
 */
#include "kelmo/bootstrap.h"

#include "engine/core/log.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/scene_management/ads_offers.h"
#include "kelmo/scene_management/in_app_update.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/scene_management/sleepless_scene_offer.h"
#include "kelmo/services/awake_static.h"
#include "kelmo/services/key_listener.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/services/pause_manager.h"
#include "kelmo/ui/service_fade.h"

namespace Kelmo {

using SceneManagement::SceneLoaderBase;

// Bootstrap starts from options.settings, so this record counts there only if the caller hands it
// over.
KelmoSettingsData GameProjectSettings() {
    KelmoSettingsData record;
    record.first_scene_name = "Menu";
    return record;
}

KelmoRuntime& Bootstrap(engine::Engine& engine, const BootstrapOptions& options) {
    // Asked before Ensure, so a repeated call stops here: its options are ignored and no routine
    // is queued twice.
    if (KelmoRuntime* existing = KelmoRuntime::Of(engine)) return *existing;
    KelmoRuntime& rt = KelmoRuntime::Ensure(engine);
    engine::Engine::Scope scope(engine);
    // Services stay below ads and scene management; these hooks give them what they ask of them.
    PauseManager::SetAppPauseBlocker([] { return Ads::AdsManager::IsFullscreenAdVisible(); });
    KeyListener::SetSuspendedWhile([] { return SceneManagement::SceneLoaderBase::IsLoadingLevel(); });

    // Also the base for the file: LoadSettingsFile receives it, and it stays in force when loading
    // fails.
    KelmoSettingsData record = options.settings;
    if (!options.settings_file.empty()) {
        auto loaded = LoadSettingsFile(options.settings_file, record);
        if (loaded) {
            record = std::move(loaded).value();
        } else if (loaded.error().code != math::ErrorCode::NotFound) {
            engine::Log::Error(loaded.error().message);
        }
    }
    engine::Resources& resources = engine.resources();
    if (!resources.Exists(KelmoSettings::kResourceName))
        resources.Register(std::string(KelmoSettings::kResourceName), std::make_shared<KelmoSettingsData>(record));
    // Read back through the resources, because a record the game registered earlier wins over the
    // local one and may name another first scene.
    auto settings = resources.Load<KelmoSettingsData>(KelmoSettings::kResourceName);

    RegisterFrameworkTemplates(engine);
    if (options.register_framework_scenes)
        RegisterFrameworkScenes(engine, settings ? settings->first_scene_name : record.first_scene_name);
    // The optional is tested, not the list: an empty list given on purpose means no offers, while
    // an unset one means the game's own.
    SceneLoaderBase::SetOfferRegistry(options.offers ? *options.offers : GameSceneOffers());

    using engine::StartupMoment;
    // Not gated (false), because this routine reads the record that decides the gate.
    AwakeStatic::Add(engine, StartupMoment::BeforeFirstScene, "SplashMovie.Play", &SplashMovie::Play, false);
    AwakeStatic::Add(engine, StartupMoment::BeforeFirstScene, "InAppUpdate.Init", &SceneManagement::InAppUpdate::Init,
                     false);
    // Workers may queue next-frame actions at any time, and they cannot make the runner themselves.
    AwakeStatic::Add(engine, StartupMoment::AfterFirstSceneLoaded, "NextFrameCall.CheckAgent",
                     [] { NextFrameCall::CheckAgent(); }, false);
    // From here on the routines are gated (true).
    AwakeStatic::Add(engine, StartupMoment::AfterFirstSceneLoaded, "PauseManager.StaticAwake",
                     &PauseManager::StaticAwake, true);
    AwakeStatic::Add(engine, StartupMoment::AfterFirstSceneLoaded, "SceneLoaderBase.StaticAwake",
                     &SceneLoaderBase::StaticAwake, true);
    AwakeStatic::Add(engine, StartupMoment::AfterFirstSceneLoaded, "AdsManager.StaticAwake",
                     &Ads::AdsManager::StaticAwake, true);
    AwakeStatic::Add(engine, StartupMoment::AfterFirstSceneLoaded, "AdsManager.InitBannerRule",
                     &Ads::AdsManager::InitBannerRule, true);
    return rt;
}

void RegisterFrameworkScenes(engine::Engine& engine, const std::string& first_scene) {
    engine::SceneManager& scenes = engine.scenes();
    const std::string zero(SceneLoaderBase::zero_scene);
    // Takes build index 0 only while no scene holds it; otherwise -1 leaves that index to its
    // holder.
    if (!scenes.Exists(zero)) scenes.Register(zero, {}, scenes.NameOfBuildIndex(0).empty() ? 0 : -1);
    // Checked after the line above, so a first_scene equal to zero_scene is already present and is
    // not registered again.
    if (!first_scene.empty() && !scenes.Exists(first_scene)) scenes.Register(first_scene, {});
}

void RegisterFrameworkTemplates(engine::Engine& engine) {
    engine::Resources& resources = engine.resources();
    const std::string path(UI::ServiceFade::template_path);
    if (resources.Exists(path)) return;
    resources.RegisterTemplate(path, [](engine::Engine& e) {
        engine::GameObject* root = e.CreateGameObject("FadeScreen");
        root->AddComponent<UI::ServiceFade>();
        engine::GameObject* loading = e.CreateGameObject("Loading", &root->transform());
        loading->SetActive(false);
        return root;
    });
}

// Returns factories, not offers: each call of a factory makes a fresh object.
std::vector<SceneLoaderBase::OfferFactory> GameSceneOffers() {
    return {
        [] { return std::make_shared<Ads::InterstitialAdsOffer>(); },
        [] { return std::make_shared<Ads::PremiumInterAdOffer>(); },
        [] { return std::make_shared<SceneManagement::SleeplessSceneOffer>(); },
    };
}

void SplashMovie::Play() {
    // Must come before settings() is read on the next line.
    KelmoSettings::Init();
    const std::string& video = KelmoSettings::settings().splash_video_path;
    if (!video.empty()) engine::Log::Warning("SplashMovie: no video player in this build, skipped " + video);
}

}  // namespace Kelmo
