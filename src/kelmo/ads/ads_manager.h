// AdsManager: the advertising glue the framework and the game call. It forwards to the plugged-in
// advertising service (NoAdsService unless one is set) and keeps the flag telling whether a
// full-screen advertisement is on screen, with an event when it changes.
#pragma once

#include <memory>
#include <optional>

#include "kelmo/ads/ads_service.h"
#include "kelmo/services/safe_event.h"

namespace Kelmo::Ads {

class AdsManager {
public:
    // Replaces the advertising service of the running framework (nullptr: NoAdsService).
    static void SetService(std::unique_ptr<IAdsService> service);
    static IAdsService& Service();

    // Tries to show a full-screen advertisement now; nothing happens when none is ready.
    static void ShowInterstitial();
    // The same, telling whether one is being shown.
    static bool TryShowInterstitial();

    // Hide, show or place the small banner until the end of the current scene.
    static void HideSmallBanner();
    static void ShowSmallBanner();
    static void SetBannerPosition(BannerPosition position);
    // Gives the banner back to its per-scene rule.
    static void RefreshSmallBannerForCurrentScene();

    // Whether a full-screen advertisement is on screen.
    static bool IsFullscreenAdVisible();
    // Listeners get the new state whenever it changes.
    static void AddOnFullscreenAdVisibilityChanged(SafeEvent<bool>::Listener listener);
    static void RemoveOnFullscreenAdVisibilityChanged(const SafeEvent<bool>::Listener& listener);
    // Called by the advertising service when its full-screen advertisement opens or closes.
    static void NotifyFullscreenAdVisible(bool visible);

    // Mutes the sound of advertisements.
    static void SetAdsSoundMuted(bool muted);
    static bool IsAdsSoundMuted();

    // Start-up routines, run after the first scene has loaded: start the service, and give the
    // banner its per-scene rule from now on.
    static void StaticAwake();
    static void InitBannerRule();
};

}  // namespace Kelmo::Ads
