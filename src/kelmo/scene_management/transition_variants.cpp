/*
 * Carries out the transitions that differ from the default one: one passes through an empty scene,
 * and two cover the screen without replacing the scene, the last of them able to put an offer's
 * scene on top for a while. PrepareTransition fades the cover in, and the fade's callback raises
 * the covered event and settles who takes the turn. A load routine then does the remaining work
 * and calls Complete. The routines hold a shared pointer to their handler, so it outlives their
 * waits.
 */
#include "kelmo/scene_management/transition_variants.h"

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/scene_management/screen_event_log.h"
#include "kelmo/scene_management/transition_handler_main.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/ui/service_fade.h"

namespace Kelmo::SceneManagement {
namespace {

void Say(std::string_view message) { KelmoDebugExtensions::Log(KelmoDebug::SceneLoader, message); }

// Waits out what is left of the handler's animation time since `start` (real time).
engine::Routine WaitAnimation(float animation_duration, double start) {
    engine::Engine* e = engine::Engine::Current();
    if (!e || animation_duration <= 0) co_return;
    // Only the remainder is waited: 2 s asked with 0.5 s already gone gives 1.5 s, and nothing is
    // waited once the time is used up.
    const double left = animation_duration - (e->time().RealtimeSinceStartup() - start);
    if (left > 0) co_await engine::WaitRealtime(static_cast<float>(left));
}

double RealNow() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->time().RealtimeSinceStartup() : 0.0;
}

constexpr math::Color kOpaqueBlack{0, 0, 0, 1};

}  // namespace

void RunScreenChanged(const Utility::Action& screen_changed) {
    Say("Simulation call Screen Changed event");
    if (!screen_changed) return;
    // The callback is the caller's code and runs at the end of a load routine, so whatever it
    // throws is logged here and does not reach the routine.
    try {
        screen_changed();
    } catch (...) {
        KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "On Screen Changed");
    }
}

// ---- via an empty scene ---------------------------------------------------------------------

void TransitionViaEmpty::PrepareTransition() {
    Say("Prepare transition via empty");
    auto self = std::static_pointer_cast<TransitionViaEmpty>(shared_from_this());
    UI::ServiceFade::FadeScreen(1, fade_in_duration, [self] { self->SceneFaded(); }, fade_color);
}

void TransitionViaEmpty::SceneFaded() {
    if (completed_) return;
    ScreenCovered();
    if (visible_loading_ui) UI::ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.01f);
    // Remembered now, because once the empty scene is active the loader would give that scene's
    // name. The unload and the offers both need the old one.
    current_scene = SceneLoaderBase::GetCurrentSceneName();
    // The handle is not kept as loadAction: ContinueLoad starts the load only once, and that call
    // is still to come at the end of this routine.
    RoutineHandler::Start(EmptySceneRoutine(std::static_pointer_cast<TransitionViaEmpty>(shared_from_this())), false);
}

engine::Routine TransitionViaEmpty::EmptySceneRoutine(std::shared_ptr<TransitionViaEmpty> self) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) co_return;
    engine::SceneManager& scenes = rt->engine().scenes();
    Say("Load empty scene");
    engine::Scene& empty = scenes.CreateScene(std::string(SceneLoaderBase::none_scene));
    // The empty scene becomes active before the old one is unloaded, so there is still an active
    // scene when the old one goes.
    scenes.SetActiveScene(empty);
    scenes.Unload(self->current_scene);
    // The first half of the bar is the unload's. The engine unloads a scene in one go at the end of
    // a frame, so its progress is 0 until it is done and 1 after.
    for (;;) {
        const float unload_progress = scenes.GetLoadedScene(self->current_scene) ? 0.0f : 1.0f;
        SceneLoaderBase::ChangeLoadProgress(unload_progress * 0.5f);
        if (unload_progress >= 1) break;
        co_await engine::NextFrame{};
    }
    // The unload takes at least until the end of a frame, and the transition may have been
    // completed meanwhile; the offers must not be asked then.
    if (self->completed_) co_return;
    const OfferReply reply = SceneLoaderBase::CheckAllOffers(self->current_scene, self->target_scene);
    if (reply == OfferReply::ShowWithAds) {
        UI::ServiceFade::SetAlpha(0);  // so that the advertisement is seen
        ContinueAfterAds(self);
    } else {
        self->ContinueLoad();
    }
}

TransitionHandler& TransitionViaEmpty::AllowSceneActivation(bool allow) {
    TransitionHandler::AllowSceneActivation(allow);
    // Reaches a load already under way; before that, the flag stored by the base is copied when
    // LoadRoutine starts the operation.
    if (operation) operation->allowSceneActivation = allow;
    return *this;
}

engine::Routine TransitionViaEmpty::LoadAction() {
    return LoadRoutine(std::static_pointer_cast<TransitionViaEmpty>(shared_from_this()));
}

engine::Routine TransitionViaEmpty::LoadRoutine(std::shared_ptr<TransitionViaEmpty> self) {
    // Puts the cover back after an advertisement, for which it was made transparent. Without one
    // it is already opaque from the fade.
    UI::ServiceFade::SetAlpha(1);
    // Counted from here, so the time spent on the unload and the offers does not shorten the
    // animation time.
    const double start = RealNow();
    if (self->handle_loadables) co_await SceneLoaderBase::LoadResourcesAction();
    Say("Load target scene: " + self->target_scene);
    self->operation = StartTargetLoad(*self);
    if (!self->operation) co_return;
    self->operation->allowSceneActivation = self->allow_done_transition;
    co_await WaitAnimation(self->animation_duration, start);
    while (!self->operation->IsDone()) {
        // Carries on above the half that the unload filled: progress 0 is told as 0.6 and 0.5 as
        // 0.85, and from 0.8 on the value is held at 1.
        SceneLoaderBase::ChangeLoadProgress(std::min(1.0f, self->operation->progress() * 0.5f + 0.6f));
        co_await engine::NextFrame{};
    }
    SceneLoaderBase::ChangeLoadProgress(1);
    // The cover stays until the target is really the active scene, since Complete uncovers the
    // screen.
    while (!self->allow_done_transition || !SceneLoaderBase::IsSceneActive(self->target_scene))
        co_await engine::NextFrame{};
    self->Complete();
}

// ---- simulated --------------------------------------------------------------------------------

SimulationTransitionHandler::SimulationTransitionHandler(Utility::Action show_ads_, Utility::Action screen_changed_,
                                                         float fade_duration)
    : TransitionHandler(std::string(SceneLoaderBase::transition_simulation), fade_duration),
      show_ads(std::move(show_ads_)),
      screen_changed(std::move(screen_changed_)) {
    visible_loading_ui = false;
    handle_loadables = true;
    fade_color = kOpaqueBlack;
}

void SimulationTransitionHandler::PrepareTransition() {
    Say("Prepare simulation transition without change scene");
    auto self = std::static_pointer_cast<SimulationTransitionHandler>(shared_from_this());
    UI::ServiceFade::FadeScreen(1, fade_in_duration, [self] { self->ScreenGotCovered(); }, kOpaqueBlack);
}

void SimulationTransitionHandler::ScreenGotCovered() {
    if (completed_) return;
    ScreenCovered();
    // With an advertisement already on screen show_ads is not called, and the transition goes on
    // without waiting for that advertisement to end.
    if (!show_ads || Ads::AdsManager::IsFullscreenAdVisible()) {
        ContinueLoad();
        return;
    }
    // A failing show_ads is logged and the code goes on to ContinueAfterAds, as otherwise the
    // screen would stay covered.
    try {
        show_ads();
    } catch (...) {
        KelmoDebugExtensions::ExceptionCurrent(KelmoDebug::SceneLoader, "Show ads");
    }
    // An advertisement that did not come up leaves nothing to wait for.
    ContinueAfterAds(shared_from_this());
}

engine::Routine SimulationTransitionHandler::LoadAction() {
    return LoadRoutine(std::static_pointer_cast<SimulationTransitionHandler>(shared_from_this()));
}

engine::Routine SimulationTransitionHandler::LoadRoutine(std::shared_ptr<SimulationTransitionHandler> self) {
    const double start = RealNow();
    // Asked first, so that the loading display appears only when there is something to wait for.
    if (self->handle_loadables && SceneLoaderBase::IsResourcesAreWaiting()) {
        if (self->visible_loading_ui) UI::ServiceFade::ShowLoadingUI();
        co_await SceneLoaderBase::LoadResourcesAction();
    }
    co_await WaitAnimation(self->animation_duration, start);
    while (!self->allow_done_transition) co_await engine::NextFrame{};
    // Completed before the callback runs, so that the callback finds the loader released and can
    // ask for another transition.
    self->Complete();
    RunScreenChanged(self->screen_changed);
}

// ---- simulated with offers ------------------------------------------------------------------

SimulationTransitionOffersHandler::SimulationTransitionOffersHandler(std::string name, Utility::Action screen_changed_,
                                                                     float fade_duration)
    : TransitionHandler(name, fade_duration), screen_changed(std::move(screen_changed_)), transition_name(name) {
    visible_loading_ui = false;
    handle_loadables = true;
    fade_color = kOpaqueBlack;
}

void SimulationTransitionOffersHandler::PrepareTransition() {
    Say("Prepare simulation transition without change scene");
    auto self = std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this());
    UI::ServiceFade::FadeScreen(1, fade_in_duration, [self] { self->ScreenGotCovered(); }, kOpaqueBlack);
}

void SimulationTransitionOffersHandler::ScreenGotCovered() {
    if (completed_) return;
    ScreenCovered();
    // The transition's name stands in for the current scene, so an offer that lists this name
    // among its scenes can answer to it.
    const OfferReply reply =
        SceneLoaderBase::CheckAllOffers(transition_name, std::string(SceneLoaderBase::transition_simulation));
    // The offer has redirected the transition, so target_scene now names the offer's scene. It is
    // loaded additively, which leaves the player's scene in place below.
    if (reply == OfferReply::ShownNoAds) {
        if (visible_loading_ui) UI::ServiceFade::ShowLoadingUI();
        Say("Load Offer scene: " + target_scene);
        auto self = std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this());
        KelmoRuntime* rt = KelmoRuntime::Current();
        if (rt && rt->engine().scenes().Exists(target_scene)) {
            operation = rt->engine().scenes().LoadAsync(target_scene, engine::LoadSceneMode::Additive);
            // ContinueLoad is bypassed here, so the handler is marked as used by hand;
            // OfferSceneRoutine takes the mark away again.
            has_load_action_ = true;
            loadAction = RoutineHandler::Start(OfferSceneRoutine(self), false);
        } else {
            // With no such scene to show, the closing routine runs at once, as if the offer were
            // already done.
            has_load_action_ = true;
            loadAction = RoutineHandler::Start(LoadAction(), false);
        }
    } else if (reply == OfferReply::ShowWithAds) {
        ContinueAfterAds(shared_from_this());
    } else {
        ContinueLoad();
    }
}

engine::Routine SimulationTransitionOffersHandler::OfferSceneRoutine(
    std::shared_ptr<SimulationTransitionOffersHandler> self) {
    // The load is already running during this wait, so the longer of the two counts: a 2 s
    // animation and a 3 s load uncover the offer after about 3 s.
    if (self->animation_duration > 0) co_await engine::WaitRealtime(self->animation_duration);
    while (self->operation && !self->operation->IsDone()) co_await engine::NextFrame{};
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (rt) {
        if (engine::Scene* offer_scene = rt->engine().scenes().GetLoadedScene(self->target_scene)) {
            // The scene below keeps its listener: two would fight over what is heard.
            for (engine::GameObject* root : offer_scene->GetRootGameObjects())
                if (auto* listener = root->GetComponent<engine::AudioListener>()) {
                    listener->SetEnabled(false);
                    break;
                }
            rt->engine().scenes().SetActiveScene(*offer_scene);
        }
    }
    UI::ServiceFade::HideLoadingUI();
    self->has_load_action_ = false;  // the load goes on when the offer completes
    self->loadAction = {};
    // The screen is uncovered without calling Complete, so the transition stays registered while
    // the player is in the offer's scene. That is how the finished offer is handed back to this
    // handler.
    UI::ServiceFade::FadeScreen(0, self->fade_out_duration, {}, self->fade_color);
}

void SimulationTransitionOffersHandler::CompleteOffer(ISceneOffer& sceneOffer) {
    (void)sceneOffer;
    Say("Complete offer");
    auto self = std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this());
    // The screen is covered again before the load goes on, so that the player does not see the
    // offer's scene being removed.
    UI::ServiceFade::FadeScreen(1, fade_in_duration, [self] { self->ContinueLoad(); }, fade_color);
}

engine::Routine SimulationTransitionOffersHandler::LoadAction() {
    return LoadRoutine(std::static_pointer_cast<SimulationTransitionOffersHandler>(shared_from_this()));
}

engine::Routine SimulationTransitionOffersHandler::LoadRoutine(std::shared_ptr<SimulationTransitionOffersHandler> self) {
    const double start = RealNow();
    KelmoRuntime* rt = KelmoRuntime::Current();
    // Differing names mean an offer redirected the transition. With transition_name "Pause" and
    // target_scene "Gift", Gift is unloaded, the routine waits until it is gone, and target_scene
    // becomes "Pause" again.
    if (rt && self->target_scene != self->transition_name) {
        engine::SceneManager& scenes = rt->engine().scenes();
        scenes.Unload(self->target_scene);
        while (scenes.GetLoadedScene(self->target_scene)) co_await engine::NextFrame{};
        self->target_scene = self->transition_name;
    }
    if (self->handle_loadables && SceneLoaderBase::IsResourcesAreWaiting()) {
        if (self->visible_loading_ui) UI::ServiceFade::ShowLoadingUI();
        co_await SceneLoaderBase::LoadResourcesAction();
    }
    // The time starts anew in this routine, so the animation time spent before the offer's scene
    // was shown is not counted.
    co_await WaitAnimation(self->animation_duration, start);
    while (!self->allow_done_transition) co_await engine::NextFrame{};
    ScreenEventLog::Log(self->transition_name);
    self->Complete();
    RunScreenChanged(self->screen_changed);
}

}  // namespace Kelmo::SceneManagement
