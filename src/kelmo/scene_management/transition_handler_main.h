// TransitionHandlerMain: the default transition. Covers the screen, asks the offers, runs the
// resource step, loads the target (the settings' first scene when the target does not exist) and
// uncovers the screen once the scene is active.
#pragma once

#include <memory>

#include "engine/core/engine.h"  // scene_manager.h does not stand alone
#include "engine/core/scene_manager.h"
#include "kelmo/scene_management/scene_offer.h"
#include "kelmo/scene_management/transition_handler.h"

namespace Kelmo::SceneManagement {

class TransitionHandlerMain : public TransitionHandler {
public:
    using TransitionHandler::TransitionHandler;

    void PrepareTransition() override;
    engine::Routine LoadAction() override;
    TransitionHandler& AllowSceneActivation(bool allow) override;
    using TransitionHandler::AllowSceneActivation;

    // The screen is covered: raise the event and ask the offers.
    void ChangeScene();
    OfferReply CheckAllOffers(const std::string& current_scene);

    // The platform's running scene load.
    std::shared_ptr<engine::SceneLoad> operation;

private:
    static engine::Routine LoadRoutine(std::shared_ptr<TransitionHandlerMain> self);
};

// Starts loading `target` (replacing the open scenes), falling back to the settings' first scene;
// when neither exists: logs "First scene <name> are not found.", shows the no-connection panel and
// gives nullptr. Updates handler.target_scene to what is loaded.
std::shared_ptr<engine::SceneLoad> StartTargetLoad(TransitionHandler& handler);

// Waits until no full-screen advertisement is visible, then logs
// "Continue transition after all offers done" and runs then.
void ContinueAfterAds(std::shared_ptr<TransitionHandler> handler);

}  // namespace Kelmo::SceneManagement
