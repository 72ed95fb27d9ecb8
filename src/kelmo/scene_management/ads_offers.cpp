/*
 * Decides, when a scene is left, whether an interstitial advertisement is tried: the zero scene
 * and the listed scenes are passed over before the ads manager is asked.
 */
#include "kelmo/scene_management/ads_offers.h"

#include <algorithm>

#include "kelmo/ads/ads_manager.h"
#include "kelmo/scene_management/scene_loader_base.h"

namespace Kelmo::Ads {

SceneManagement::OfferReply InterstitialAdsOffer::TryShow(const std::string& current_scene,
                                                          const std::string& target_scene) {
    (void)target_scene;
    // ScenesList() returns a new vector each time, so one copy is kept for both iterators.
    const auto keep = ScenesList();
    if (current_scene == SceneManagement::SceneLoaderBase::zero_scene ||
        std::find(keep.begin(), keep.end(), current_scene) != keep.end())
        return SceneManagement::OfferReply::Skipped;
    return AdsManager::TryShowInterstitial() ? SceneManagement::OfferReply::ShowWithAds
                                             : SceneManagement::OfferReply::Skipped;
}

}  // namespace Kelmo::Ads
