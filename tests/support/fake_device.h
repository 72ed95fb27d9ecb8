// FakeDevice: the desktop device (real sandboxed folders) with the answers a test sets: version,
// platform, language, reachability, whether native calls exist. FakeDeviceGuard installs one as
// engine::Device::Current() for its lifetime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/device/desktop_device.h"
#include "support/test_world.h"

namespace testing_support {

// A test changes the public fields and the next query returns the new value, since nothing is
// cached. The three folder queries alone go to inner_; the rest answer from fields or constants,
// so results don't vary with the host machine.
class FakeDevice final : public engine::Device {
public:
    bool development = true;
    bool reachable = true;
    bool native_calls = false;
    std::string version = "1.2.10";
    std::string platform = "Linux";  // "Android" makes it a phone
    std::vector<std::string> opened;  // the addresses asked to be opened
    engine::Language language;       // English unless set

    std::filesystem::path StorageRoot() const override { return inner_.StorageRoot(); }
    std::filesystem::path PersistentDataPath() const override { return inner_.PersistentDataPath(); }
    std::filesystem::path CachePath() const override { return inner_.CachePath(); }
    std::string ApplicationVersion() const override { return version; }
    std::string ApplicationIdentifier() const override { return "org.orvik.test"; }
    bool IsDevelopmentBuild() const override { return development; }
    // Desktop and mobile are exact opposites decided by one string: "Linux", "Windows" or an empty
    // platform all count as desktop.
    bool IsDesktop() const override { return platform != "Android"; }
    bool IsMobile() const override { return platform == "Android"; }
    std::string PlatformName() const override { return platform; }
    std::string UniqueDeviceId() override { return "0123456789abcdef0123456789abcdef"; }
    engine::Language DeviceLanguage() const override { return language; }
    bool InternetReachable() const override { return reachable; }
    // Nothing is launched. The address is copied because a string_view may not outlive the call,
    // and false is returned even though it was recorded.
    bool OpenUrl(std::string_view url) override {
        opened.emplace_back(url);
        return false;
    }
    void ShowToast(std::string_view) override {}
    void Vibrate() override {}
    int ProcessorCount() const override { return 1; }
    int ProcessorFrequencyMhz() const override { return 0; }
    std::string OperatingSystem() const override { return "Test"; }
    int SystemMemoryMb() const override { return 0; }
    bool NativeCallsAvailable() const override { return native_calls; }

private:
    engine::DesktopDevice inner_;
};

// Guards nest like a stack: each keeps the device it replaced, so they must be destroyed in
// reverse order of creation.
class FakeDeviceGuard {
public:
    FakeDeviceGuard() {
        TestWorld::SandboxDir();  // first: the device reads its folders on creation
        auto fake = std::make_unique<FakeDevice>();
        // Taken before the move below, which leaves fake null. The pointer doesn't own the device.
        device_ = fake.get();
        previous_ = engine::Device::SetCurrent(std::move(fake));
    }
    // Putting the old device back hands the fake out of SetCurrent as a discarded result, which
    // destroys it; pointers from get() end here.
    ~FakeDeviceGuard() { engine::Device::SetCurrent(std::move(previous_)); }
    FakeDeviceGuard(const FakeDeviceGuard&) = delete;
    FakeDeviceGuard& operator=(const FakeDeviceGuard&) = delete;
    FakeDevice& operator*() { return *device_; }
    FakeDevice* operator->() { return device_; }
    FakeDevice* get() { return device_; }

private:
    FakeDevice* device_;
    std::unique_ptr<engine::Device> previous_;
};

}  // namespace testing_support
