/*
 * Carries a review request from the caller through a bridge and back to the caller's callback,
 * with a please-wait panel shown in between. Launch picks the bridge, and the listener receives
 * success or failure; the failure route ends in the success route, so both hide the panel and run
 * the callback. Notices are queued with NextFrameCall and not handled on the thread that delivers
 * them.
 */
#include "kelmo/developer_menu/in_app_review.h"

#include <optional>

#include "engine/core/log.h"
#include "engine/device/device.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/developer_menu/developer_menu.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/ui/link_buttons.h"
#include "kelmo/ui/warning_panel.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo {
namespace {

// An empty factory makes Launch fall back to the base bridge.
struct ReviewState {
    std::function<std::unique_ptr<AppReviewBridge>()> factory;
};

// Hands the bridge's notices to the main loop (they may come from the phone's UI thread).
class ReviewListener final : public IAppReviewListener {
public:
    // Has to be constructed while the panel's engine is current, because engine_ is filled from
    // Engine::Current() at that moment.
    ReviewListener(engine::Ref<UI::WarningPanel> panel, std::function<void()> callback)
        : panel_(std::move(panel)), callback_(std::move(callback)) {}

    void OnReviewCompleted() override {
        std::optional<engine::Engine::Scope> scope;
        // The scope must be open before NextFrameCall::Add so that the call is queued for the
        // right engine; it closes when the method returns.
        if (engine_) scope.emplace(*engine_);
        auto panel = panel_;
        auto callback = callback_;
        // Captures copies and not this, since the bridge may release the listener before the
        // queued call runs.
        NextFrameCall::Add([panel, callback] {
            if (UI::WarningPanel* p = panel.Get()) p->HideMessage();
            // The callback gets a queued call of its own, after the one that hides the panel.
            if (callback) NextFrameCall::Add([callback] { callback(); });
        });
    }
    void OnReviewFailed() override {
        std::optional<engine::Engine::Scope> scope;
        if (engine_) scope.emplace(*engine_);
        auto self_panel = panel_;
        auto callback = callback_;
        NextFrameCall::Add([self_panel, callback] {
            const std::string& address = GetDeveloperMenuSettings().store_page_url;
            if (address.size() > 1) UI::OpenWebAddress(address);
            // A temporary listener reuses the completed route and may die at once, because that
            // route copies what it needs. After a failure the callback therefore runs in the third
            // queued call: store page, panel, callback.
            ReviewListener(self_panel, callback).OnReviewCompleted();
        });
    }

private:
    engine::Ref<UI::WarningPanel> panel_;
    // The engine of the panel's frame, made current for notices from other threads.
    engine::Engine* engine_ = engine::Engine::Current();
    std::function<void()> callback_;
};

}  // namespace

// Both branches return an error and the listener is never notified, so a bridge that shows a
// prompt has to override this.
math::Result<void> AppReviewBridge::Launch(std::shared_ptr<IAppReviewListener>) {
    if (!engine::Device::Current().NativeCallsAvailable())
        return math::Error{math::ErrorCode::NotFound, std::string(kBridgeClass) + " is not available here", {}};
    return math::Error{math::ErrorCode::NotFound, "no review bridge in this build", {}};
}

void InAppReview::Launch(std::function<void()> callback) {
    const DeveloperMenuSettings& settings = GetDeveloperMenuSettings();
    if (settings.authoring_environment) {
        engine::Log::Warning("Open URL: " + settings.store_page_url);
        if (callback) callback();
        return;
    }
    UI::WarningPanel* panel = UI::WarningPanel::ShowPleaseWait(true, false);
    // The callback is moved into the listener, so from here on it can only be reached through the
    // listener's notices.
    auto listener = std::make_shared<ReviewListener>(engine::Ref<UI::WarningPanel>(panel), std::move(callback));
    ReviewState* s = KelmoRuntime::CurrentState<ReviewState>();
    std::unique_ptr<AppReviewBridge> bridge =
        s && s->factory ? s->factory() : std::make_unique<AppReviewBridge>();
    // A factory may return null; that is turned into an error and takes the same fallback as a
    // failed launch.
    math::Result<void> launched = bridge ? bridge->Launch(listener)
                                      : math::Result<void>(math::Error{math::ErrorCode::NotFound, "no bridge", {}});
    // A bridge that returns an error must not notify the listener as well, since each notice
    // queues its own run of the callback.
    if (!launched) {
        CatchedException(KelmoDebugExtensions::GetTag(KelmoDebug::SceneLoader) + "Launch In-App review failed",
                         "AndroidJavaException", launched.error().message)
            .Write();
        listener->OnReviewFailed();
    }
}

void InAppReview::SetBridgeFactory(std::function<std::unique_ptr<AppReviewBridge>()> factory) {
    if (ReviewState* s = KelmoRuntime::CurrentState<ReviewState>()) s->factory = std::move(factory);
}

}  // namespace Kelmo
