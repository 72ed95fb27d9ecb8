// The store's in-place application update as a loadable: the first transition waits while an
// update downloads, showing the downloaded bytes. The check goes through the phone's update bridge;
// where there is none (desktop) the check fails, is logged, and the loadable is done at once.
//
// The bridge's notices may come from another thread: the loadable's state is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "kelmo/scene_management/loadable.h"
#include "kelmo/services/safe_event.h"
#include "math/result.h"

namespace Kelmo::SceneManagement {

// What the update bridge tells its listener.
class IAppUpdateListener {
public:
    virtual ~IAppUpdateListener() = default;
    // No update, or the player declined it.
    virtual void OnUpdateSkipped() = 0;
    virtual void OnDownloadStarted(std::int64_t total_bytes) = 0;
    virtual void OnBytesLoaded(std::int64_t loaded, std::int64_t total) = 0;
};

// The bridge to the store's update service on the phone.
class AppUpdateBridge {
public:
    static constexpr std::string_view kBridgeClass = "com.veruzadaveri.appupdate.AppUpdateBridge";
    static constexpr std::string_view kListenerInterface = "com.veruzadaveri.appupdate.AppUpdateListener";
    static constexpr std::string_view kCheckMethod = "check";

    virtual ~AppUpdateBridge() = default;
    // Calls the bridge's static "check" with the listener. Without native calls (desktop) an error.
    virtual math::Result<void> Check(IAppUpdateListener& listener);
};

class InAppUpdateLoadable final : public ILoadable,
                                  public IAppUpdateListener,
                                  public std::enable_shared_from_this<InAppUpdateLoadable> {
public:
    static constexpr std::string_view kIdentifier = "Update application version";

    explicit InAppUpdateLoadable(std::unique_ptr<AppUpdateBridge> bridge);

    std::string identifier() const override { return std::string(kIdentifier); }
    bool isDone() const override { return !isUpdateInProgress.load(); }
    float progress() const override { return progress_.load(); }
    std::string GetProgressBytesString() const override;
    // On the first step asks the bridge to check; then waits a frame at a time while an update is
    // in progress.
    std::shared_ptr<Utility::IEnumerator> GetEnumerator() override;
    void Dispose() override;

    void OnUpdateSkipped() override;
    void OnDownloadStarted(std::int64_t total_bytes) override;
    void OnBytesLoaded(std::int64_t loaded, std::int64_t total) override;

    std::atomic<bool> isUpdateInProgress{true};

private:
    void DropBridge();

    std::atomic<float> progress_{0};
    mutable std::mutex lock_;  // guards the text and the bridge
    std::string bytes_text_ = "...";
    std::unique_ptr<AppUpdateBridge> bridge_;
};

class InAppUpdate {
public:
    // Start-up routine before the first scene: registers the update loadable with the loader.
    static void Init();
    // How the bridge is made (the phone build installs its own; tests too).
    static void SetBridgeFactory(std::function<std::unique_ptr<AppUpdateBridge>()> factory);
};

class CheckVersionModule {
public:
    // Nothing raises it.
    static void AddOnVersionChecked(SafeEvent<std::string>::Listener listener);
    static bool IsAvailableUpdateApp() { return false; }
};

// The in-menu update button: hides itself, updates come through the loadable.
class UpdateAppButton final : public engine::Component {
protected:
    void Created() override;
};

}  // namespace Kelmo::SceneManagement
