// KelmoWorld: a TestWorld with the framework bootstrapped on it, quiet console, and helpers to
// step until something happens. FakeDevice: the desktop device with the answers a test needs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/device/desktop_device.h"
#include "kelmo/bootstrap.h"
#include "support/test_world.h"

namespace kelmo_test {

class FakeDevice final : public engine::Device {
public:
    bool development = true;
    bool reachable = true;
    std::string version = "1.2.10";
    std::string platform = "Linux";

    std::filesystem::path StorageRoot() const override { return inner_.StorageRoot(); }
    std::filesystem::path PersistentDataPath() const override { return inner_.PersistentDataPath(); }
    std::filesystem::path CachePath() const override { return inner_.CachePath(); }
    std::string ApplicationVersion() const override { return version; }
    std::string ApplicationIdentifier() const override { return "org.orvik.test"; }
    bool IsDevelopmentBuild() const override { return development; }
    bool IsDesktop() const override { return true; }
    bool IsMobile() const override { return false; }
    std::string PlatformName() const override { return platform; }
    std::string UniqueDeviceId() override { return "0123456789abcdef0123456789abcdef"; }
    engine::Language DeviceLanguage() const override { return {}; }
    bool InternetReachable() const override { return reachable; }
    bool OpenUrl(std::string_view) override { return false; }
    void ShowToast(std::string_view) override {}
    void Vibrate() override {}
    int ProcessorCount() const override { return 1; }
    int ProcessorFrequencyMhz() const override { return 0; }
    std::string OperatingSystem() const override { return "Test"; }
    int SystemMemoryMb() const override { return 0; }
    bool NativeCallsAvailable() const override { return false; }

private:
    engine::DesktopDevice inner_;
};

// Installs a FakeDevice for the lifetime of the guard.
class DeviceGuard {
public:
    DeviceGuard() {
        auto fake = std::make_unique<FakeDevice>();
        device_ = fake.get();
        previous_ = engine::Device::SetCurrent(std::move(fake));
    }
    ~DeviceGuard() { engine::Device::SetCurrent(std::move(previous_)); }
    FakeDevice& operator*() { return *device_; }
    FakeDevice* operator->() { return device_; }

private:
    FakeDevice* device_;
    std::unique_ptr<engine::Device> previous_;
};

class KelmoWorld {
public:
    explicit KelmoWorld(Kelmo::BootstrapOptions options = NoFile()) {
        engine::Log::SetConsoleOutput(false);
        Kelmo::Bootstrap(world.engine(), options);
    }
    static Kelmo::BootstrapOptions NoFile() {
        Kelmo::BootstrapOptions o;
        o.settings_file.clear();
        return o;
    }
    static Kelmo::BootstrapOptions FirstScene(std::string name) {
        Kelmo::BootstrapOptions o = NoFile();
        o.settings.first_scene_name = std::move(name);
        return o;
    }

    engine::Engine& engine() { return world.engine(); }
    std::string ActiveScene() { return world.engine().scenes().ActiveSceneName(); }

    // Registers an empty scene that holds one object named after it (to see it loaded).
    void AddScene(const std::string& name) {
        world.RegisterScene(name, [name](engine::Engine& e, engine::Scene&) { e.CreateGameObject(name + "Marker"); });
    }

    // Steps frames of dt until done() or max_seconds of clock time; true when done() held.
    bool StepUntil(const std::function<bool()>& done, float max_seconds = 10, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < max_seconds; t += dt) {
            if (done()) return true;
            world.Step(1, dt);
        }
        return done();
    }

    int Count(engine::LogLevel level, const std::string& text) const { return world.CountLogs(level, text); }
    bool Logged(const std::string& text) const {
        for (const auto& e : world.logs())
            if (e.message.find(text) != std::string::npos) return true;
        return false;
    }

    testing_support::TestWorld world;
};

}  // namespace kelmo_test
