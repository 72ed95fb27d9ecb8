// SceneLoaderBase: the one loader every change of scene goes through. A change is carried out by a
// transition handler: it covers the screen with the service fade, lets registered offers take a
// turn, waits for registered loadables, loads the target scene and uncovers the screen. One
// transition at a time: a request while one runs is refused with an error. The loader's state
// belongs to the running framework (one loader per engine).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/engine.h"  // scene_manager.h does not stand alone
#include "engine/core/scene_manager.h"
#include "kelmo/scene_management/loadable.h"
#include "kelmo/scene_management/scene_offer.h"
#include "kelmo/scene_management/transition_handler.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/safe_event.h"
#include "kelmo/utility/delegate.h"

namespace Kelmo::SceneManagement {

class SceneLoaderBase {
public:
    static constexpr std::string_view zero_scene = "InitScene";
    static constexpr std::string_view none_scene = "None";
    static constexpr std::string_view transition_simulation = "Simulation-Scene";

    // ---- transitions ----
    // A default transition to target_scene (fade_duration negative: the settings' duration),
    // applied; the running handler, or nullptr when the request was invalid. The load mode is ignored.
    static std::shared_ptr<TransitionHandler> SwitchToScene(const std::string& target_scene, float fade_duration);
    static std::shared_ptr<TransitionHandler> SwitchToScene(const std::string& target_scene, float fade_duration,
                                                            engine::LoadSceneMode scene_load_mode);
    // transition_type Default means the settings' transition_method; None makes both fades 0 s.
    static std::shared_ptr<TransitionHandler> SwitchToScene(const std::string& target_scene,
                                                            TransitionMethod transition_type, float fade_duration,
                                                            engine::LoadSceneMode scene_load_mode);
    // Through an empty scene, freeing the old scene before the new one loads.
    static std::shared_ptr<TransitionHandler> SwitchViaEmpty(const std::string& target_scene);
    // Covers and uncovers the screen without changing the scene; show_ads runs while covered.
    static std::shared_ptr<TransitionHandler> SimulateTransition(Utility::Action on_screen_covered,
                                                                 Utility::Action show_ads, float override_duration);
    // A simulated transition that asks the offers and shows an answering offer's scene on top.
    static std::shared_ptr<TransitionHandler> SimulateTransition(const std::string& name,
                                                                 Utility::Action on_screen_covered,
                                                                 float override_duration);
    // Registers the handler unless a transition runs (then the running one is given back).
    static std::shared_ptr<TransitionHandler> ApplyTransition(std::shared_ptr<TransitionHandler> handler);

    static bool IsLoadingLevel();
    static std::shared_ptr<TransitionHandler> GetTransitionHandler();
    static std::string GetCurrentSceneName();
    static std::string GetStringCurrentScene() { return GetCurrentSceneName(); }
    // The running transition's target, else the active scene's name.
    static std::string GetTargetSceneName();
    // Replaces the running transition's target; an error while idle.
    static void SetTargetScene(const std::string& scene);
    static std::string GetSuspendedSceneName();
    static std::string GetPreviousSceneName();
    // The active scene's name equals scene_name ignoring case; or the active scene is the build's
    // first scene and scene_name is "None" ignoring case.
    static bool IsSceneActive(std::string_view scene_name);
    static bool IsSceneLoaded(std::string_view scene_name);

    // ---- events ----
    static void AddOnScreenCovered(Utility::Action listener);
    static void RemoveOnScreenCovered(const Utility::Action& listener);
    static void AddOnLoadProgressChange(Utility::Delegate<void(float)> listener);
    static void RemoveOnLoadProgressChange(const Utility::Delegate<void(float)>& listener);
    // Tells the progress listeners; a throwing one is logged as "OnLoadProgressChange".
    static void ChangeLoadProgress(float percent);
    static void ScreenCovered();
    // Releases the running handler.
    static void CompleteTransition();

    // ---- loadables ----
    // Appended when not null and not done (the same loadable may be added twice).
    static void AddLoadable(std::shared_ptr<ILoadable> loadable);
    static void RemoveLoadable(const std::shared_ptr<ILoadable>& loadable);
    // Every entry with that identifier is disposed and removed.
    static void RemoveLoadable(const std::string& identifier);
    template <class T>
    static std::shared_ptr<T> FindLoadable() {
        for (const auto& l : Loadables())
            if (auto t = std::dynamic_pointer_cast<T>(l)) return t;
        return nullptr;
    }
    static std::vector<std::shared_ptr<ILoadable>> Loadables();
    // Whether any entry is not done; when all are done the list is emptied.
    static bool IsResourcesAreWaiting();
    // The resource step as a nested routine; an empty routine when nothing waits.
    static engine::Routine LoadResourcesAction();

    // ---- offers ----
    using OfferFactory = std::function<std::shared_ptr<ISceneOffer>()>;
    // The offers made by InitializeSceneOffers (the game's fixed registry).
    static void SetOfferRegistry(std::vector<OfferFactory> registry);
    static void InitializeSceneOffers();
    static void AddOffer(std::shared_ptr<ISceneOffer> offer);
    static void RemoveOffer(const std::shared_ptr<ISceneOffer>& offer);
    static void RemoveOffer(const ISceneOffer* offer);
    template <class T>
    static void RemoveOffers() {
        RemoveOffersIf([](ISceneOffer& o) { return dynamic_cast<T*>(&o) != nullptr; });
    }
    template <class T>
    static std::shared_ptr<T> FindOffer() {
        for (const auto& o : Offers())
            if (auto t = std::dynamic_pointer_cast<T>(o)) return t;
        return nullptr;
    }
    static bool HasOffer(const ISceneOffer* offer);
    // The registered offers by ascending priority (made on first use).
    static std::vector<std::shared_ptr<ISceneOffer>> Offers();
    static void LogOffer(int index, const std::string& message);
    static int SortByPriority(ISceneOffer& x, ISceneOffer& y);
    static bool TrySetPreviousSceneName(const std::string& scene);
    // Asks the offers from the highest priority down; the first that takes the turn ends the asking.
    static OfferReply CheckAllOffers(const std::string& current_scene, const std::string& target_scene);

    // ---- start-up ----
    // In "InitScene": switches to the settings' first scene at the end of the current frame.
    static void StaticAwake();
    static void SwithToFirstScene();

private:
    static void RemoveOffersIf(const std::function<bool(ISceneOffer&)>& pred);
};

// SceneOfferExtension.CompleteOffer: an offer is done with the player. With a transition running it
// is handed to that transition; otherwise the loader goes on to the scene the offer interrupted.
void CompleteOffer(ISceneOffer& offer);

}  // namespace Kelmo::SceneManagement
