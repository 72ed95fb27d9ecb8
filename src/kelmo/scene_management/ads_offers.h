// The scene offers of the ads services: an interstitial advertisement between scenes, and the
// additional advertisement offer (empty in this game, so never registered). They sit beside the
// loader's other offers: an offer answers scene management's question, and the ads service below it
// only shows the advertisement.
#pragma once

#include "kelmo/scene_management/scene_offer.h"

namespace Kelmo::Ads {

// On leaving any scene but "InitScene" and the scenes it must not interrupt, asks for an
// interstitial advertisement: ShowWithAds when one is shown, else Skipped.
class InterstitialAdsOffer : public SceneManagement::ISceneOffer {
public:
    bool IsEmpty() override { return false; }
    bool IsValid() override { return true; }
    int priority() override { return -300; }
    SceneManagement::OfferReply TryShow(const std::string& current_scene, const std::string& target_scene) override;
    // The scenes it must not interrupt.
    std::vector<std::string> ScenesList() override { return {"RateMeScene"}; }
    std::string OfferScene() override { return {}; }
};

class PremiumInterAdOffer : public SceneManagement::ISceneOffer {
public:
    bool IsEmpty() override { return ScenesList().empty(); }
    bool IsValid() override { return true; }
    int priority() override { return -290; }
    SceneManagement::OfferReply TryShow(const std::string&, const std::string&) override {
        return SceneManagement::OfferReply::Skipped;
    }
    std::vector<std::string> ScenesList() override { return {}; }
    std::string OfferScene() override { return {}; }
};

}  // namespace Kelmo::Ads
