// Scenes and SceneLoader: the game's names for its scenes and its facade over SceneLoaderBase.
// A scene's name is the member's name; value 5 has two names and always turns into "CreativeMap".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"  // scene_manager.h does not stand alone
#include "engine/core/scene_manager.h"
#include "kelmo/ads/ads_service.h"
#include "kelmo/scene_management/transition_handler.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/utility/delegate.h"

namespace Kelmo::SceneManagement {

enum class Scenes : int {
    None = 0,
    Menu = 1,
    RateMeScene = 2,
    NewAdsDemo = 4,
    CreativeMap = 5,
    Kick = 5,
};

// "None", "Menu", "RateMeScene", "NewAdsDemo", "CreativeMap"; "" for values that are no member.
std::string SceneName(Scenes scene);
// The member named name (exact), or None.
Scenes SceneFromName(std::string_view name);

class SceneLoader {
public:
    static std::shared_ptr<TransitionHandler> SwitchToScene(Scenes target_scene, float fade_duration);
    static std::shared_ptr<TransitionHandler> SwitchToScene(Scenes target_scene, float fade_duration,
                                                            engine::LoadSceneMode scene_load_mode);
    static std::shared_ptr<TransitionHandler> SwitchToScene(Scenes target_scene, TransitionMethod transition_type,
                                                            float fade_duration, engine::LoadSceneMode scene_load_mode);
    // The active scene as a member; None when its name is no member.
    static Scenes GetCurrentScene();

    // Raised with (from, to) whenever the active scene changes while it has listeners.
    static void AddOnSceneLoaded(SafeEvent<Scenes, Scenes>::Listener listener);
    static void RemoveOnSceneLoaded(const SafeEvent<Scenes, Scenes>::Listener& listener);

    // show_ads true: the ads services' interstitial is shown while the screen is covered.
    static std::shared_ptr<TransitionHandler> SimulateTransition(Utility::Action on_screen_covered, bool show_ads,
                                                                 float override_duration);
    // Puts the small banner at pos and, when visible has a value, shows or hides it.
    static void OverrideBannerSettings(std::optional<bool> visible, Ads::BannerPosition pos);
};

}  // namespace Kelmo::SceneManagement
