// IAdsService: what the advertising glue needs of an advertising service. The phone build plugs in
// a real one; everywhere else NoAdsService, which never shows an advertisement.
#pragma once

#include <string>

namespace Kelmo::Ads {

enum class BannerPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

class IAdsService {
public:
    virtual ~IAdsService() = default;

    // Start-up: consent, loading the first advertisements.
    virtual void Start() {}
    // Tries to show a full-screen advertisement now; true when one is being shown. While it is on
    // screen the service reports it through AdsManager::NotifyFullscreenAdVisible.
    virtual bool ShowInterstitial() = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    // The banner as the rule for this scene wants it.
    virtual void ApplySceneBannerRule(const std::string& scene) = 0;
    virtual void SetSoundMuted(bool muted) = 0;
};

// Never shows an advertisement: every operation is accepted and does nothing.
class NoAdsService final : public IAdsService {
public:
    bool ShowInterstitial() override { return false; }
    void SetBannerVisible(bool) override {}
    void SetBannerPosition(BannerPosition) override {}
    void ApplySceneBannerRule(const std::string&) override {}
    void SetSoundMuted(bool) override {}
};

}  // namespace Kelmo::Ads
