/*
 * Passes advertising calls to a replaceable service held in the state of the current runtime.
 * Without a runtime, changes to the state are dropped and service calls end in a shared service
 * that does nothing, so callers need no check of their own. News flows back the other way: the
 * service reports full-screen visibility, which is stored and then announced to listeners.
 */
#include "kelmo/ads/ads_manager.h"

#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/services/kelmo_runtime.h"

namespace Kelmo::Ads {
namespace {

// The service pointer is never null: it starts as NoAdsService, and SetService swaps a null for a
// new one. Service() relies on this when it dereferences it.
struct AdsState {
    std::unique_ptr<IAdsService> service = std::make_unique<NoAdsService>();
    bool fullscreen_visible = false;
    SafeEvent<bool> visibility_changed;
    bool sound_muted = false;
    bool banner_rule_installed = false;
};

AdsState* State() { return KelmoRuntime::CurrentState<AdsState>(); }

NoAdsService& Fallback() {
    static NoAdsService none;
    return none;
}

}  // namespace

void AdsManager::SetService(std::unique_ptr<IAdsService> service) {
    // The old service is destroyed here, so a reference kept from Service() must not be used
    // afterwards. Start is not called on the new one; StaticAwake does that for whichever service
    // is set when it runs.
    if (AdsState* s = State()) s->service = service ? std::move(service) : std::make_unique<NoAdsService>();
}

IAdsService& AdsManager::Service() {
    AdsState* s = State();
    return s ? *s->service : Fallback();
}

void AdsManager::ShowInterstitial() { TryShowInterstitial(); }

bool AdsManager::TryShowInterstitial() {
    const bool shown = Service().ShowInterstitial();
    KelmoDebugExtensions::Log(KelmoDebug::ADS, shown ? "Interstitial shown" : "Interstitial not ready");
    return shown;
}

void AdsManager::HideSmallBanner() { Service().SetBannerVisible(false); }
void AdsManager::ShowSmallBanner() { Service().SetBannerVisible(true); }
void AdsManager::SetBannerPosition(BannerPosition position) { Service().SetBannerPosition(position); }

void AdsManager::RefreshSmallBannerForCurrentScene() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    Service().ApplySceneBannerRule(rt ? rt->engine().scenes().ActiveSceneName() : std::string());
}

bool AdsManager::IsFullscreenAdVisible() {
    AdsState* s = State();
    return s && s->fullscreen_visible;
}

void AdsManager::AddOnFullscreenAdVisibilityChanged(SafeEvent<bool>::Listener listener) {
    if (AdsState* s = State()) s->visibility_changed += std::move(listener);
}

void AdsManager::RemoveOnFullscreenAdVisibilityChanged(const SafeEvent<bool>::Listener& listener) {
    if (AdsState* s = State()) s->visibility_changed -= listener;
}

void AdsManager::NotifyFullscreenAdVisible(bool visible) {
    AdsState* s = State();
    // Repeated reports of the same state stop here, so listeners hear changes only.
    if (!s || s->fullscreen_visible == visible) return;
    // Stored before the event, so a listener that asks IsFullscreenAdVisible gets the new state.
    s->fullscreen_visible = visible;
    s->visibility_changed.Invoke(visible);
}

void AdsManager::SetAdsSoundMuted(bool muted) {
    // Kept here as well because IAdsService has no way to ask for it back.
    if (AdsState* s = State()) s->sound_muted = muted;
    Service().SetSoundMuted(muted);
}

bool AdsManager::IsAdsSoundMuted() {
    AdsState* s = State();
    return s && s->sound_muted;
}

void AdsManager::StaticAwake() { Service().Start(); }

void AdsManager::InitBannerRule() {
    KelmoRuntime* rt = KelmoRuntime::Current();
    if (!rt) return;
    AdsState& s = rt->State<AdsState>();
    // A second call must not add a second hook, or the rule would be applied twice per scene
    // change.
    if (s.banner_rule_installed) return;
    s.banner_rule_installed = true;
    // Banner changes last until the scene ends: every new scene starts from its own rule.
    rt->AddSceneChangeHook([](const std::string&, const std::string&) { RefreshSmallBannerForCurrentScene(); });
    // The hook waits for the next scene change, so the scene already open gets its rule now.
    RefreshSmallBannerForCurrentScene();
}

}  // namespace Kelmo::Ads
