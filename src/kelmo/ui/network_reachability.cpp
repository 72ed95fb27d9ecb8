/*
 * Decides whether the network may be used and drives a warning panel while it may not. MoveNext
 * polls InternetReachability at each step, ends the wait when the network is usable or the
 * caller's predicate gives up, and otherwise shows one panel per reachability state. The provider
 * and the Wi-Fi-only flag live in the framework's state and are shared by all waits, so a choice
 * made in one panel affects the others.
 */
#include "kelmo/ui/network_reachability.h"

#include "engine/device/device.h"
#include "kelmo/services/framework_language.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/ui/warning_panel.h"

namespace Kelmo::UI {
namespace {

struct NetworkState {
    std::function<NetworkReachability()> provider;
    bool use_wifi_only = false;
};

NetworkState* State() { return KelmoRuntime::CurrentState<NetworkState>(); }

bool Russian() { return FrameworkLanguage() == "Russian"; }

}  // namespace

NetworkReachability InternetReachability() {
    NetworkState* s = State();
    if (s && s->provider) return s->provider();
    // The device answers only yes or no, so a yes counts as the local-area network and passes even
    // under Wi-Fi only.
    return engine::Device::Current().InternetReachable() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                         : NetworkReachability::NotReachable;
}

void SetReachabilityProvider(std::function<NetworkReachability()> provider) {
    if (NetworkState* s = State()) s->provider = std::move(provider);
}

bool WaitAllowInternet::isUseWiFiOnly() {
    NetworkState* s = State();
    return s && s->use_wifi_only;
}

void WaitAllowInternet::SetUseWiFiOnly(bool value) {
    if (NetworkState* s = State()) s->use_wifi_only = value;
}

WarningPanel* WaitAllowInternet::panel() const { return panel_.Get(); }

bool WaitAllowInternet::MoveNext() {
    const NetworkReachability a = InternetReachability();
    const bool usable = a == NetworkReachability::ReachableViaLocalAreaNetwork ||
                        (a == NetworkReachability::ReachableViaCarrierDataNetwork && !isUseWiFiOnly());
    // The result is false both for a usable network and for a caller that gave up, so the caller
    // must tell the two apart itself.
    if (usable || (IsStillWaitReachable && !IsStillWaitReachable())) {
        HideMessage();
        return false;
    }
    // currentReachability_ starts empty, so the first step without a usable network lands here.
    // Going from offline to carrier data under Wi-Fi only closes the offline panel here, and the
    // next step can build the recommendation.
    if (currentReachability_ != a) {
        currentReachability_ = a;
        HideMessage();
        return true;  // the panel for the new state comes at the next step
    }
    // currentReachability_ is kept, so the panel can return as soon as the predicate gives true
    // again.
    if (isDisplayDialog && !isDisplayDialog()) {
        HideMessage();
        return true;
    }
    if (dialogVisible_) return true;

    WarningPanel* p = nullptr;
    if (a == NetworkReachability::ReachableViaCarrierDataNetwork) {
        p = WarningPanel::Show(NetworkReachabilityHandler::LangTextRecommendWiFi(), true, true);
        if (p) {
            p->SetToggle(NetworkReachabilityHandler::LangTextToggleWiFi(), {}, true);
            // The callback holds a Ref instead of the raw pointer, so a panel that is already gone
            // is skipped.
            engine::Ref<WarningPanel> ref(p);
            p->OnAccept(
                [ref] {
                    if (WarningPanel* w = ref.Get())
                        if (auto on = w->TryGetToggleValue()) SetUseWiFiOnly(*on);
                },
                true);
            p->OnCancel(&WaitAllowInternet::WarningMessageCancel, true);
        }
    } else {
        p = WarningPanel::Show(LangTextWaitNetworcConnection(), true, true);
        if (p) p->SetEndlessProgress(true);
    }
    panel_ = p;
    // Set even when Show gave no panel, so Show is not called again at every step.
    dialogVisible_ = true;
    return true;
}

void WaitAllowInternet::HideMessage() {
    if (!dialogVisible_) return;
    if (WarningPanel* p = panel_.Get()) p->HideMessage();
    panel_.Reset();
    dialogVisible_ = false;
}

std::string WaitAllowInternet::LangTextWaitNetworcConnection() {
    return NetworkReachabilityHandler::LangTextWaitNetworcConnection();
}

// With the flag cleared, a wait on carrier data ends at its next step.
void WaitAllowInternet::WarningMessageCancel() { SetUseWiFiOnly(false); }

std::string NetworkReachabilityHandler::LangTextWaitNetworcConnection() {
    return Russian() ? "Ожидание сетевого подключения" : "Waiting for network connection";
}

std::string NetworkReachabilityHandler::LangTextRecommendWiFi() {
    return Russian() ? "Рекомендуется использовать только сеть WiFi" : "Recommended to use WiFi only";
}

std::string NetworkReachabilityHandler::LangTextToggleWiFi() {
    return Russian() ? "Использовать WiFi сеть" : "Using WiFi only";
}

std::shared_ptr<WaitAllowInternet> NetworkReachabilityHandler::WaitAllowLoading() {
    return std::make_shared<WaitAllowInternet>();
}

std::shared_ptr<WaitAllowInternet> NetworkReachabilityHandler::WaitAllowLoading(
    std::function<bool()> IsStillWaitReachable, std::function<bool()> isDisplayDialog) {
    auto wait = std::make_shared<WaitAllowInternet>();
    wait->IsStillWaitReachable = std::move(IsStillWaitReachable);
    wait->isDisplayDialog = std::move(isDisplayDialog);
    return wait;
}

}  // namespace Kelmo::UI
