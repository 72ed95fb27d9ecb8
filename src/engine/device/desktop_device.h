// The desktop device (Linux): XDG folders, the locale environment, xdg-open for URLs, the log for
// toasts. The application identity comes from the generated orvik/version.h.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/device/device.h"
#include "engine/device/user_folders.h"

namespace engine {

// Starts the browser on an already checked address; true when it was started.
using UrlLauncher = std::function<bool(const std::string& url)>;

// True for an address OpenUrl may pass on: "http://" or "https://" (any letter case) followed by
// a host, with no spaces or control characters anywhere.
bool IsOpenableUrl(std::string_view url);

// Runs `xdg-open <url>` detached, through fork and exec (no shell ever sees the address).
// True when xdg-open was executed; its own outcome is not waited for.
bool LaunchWithXdgOpen(const std::string& url);

class DesktopDevice final : public Device {
public:
    struct Options {
        EnvLookup env;          // the environment to read; empty: the process environment
        UrlLauncher launcher;   // how OpenUrl starts the browser; empty: LaunchWithXdgOpen
    };

    // Folders and language are read from the environment once, here.
    DesktopDevice();
    explicit DesktopDevice(Options options);

    std::filesystem::path StorageRoot() const override { return storage_root_; }
    std::filesystem::path PersistentDataPath() const override { return storage_root_ / "Orvik"; }
    std::filesystem::path CachePath() const override { return cache_path_; }

    std::string ApplicationVersion() const override;
    std::string ApplicationIdentifier() const override;
    bool IsDevelopmentBuild() const override;

    bool IsDesktop() const override { return true; }
    bool IsMobile() const override { return false; }
    std::string PlatformName() const override { return "Linux"; }

    // Kept in PersistentDataPath()/"device_id". When that file cannot be written the id still
    // holds for this run (with a warning) and a new one is made next run.
    std::string UniqueDeviceId() override;
    Language DeviceLanguage() const override { return language_; }
    // True when any interface other than loopback is up and running with an address.
    bool InternetReachable() const override;

    bool OpenUrl(std::string_view url) override;
    // Writes "ShowToastMessage: <text>" to the log at info level.
    void ShowToast(std::string_view text) override;
    void Vibrate() override {}

    int ProcessorCount() const override;
    int ProcessorFrequencyMhz() const override;
    std::string OperatingSystem() const override;  // uname: "Linux 6.1.0-18-amd64"
    int SystemMemoryMb() const override;

    bool NativeCallsAvailable() const override { return false; }

private:
    std::filesystem::path storage_root_;
    std::filesystem::path cache_path_;
    Language language_;
    UrlLauncher launcher_;
    std::optional<std::string> device_id_;
};

}  // namespace engine
