// TransitionHandler: one change of scene, from covering the screen to uncovering it. Handlers are
// made by the loader's SwitchToScene calls (or by hand) and applied with
// SceneLoaderBase::ApplyTransition; only one runs at a time, and a handler is used once. The
// builder calls return the handler so that they chain:
//   SceneLoaderBase::SwitchToScene("Menu", -1)->VisibleLoading(false).AnimationDuration(1);
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "math/color.h"

namespace Kelmo::SceneManagement {

class ISceneOffer;

class TransitionHandler : public std::enable_shared_from_this<TransitionHandler> {
public:
    static constexpr std::uint8_t loadStateAwake = 0;
    static constexpr std::uint8_t loadStateWaitOfPrepare = 1;
    static constexpr std::uint8_t loadStatePrepare = 2;

    // A negative fade_duration means the settings' transition_duration.
    TransitionHandler(std::string target_scene, float fade_duration);
    virtual ~TransitionHandler() = default;
    TransitionHandler(const TransitionHandler&) = delete;
    TransitionHandler& operator=(const TransitionHandler&) = delete;

    // ---- builder ----
    TransitionHandler& VisibleLoading(bool visible);
    TransitionHandler& FadeColor(math::Color color);
    TransitionHandler& HandleILoadable(bool handle);
    // Negative: the settings' duration.
    TransitionHandler& FadeInDuration(float seconds);
    TransitionHandler& FadeOutDuration(float seconds);
    TransitionHandler& AllowScreenCoveredEvent(bool allow);
    // Whether the loaded scene may be activated and the transition finish.
    virtual TransitionHandler& AllowSceneActivation(bool allow);
    TransitionHandler& AllowSceneActivation() { return AllowSceneActivation(true); }
    TransitionHandler& AnimationDuration(float seconds);
    bool IsSceneActivationAllowed() const { return allow_done_transition; }

    // Ends the running transition at once: its load routine stops and the cover goes at once.
    static void Stop();

    // ---- the steps, as the loader drives them ----
    // Checks the target and that the handler is unused; queues NextFrameInit for the next frame.
    bool IsValid();
    void NextFrameInit();
    // Covers the screen and goes on.
    virtual void PrepareTransition() = 0;
    // An offer is done (used by transitions that show an offer's scene).
    virtual void CompleteOffer(ISceneOffer& sceneOffer);
    // The resumable load routine.
    virtual engine::Routine LoadAction() = 0;
    // Uncovers the screen and releases the loader.
    virtual void Complete();
    // Raises the loader's screen-covered event when allowed.
    void ScreenCovered();
    // Starts LoadAction as loadAction, once.
    void ContinueLoad();

    // The kind's class name, for log lines.
    std::string KindName() const;
    bool completed() const { return completed_; }

    // ---- fields ----
    float fade_out_duration;
    float fade_in_duration;
    float animation_duration = 0;
    bool visible_loading_ui = true;
    bool handle_loadables = true;
    bool allow_screen_covered_event = true;
    math::Color fade_color{0, 0, 0, 0};  // (0, 0, 0, 0): the service fade's own colour
    std::string target_scene;
    std::uint8_t loadState = loadStateAwake;
    bool allow_done_transition = true;
    engine::RoutineHandle loadAction;

protected:
    // loadAction is set (it marks the handler as used; a kind may clear it to continue later).
    bool has_load_action_ = false;
    bool completed_ = false;
};

}  // namespace Kelmo::SceneManagement
