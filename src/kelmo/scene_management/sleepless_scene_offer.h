// SleeplessSceneOffer: this game's screen-sleep rule. The screen never sleeps while the game runs,
// so the offer has no scenes of its own and is never registered: asking whether it is empty is
// where the rule is applied.
#pragma once

#include "kelmo/scene_management/scene_offer_base.h"

namespace Kelmo::SceneManagement {

class SleeplessSceneOffer final : public SleeplessSceneBaseOffer {
public:
    bool IsNeverSleepScreen() override { return true; }
    std::vector<std::string> ScenesList() override { return {}; }
};

}  // namespace Kelmo::SceneManagement
