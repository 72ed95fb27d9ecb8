/*
 * Runs a scene change as a chain of callbacks that ends in one resumable routine. The finished
 * fade leads to ChangeScene, which asks the offers and then starts the load at once or leaves that
 * to the end of an advertisement; LoadRoutine loads the target, waits and completes.
 * StartTargetLoad and ContinueAfterAds take the base handler because other kinds of transition use
 * them too.
 */
#include "kelmo/scene_management/transition_handler_main.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "kelmo/ads/ads_manager.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/ui/service_fade.h"
#include "kelmo/ui/warning_panel.h"

namespace Kelmo::SceneManagement {
namespace {

void Say(std::string_view message) { KelmoDebugExtensions::Log(KelmoDebug::SceneLoader, message); }

// The sizes are compared first, so std::equal cannot run past b. The casts matter because tolower
// is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A transition waiting for the end of a full-screen advertisement.
struct AdsWait {
    std::shared_ptr<TransitionHandler> handler;
    // Set at the first report that the advertisement is gone, so a repeated report cannot continue
    // the load twice.
    bool done = false;
};

}  // namespace

std::shared_ptr<engine::SceneLoad> StartTargetLoad(TransitionHandler& handler) {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return nullptr;
    engine::SceneManager& scenes = rt->engine().scenes();
    const std::string& first = KelmoSettings::settings().first_scene_name;
    // The fallback is written back to the handler because the load routine later waits for the
    // active scene to carry target_scene's name; with the old name that wait would not end.
    if (!scenes.Exists(handler.target_scene) && handler.target_scene != first) handler.target_scene = first;
    if (!scenes.Exists(handler.target_scene)) {
        KelmoDebugExtensions::Error(KelmoDebug::SceneLoader, "First scene " + handler.target_scene + " are not found.");
        UI::WarningPanel::ShowNoConnection(true, false);
        return nullptr;
    }
    return scenes.LoadAsync(handler.target_scene, engine::LoadSceneMode::Single);
}

void ContinueAfterAds(std::shared_ptr<TransitionHandler> handler) {
    // The listener below hears changes only, so with no advertisement on screen there would be
    // nothing to wake it.
    if (!Ads::AdsManager::IsFullscreenAdVisible()) {
        Say("Continue transition after all offers done");
        handler->ContinueLoad();
        return;
    }
    auto wait = std::make_shared<AdsWait>();
    wait->handler = std::move(handler);
    // Keyed on the wait, so that the listener can remove itself by an equal delegate.
    auto listener = Utility::Delegate<void(bool)>::Keyed(wait.get(), nullptr, [wait](bool visible) {
        if (visible || wait->done) return;
        wait->done = true;
        Ads::AdsManager::RemoveOnFullscreenAdVisibilityChanged(
            Utility::Delegate<void(bool)>::Keyed(wait.get(), nullptr, [](bool) {}));
        Say("Continue transition after all offers done");
        std::shared_ptr<TransitionHandler> h = std::move(wait->handler);
        if (h) h->ContinueLoad();
    });
    Ads::AdsManager::AddOnFullscreenAdVisibilityChanged(std::move(listener));
}

void TransitionHandlerMain::PrepareTransition() {
    Say("Prepare default transition");
    auto self = std::static_pointer_cast<TransitionHandlerMain>(shared_from_this());
    UI::ServiceFade::FadeScreen(1, fade_in_duration, [self] { self->ChangeScene(); }, fade_color);
}

void TransitionHandlerMain::ChangeScene() {
    // The handler may have been completed while the fade ran. It is checked again after the
    // offers, since they and the covered event run other code.
    if (completed_) return;
    ScreenCovered();
    const OfferReply reply = CheckAllOffers(SceneLoaderBase::GetCurrentSceneName());
    if (completed_) return;
    if (reply == OfferReply::ShowWithAds) {
        ContinueAfterAds(shared_from_this());
    } else {
        // ShownNoAds comes here as well as Skipped: the load reads target_scene only when it
        // starts, so a redirected target is simply what gets loaded.
        ContinueLoad();
    }
}

OfferReply TransitionHandlerMain::CheckAllOffers(const std::string& current_scene) {
    return SceneLoaderBase::CheckAllOffers(current_scene, target_scene);
}

TransitionHandler& TransitionHandlerMain::AllowSceneActivation(bool allow) {
    TransitionHandler::AllowSceneActivation(allow);
    // Before the load starts there is no operation; LoadRoutine then copies the stored flag to it.
    if (operation) operation->allowSceneActivation = allow;
    return *this;
}

engine::Routine TransitionHandlerMain::LoadAction() {
    return LoadRoutine(std::static_pointer_cast<TransitionHandlerMain>(shared_from_this()));
}

// Static with a shared pointer, so that the suspended routine itself keeps the handler alive.
engine::Routine TransitionHandlerMain::LoadRoutine(std::shared_ptr<TransitionHandlerMain> self) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) co_return;
    if (self->visible_loading_ui) UI::ServiceFade::ShowLoadingUI();
    SceneLoaderBase::ChangeLoadProgress(0.01f);
    // Taken before the resource step, so that step counts towards the animation time: with 3 s
    // asked and 1.2 s gone, 1.8 s are waited below.
    const double start = e->time().RealtimeSinceStartup();
    if (self->handle_loadables) co_await SceneLoaderBase::LoadResourcesAction();

    Say("Load target scene: " + self->target_scene);
    self->operation = StartTargetLoad(*self);
    if (!self->operation) co_return;  // the transition stays registered
    self->operation->allowSceneActivation = self->allow_done_transition;

    if (self->animation_duration > 0) {
        const double left = self->animation_duration - (e->time().RealtimeSinceStartup() - start);
        if (left > 0) co_await engine::WaitRealtime(static_cast<float>(left));
    }
    while (!self->operation->IsDone()) {
        // Runs slightly ahead of the real progress: 0.5 is told as 0.55, and from 0.95 on it is
        // held at 1.
        SceneLoaderBase::ChangeLoadProgress(std::min(1.0f, self->operation->progress() + 0.05f));
        co_await engine::NextFrame{};
    }
    SceneLoaderBase::ChangeLoadProgress(1);
    // A finished load is not enough: the cover stays until activation is allowed and the target is
    // the active scene. Both are read anew each frame, so AllowSceneActivation may be called
    // during the wait.
    while (!self->allow_done_transition || !EqualsIgnoreCase(SceneLoaderBase::GetCurrentSceneName(), self->target_scene))
        co_await engine::NextFrame{};
    self->Complete();
}

}  // namespace Kelmo::SceneManagement
