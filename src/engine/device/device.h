// The device the game runs on: storage folders, application identity, platform, language,
// reachability, URLs, toasts and vibration. One interface, one implementation per platform
// (DesktopDevice now, the phone later); game code reaches it through Device::Current().
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/device/language.h"

namespace engine {

class Device {
public:
    virtual ~Device() = default;

    // The root of the user's storage: map saves land under StorageRoot()/"Orvik"/"SavesMaps".
    virtual std::filesystem::path StorageRoot() const = 0;
    // The game's own persistent folder (StorageRoot()/"Orvik" on desktop). Not created here.
    virtual std::filesystem::path PersistentDataPath() const = 0;
    // A folder for data that may be deleted at any time.
    virtual std::filesystem::path CachePath() const = 0;
    // PersistentDataPath()/"SavesMaps": where saved maps are kept.
    std::filesystem::path MapSavesPath() const { return PersistentDataPath() / "SavesMaps"; }

    virtual std::string ApplicationVersion() const = 0;     // "0.1.0"
    virtual std::string ApplicationIdentifier() const = 0;  // reverse-domain id of the game
    virtual bool IsDevelopmentBuild() const = 0;

    virtual bool IsDesktop() const = 0;
    virtual bool IsMobile() const = 0;
    virtual std::string PlatformName() const = 0;  // "Linux", "Android"

    // A random 128-bit id in 32 lower-case hex digits, made on first use and kept on the device,
    // so it is the same in every later run. Never empty.
    virtual std::string UniqueDeviceId() = 0;
    virtual Language DeviceLanguage() const = 0;
    // Best-effort guess whether the network may be reachable; never sends traffic, never blocks.
    virtual bool InternetReachable() const = 0;

    // Opens an http:// or https:// address in the user's browser. Any other address is refused
    // with a warning. True when the browser launcher was started.
    virtual bool OpenUrl(std::string_view url) = 0;
    // A short, non-blocking message to the user.
    virtual void ShowToast(std::string_view text) = 0;
    virtual void Vibrate() = 0;

    virtual int ProcessorCount() const = 0;
    virtual int ProcessorFrequencyMhz() const = 0;  // 0 when unknown
    virtual std::string OperatingSystem() const = 0;
    virtual int SystemMemoryMb() const = 0;  // 0 when unknown

    // Whether calls into the platform's native layer (the phone's Java side) exist. Callers
    // take their fallbacks when false, as they always do on desktop.
    virtual bool NativeCallsAvailable() const = 0;

    // The process-wide device. Made on first use (a DesktopDevice on the real environment)
    // unless one was installed. Call from the main thread.
    static Device& Current();
    // Installs `device` as the current one and returns the previous (possibly null); null puts
    // back the default on next use. References from Current() to the previous device stay valid
    // only as long as the caller keeps the returned pointer.
    static std::unique_ptr<Device> SetCurrent(std::unique_ptr<Device> device);
};

}  // namespace engine
