/*
 * Makes the scene loader wait for a store update. Init wraps a bridge in an InAppUpdateLoadable
 * and registers it; the routine from GetEnumerator asks the bridge to check, then yields frames
 * until isUpdateInProgress turns false. The bridge reports back through the listener methods,
 * which change only atomics or data under lock_. A failed check, a missing bridge, a skipped
 * update and Dispose all clear that flag and so release the waiting routine.
 */
#include "kelmo/scene_management/in_app_update.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/device/device.h"
#include "kelmo/debug/kelmo_debug.h"
#include "kelmo/scene_management/loadable_object.h"
#include "kelmo/scene_management/scene_loader_base.h"
#include "kelmo/services/kelmo_runtime.h"
#include "kelmo/utility/catched_exception.h"

namespace Kelmo::SceneManagement {
namespace {

struct UpdateState {
    std::function<std::unique_ptr<AppUpdateBridge>()> factory;
    SafeEvent<std::string> onVersionChecked;
};

// The routine owns a share of the loadable, so the listener passed to Check lives as long as the
// routine does. Each path without a running check calls Dispose, or the loop at the end would not
// finish.
Utility::Enumerator UpdateSteps(std::shared_ptr<InAppUpdateLoadable> self, AppUpdateBridge* bridge) {
    if (bridge) {
        math::Result<void> checked = bridge->Check(*self);
        if (!checked && !engine::Device::Current().NativeCallsAvailable()) {
            // A desktop has no store to update from: expected, so said plainly, not as a failure.
            engine::Log::Info(KelmoDebugExtensions::GetTag(KelmoDebug::SceneLoader) +
                              "Check app version: not on this platform (" + checked.error().message + ")");
            self->Dispose();
        } else if (!checked) {
            CatchedException(KelmoDebugExtensions::GetTag(KelmoDebug::SceneLoader) + "Check app version",
                             "NativeCallException", checked.error().message)
                .Write();
            self->Dispose();
        }
    } else {
        self->Dispose();
    }
    while (self->isUpdateInProgress.load()) co_yield Utility::Yield::Frame();
}

}  // namespace

// This default fails on every platform, so a loadable with the plain bridge is done on its
// routine's first step.
math::Result<void> AppUpdateBridge::Check(IAppUpdateListener& listener) {
    (void)listener;
    if (!engine::Device::Current().NativeCallsAvailable())
        return math::Error{math::ErrorCode::NotFound,
                              "native calls are unavailable: no " + std::string(kBridgeClass) + "." +
                                  std::string(kCheckMethod) + " on this platform",
                              {}};
    // The phone build replaces the bridge with one that calls into its native layer.
    return math::Error{math::ErrorCode::NotFound, "no native bridge is linked into this build", {}};
}

InAppUpdateLoadable::InAppUpdateLoadable(std::unique_ptr<AppUpdateBridge> bridge) : bridge_(std::move(bridge)) {}

std::string InAppUpdateLoadable::GetProgressBytesString() const {
    // The text is copied under the lock, since a notice may replace it from another thread.
    std::lock_guard guard(lock_);
    return bytes_text_;
}

std::shared_ptr<Utility::IEnumerator> InAppUpdateLoadable::GetEnumerator() {
    AppUpdateBridge* bridge = nullptr;
    {
        std::lock_guard guard(lock_);
        bridge = bridge_.get();
    }
    return Utility::Share(UpdateSteps(shared_from_this(), bridge));
}

void InAppUpdateLoadable::DropBridge() {
    // Declared before the guard and so destroyed after it: the bridge's destructor runs with lock_
    // released and may call back into methods that take the lock.
    std::unique_ptr<AppUpdateBridge> gone;
    std::lock_guard guard(lock_);
    gone = std::move(bridge_);
}

// May be called repeatedly. The bridge goes first, so it is already gone when isDone() turns true.
void InAppUpdateLoadable::Dispose() {
    DropBridge();
    isUpdateInProgress.store(false);
}

void InAppUpdateLoadable::OnUpdateSkipped() {
    DropBridge();
    isUpdateInProgress.store(false);
}

void InAppUpdateLoadable::OnDownloadStarted(std::int64_t total_bytes) {
    (void)total_bytes;
    progress_.store(0);
}

// A total of zero or less is ignored, which avoids the division and keeps the last values. For 512
// of 2048 bytes progress becomes 0.25 and the text "0.5/2 Kb". The text is built before locking,
// so the lock is held only for the move.
void InAppUpdateLoadable::OnBytesLoaded(std::int64_t loaded, std::int64_t total) {
    if (total <= 0) return;
    progress_.store(static_cast<float>(static_cast<double>(loaded) / static_cast<double>(total)));
    std::string text = LoadableObject::BytesToString(static_cast<double>(loaded), static_cast<double>(total));
    std::lock_guard guard(lock_);
    bytes_text_ = std::move(text);
}

// The factory is read here once: one set after Init does not reach the loadable already
// registered. A factory that returns null still gets a loadable registered, which ends on its
// first step.
void InAppUpdate::Init() {
    UpdateState* s = KelmoRuntime::CurrentState<UpdateState>();
    if (!s) return;
    std::unique_ptr<AppUpdateBridge> bridge = s->factory ? s->factory() : std::make_unique<AppUpdateBridge>();
    SceneLoaderBase::AddLoadable(std::make_shared<InAppUpdateLoadable>(std::move(bridge)));
}

void InAppUpdate::SetBridgeFactory(std::function<std::unique_ptr<AppUpdateBridge>()> factory) {
    if (UpdateState* s = KelmoRuntime::CurrentState<UpdateState>()) s->factory = std::move(factory);
}

void CheckVersionModule::AddOnVersionChecked(SafeEvent<std::string>::Listener listener) {
    if (UpdateState* s = KelmoRuntime::CurrentState<UpdateState>()) s->onVersionChecked += std::move(listener);
}

void UpdateAppButton::Created() { gameObject().SetActive(false); }

}  // namespace Kelmo::SceneManagement
