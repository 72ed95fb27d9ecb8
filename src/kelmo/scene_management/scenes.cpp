/*
 * Puts the game's enum of scenes in front of the string-based loader. Calls going in turn a member
 * into its name and pass it on; names coming back are turned into members, with None for unknown
 * ones. Scene-change listeners live in per-runtime state and are fed by a single hook, installed
 * when the first listener is added.
 */
#include "kelmo/scene_management/scenes.h"

#include "kelmo/ads/ads_manager.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::SceneManagement {
namespace {

struct SceneEventState {
    SafeEvent<Scenes, Scenes> onSceneLoaded;
    // Set once the runtime hook is installed, so that further listeners do not add a second hook
    // and get each change twice.
    bool hooked = false;
};

}  // namespace

std::string SceneName(Scenes scene) {
    // Kick has no case because it shares value 5 with CreativeMap, and a second label of the same
    // value would not compile.
    switch (scene) {
        case Scenes::None: return "None";
        case Scenes::Menu: return "Menu";
        case Scenes::RateMeScene: return "RateMeScene";
        case Scenes::NewAdsDemo: return "NewAdsDemo";
        case Scenes::CreativeMap: return "CreativeMap";
    }
    return {};
}

Scenes SceneFromName(std::string_view name) {
    for (Scenes s : {Scenes::Menu, Scenes::RateMeScene, Scenes::NewAdsDemo, Scenes::CreativeMap})
        if (SceneName(s) == name) return s;
    // The loop cannot find this name, as SceneName gives "CreativeMap" for value 5. "Kick"
    // therefore becomes 5, and turning that back into a name gives "CreativeMap".
    if (name == "Kick") return Scenes::Kick;
    return Scenes::None;
}

std::shared_ptr<TransitionHandler> SceneLoader::SwitchToScene(Scenes target_scene, float fade_duration) {
    return SceneLoaderBase::SwitchToScene(SceneName(target_scene), fade_duration);
}

std::shared_ptr<TransitionHandler> SceneLoader::SwitchToScene(Scenes target_scene, float fade_duration,
                                                              engine::LoadSceneMode scene_load_mode) {
    return SceneLoaderBase::SwitchToScene(SceneName(target_scene), fade_duration, scene_load_mode);
}

std::shared_ptr<TransitionHandler> SceneLoader::SwitchToScene(Scenes target_scene, TransitionMethod transition_type,
                                                              float fade_duration,
                                                              engine::LoadSceneMode scene_load_mode) {
    return SceneLoaderBase::SwitchToScene(SceneName(target_scene), transition_type, fade_duration, scene_load_mode);
}

Scenes SceneLoader::GetCurrentScene() { return SceneFromName(SceneLoaderBase::GetCurrentSceneName()); }

void SceneLoader::AddOnSceneLoaded(SafeEvent<Scenes, Scenes>::Listener listener) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return;
    SceneEventState& s = rt->State<SceneEventState>();
    s.onSceneLoaded += std::move(listener);
    if (s.hooked) return;
    s.hooked = true;
    // The hook looks the state up again on each change instead of holding a reference to it. It
    // stays installed after the last listener is removed and then does nothing, because the event
    // tests as empty.
    rt->AddSceneChangeHook([](const std::string& from, const std::string& to) {
        SceneEventState* st = KelmoRuntime::CurrentState<SceneEventState>();
        if (st && st->onSceneLoaded) st->onSceneLoaded.Invoke(SceneFromName(from), SceneFromName(to));
    });
}

void SceneLoader::RemoveOnSceneLoaded(const SafeEvent<Scenes, Scenes>::Listener& listener) {
    if (SceneEventState* s = KelmoRuntime::CurrentState<SceneEventState>()) s->onSceneLoaded -= listener;
}

std::shared_ptr<TransitionHandler> SceneLoader::SimulateTransition(Utility::Action on_screen_covered, bool show_ads,
                                                                   float override_duration) {
    // An empty action stands for no advertisement; the simulated transition tests for it before it
    // calls.
    Utility::Action ads = show_ads ? Utility::Action(&Ads::AdsManager::ShowInterstitial) : Utility::Action();
    return SceneLoaderBase::SimulateTransition(std::move(on_screen_covered), std::move(ads), override_duration);
}

void SceneLoader::OverrideBannerSettings(std::optional<bool> visible, Ads::BannerPosition pos) {
    // The position is applied first, so a banner shown below already has its place; without a
    // value in visible, only the position changes.
    Ads::AdsManager::SetBannerPosition(pos);
    if (!visible) return;
    if (*visible) {
        Ads::AdsManager::ShowSmallBanner();
    } else {
        Ads::AdsManager::HideSmallBanner();
    }
}

}  // namespace Kelmo::SceneManagement
