// Waiting for a usable network. WaitAllowInternet is a step-by-step routine that ends as soon as
// the network may be used (a local-area network, or the carrier's data network unless the player
// asked for Wi-Fi only) and meanwhile shows a warning panel: the waiting text with a spinning
// indicator while offline, or on carrier data under Wi-Fi only the Wi-Fi recommendation with a
// toggle. Callers run it as a routine and go on when it ends:
//
//   Kelmo::RoutineHandler::Start(Kelmo::Utility::Drive(NetworkReachabilityHandler::WaitAllowLoading(), "Wait"));
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "kelmo/utility/enumerator.h"

namespace Kelmo::UI {

class WarningPanel;

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

// The platform's reachability now. On desktop the device's guess gives the local-area network or
// nothing; phones (and tests) install their own provider.
NetworkReachability InternetReachability();
// An empty provider puts back the device's guess.
void SetReachabilityProvider(std::function<NetworkReachability()> provider);

class WaitAllowInternet final : public Utility::IEnumerator {
public:
    // The player or the game asked for Wi-Fi only: carrier data does not count then. Kept for the
    // running framework, not stored between runs.
    static bool isUseWiFiOnly();
    static void SetUseWiFiOnly(bool value);

    // Asked at every step while there is no usable network: false ends the wait.
    std::function<bool()> IsStillWaitReachable;
    // Asked at every step while there is no usable network: false hides the panel and keeps
    // waiting silently.
    std::function<bool()> isDisplayDialog;

    bool dialogVisible() const { return dialogVisible_; }
    // The reachability the panel was made for; nullopt before the first step.
    std::optional<NetworkReachability> currentReachability() const { return currentReachability_; }
    WarningPanel* panel() const;

    // One step; false when the wait is over.
    bool MoveNext() override;
    // Every step waits one frame.
    const Utility::Yield& Current() const override { return yield_; }

    // Hides the panel the routine showed (a panel destroyed by other means is only forgotten).
    void HideMessage();
    static std::string LangTextWaitNetworcConnection();
    // The cancel button of the Wi-Fi recommendation: carrier data counts again.
    static void WarningMessageCancel();

private:
    bool dialogVisible_ = false;
    std::optional<NetworkReachability> currentReachability_;
    engine::Ref<WarningPanel> panel_;
    Utility::Yield yield_;
};

class NetworkReachabilityHandler {
public:
    static bool isUseWiFiOnly() { return WaitAllowInternet::isUseWiFiOnly(); }
    static void SetUseWiFiOnly(bool value) { WaitAllowInternet::SetUseWiFiOnly(value); }
    // "Ожидание сетевого подключения" in Russian, "Waiting for network connection" otherwise.
    static std::string LangTextWaitNetworcConnection();
    static std::shared_ptr<WaitAllowInternet> WaitAllowLoading();
    static std::shared_ptr<WaitAllowInternet> WaitAllowLoading(std::function<bool()> IsStillWaitReachable,
                                                               std::function<bool()> isDisplayDialog);
    // "Рекомендуется использовать только сеть WiFi" / "Recommended to use WiFi only".
    static std::string LangTextRecommendWiFi();
    // "Использовать WiFi сеть" / "Using WiFi only".
    static std::string LangTextToggleWiFi();
};

}  // namespace Kelmo::UI
