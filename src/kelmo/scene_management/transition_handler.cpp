/*
 * Holds the steps common to the kinds of transition and the flags that keep those steps in order.
 * IsValid accepts a handler and queues NextFrameInit, which calls the kind's PrepareTransition;
 * once the screen is covered the kind calls ContinueLoad, which starts its LoadAction routine, and
 * Complete ends the run. has_load_action_ stops a second start, while completed_ makes late
 * callbacks of a stopped transition do nothing.
 */
#include "kelmo/scene_management/transition_handler.h"

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_settings.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/ui/service_fade.h"
#include "kelmo/utility/type_name.h"

namespace Kelmo::SceneManagement {
namespace {

// With -1 the settings' duration is used; 0 is kept as a real value and means no fade time.
float OrSettings(float seconds) { return seconds < 0 ? KelmoSettings::settings().transition_duration : seconds; }

void Say(std::string_view message) { KelmoDebugExtensions::Log(KelmoDebug::SceneLoader, message); }

}  // namespace

TransitionHandler::TransitionHandler(std::string target, float fade_duration)
    : fade_out_duration(OrSettings(fade_duration)),
      fade_in_duration(OrSettings(fade_duration)),
      target_scene(std::move(target)) {}

TransitionHandler& TransitionHandler::VisibleLoading(bool visible) {
    visible_loading_ui = visible;
    return *this;
}

TransitionHandler& TransitionHandler::FadeColor(math::Color color) {
    fade_color = color;
    return *this;
}

TransitionHandler& TransitionHandler::HandleILoadable(bool handle) {
    handle_loadables = handle;
    return *this;
}

TransitionHandler& TransitionHandler::FadeInDuration(float seconds) {
    fade_in_duration = OrSettings(seconds);
    return *this;
}

TransitionHandler& TransitionHandler::FadeOutDuration(float seconds) {
    fade_out_duration = OrSettings(seconds);
    return *this;
}

TransitionHandler& TransitionHandler::AllowScreenCoveredEvent(bool allow) {
    Say("Set Wait of allowance to complete transition");
    allow_screen_covered_event = allow;
    return *this;
}

TransitionHandler& TransitionHandler::AllowSceneActivation(bool allow) {
    Say(std::string("Allow scene activation state changed to ") + (allow ? "True" : "False"));
    allow_done_transition = allow;
    return *this;
}

TransitionHandler& TransitionHandler::AnimationDuration(float seconds) {
    animation_duration = seconds;
    return *this;
}

void TransitionHandler::Stop() {
    std::shared_ptr<TransitionHandler> running = SceneLoaderBase::GetTransitionHandler();
    if (!running) return;
    Say("Stop transition action");
    // The routine is stopped before Complete, so it cannot go on loading or complete the handler a
    // second time.
    RoutineHandler::Stop(running->loadAction);
    // Complete reads this duration for its fade, so it must be zeroed first for the cover to go at
    // once.
    running->fade_out_duration = 0;
    running->Complete();
}

// More than a test: a true result has also queued the start. If it is called twice before the next
// frame, the second queued NextFrameInit finds loadState already moved on and is ignored.
bool TransitionHandler::IsValid() {
    if (target_scene.empty() || target_scene == SceneLoaderBase::none_scene) {
        KelmoDebugExtensions::Error(KelmoDebug::SceneLoader, "Switch to Null scene is impossible!");
        return false;
    }
    if (has_load_action_) {
        KelmoDebugExtensions::Error(KelmoDebug::SceneLoader,
                                    "The current transition is considered completed and cannot be reused.");
        return false;
    }
    loadState = loadStateWaitOfPrepare;
    std::shared_ptr<TransitionHandler> self = shared_from_this();
    // The captured pointer keeps the handler alive until the next frame, so the handler must be
    // owned by a shared_ptr. The delay also lets builder calls chained after this one in the same
    // frame take effect before PrepareTransition reads the fields.
    NextFrameCall::Add([self] { self->NextFrameInit(); });
    return true;
}

void TransitionHandler::NextFrameInit() {
    if (loadState != loadStateWaitOfPrepare) {
        Say("The call init the scene transition, was ignored since init already started.");
        return;
    }
    loadState = loadStatePrepare;
    if (completed_) return;  // stopped before it began
    PrepareTransition();
}

void TransitionHandler::CompleteOffer(ISceneOffer& sceneOffer) { (void)sceneOffer; }

void TransitionHandler::Complete() {
    // Set before the outside calls below, so anything they trigger already sees this handler as
    // finished.
    completed_ = true;
    if (visible_loading_ui) UI::ServiceFade::HideLoadingUI();
    UI::ServiceFade::FadeScreen(0, fade_out_duration, {}, fade_color);
    SceneLoaderBase::CompleteTransition();
}

void TransitionHandler::ScreenCovered() {
    if (allow_screen_covered_event) SceneLoaderBase::ScreenCovered();
}

void TransitionHandler::ContinueLoad() {
    if (completed_) return;
    if (has_load_action_) {
        Say("The call to continue loading the scene, after processing the Scene Offers, was ignored since the load "
            "already started.");
        return;
    }
    Say("Start coroutine of Load scene resources");
    // Raised before the routine starts, so a ContinueLoad made from within that start is ignored
    // too.
    has_load_action_ = true;
    loadAction = RoutineHandler::Start(LoadAction(), false);
}

std::string TransitionHandler::KindName() const { return Utility::ShortTypeName(typeid(*this)); }

}  // namespace Kelmo::SceneManagement
