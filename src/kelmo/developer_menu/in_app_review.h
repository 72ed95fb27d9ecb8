// InAppReview: the store's review prompt behind the developer menu's "Rate app". On the phone the
// review bridge shows the prompt; where it is not available (desktop) the store page opens in the
// browser instead. A please-wait panel covers the screen meanwhile.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "math/result.h"

namespace Kelmo {

class IAppReviewListener {
public:
    virtual ~IAppReviewListener() = default;
    virtual void OnReviewCompleted() = 0;
    virtual void OnReviewFailed() = 0;
};

// The bridge to the store's review service on the phone.
class AppReviewBridge {
public:
    static constexpr std::string_view kBridgeClass = "com.veruzadaveri.review.AppReviewBridge";
    static constexpr std::string_view kListenerInterface = "com.veruzadaveri.review.AppReviewListener";
    static constexpr std::string_view kLaunchMethod = "launch";

    virtual ~AppReviewBridge() = default;
    // Calls the bridge's static "launch" with the listener. Without native calls (desktop) an error.
    virtual math::Result<void> Launch(std::shared_ptr<IAppReviewListener> listener);
};

class InAppReview {
public:
    // Shows the prompt, then calls callback (on the main thread). When the prompt fails, the store
    // page (the developer menu settings' store_page_url) opens at the next frame, unless the
    // address is one character or less. In the authoring environment only "Open URL: <address>" is
    // logged and callback runs at once.
    static void Launch(std::function<void()> callback);
    // How the bridge is made (the phone build installs its own; tests too).
    static void SetBridgeFactory(std::function<std::unique_ptr<AppReviewBridge>()> factory);
};

}  // namespace Kelmo
