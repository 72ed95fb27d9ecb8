// The other transition kinds: via an empty scene, and simulated transitions that cover and uncover
// the screen without changing the scene (optionally showing an advertisement or an offer's scene).
// They follow the same rules as the default transition: one at a time, used once, started at the
// next frame.
#pragma once

#include <memory>
#include <string>

#include "engine/core/engine.h"  // scene_manager.h does not stand alone
#include "engine/core/scene_manager.h"
#include "kelmo/scene_management/transition_handler.h"
#include "kelmo/utility/delegate.h"

namespace Kelmo::SceneManagement {

// Unloads the current scene into an empty scene "None" first, then asks the offers and loads the
// target. Progress: up to 0.5 while unloading, 0.6 to 1 while loading.
class TransitionViaEmpty : public TransitionHandler {
public:
    using TransitionHandler::TransitionHandler;

    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    TransitionHandler& AllowSceneActivation(bool allow) override;
    using TransitionHandler::AllowSceneActivation;

    void SceneFaded();

    std::string current_scene;
    std::shared_ptr<engine::SceneLoad> operation;

private:
    static engine::Routine EmptySceneRoutine(std::shared_ptr<TransitionViaEmpty> self);
    static engine::Routine LoadRoutine(std::shared_ptr<TransitionViaEmpty> self);
};

// Covers the screen in opaque black, runs show_ads while covered (unless an advertisement is already
// up), waits for loadables, uncovers, then runs screen_changed.
class SimulationTransitionHandler : public TransitionHandler {
public:
    SimulationTransitionHandler(Utility::Action show_ads, Utility::Action screen_changed, float fade_duration);

    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    void ScreenGotCovered();

    Utility::Action show_ads;
    Utility::Action screen_changed;

private:
    static engine::Routine LoadRoutine(std::shared_ptr<SimulationTransitionHandler> self);
};

// A simulated transition that asks the offers; an answering offer's scene is loaded on top of the
// current one and shown until the offer completes (CompleteOffer), then the transition finishes.
class SimulationTransitionOffersHandler : public TransitionHandler {
public:
    SimulationTransitionOffersHandler(std::string name, Utility::Action screen_changed, float fade_duration);

    void PrepareTransition() override;
    void CompleteOffer(ISceneOffer& sceneOffer) override;
    engine::Routine LoadAction() override;
    void ScreenGotCovered();

    Utility::Action screen_changed;
    std::string transition_name;
    std::shared_ptr<engine::SceneLoad> operation;

private:
    static engine::Routine OfferSceneRoutine(std::shared_ptr<SimulationTransitionOffersHandler> self);
    static engine::Routine LoadRoutine(std::shared_ptr<SimulationTransitionOffersHandler> self);
};

// Runs screen_changed after a simulated transition; a throwing action is logged as "On Screen Changed".
void RunScreenChanged(const Utility::Action& screen_changed);

}  // namespace Kelmo::SceneManagement
