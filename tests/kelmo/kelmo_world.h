// KelmoWorld: a TestWorld with the framework bootstrapped on it, quiet console, and helpers to
// step until something happens. FakeDevice: the desktop device with the answers a test needs.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "support/fake_device.h"
#include "kelmo/bootstrap.h"
#include "support/test_world.h"

namespace kelmo_test {

using FakeDevice = testing_support::FakeDevice;
// Installs a FakeDevice for the lifetime of the guard.
using DeviceGuard = testing_support::FakeDeviceGuard;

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
    // The world's engine is current for the test's own calls into the framework's static fronts.
    engine::Engine::Scope scope{world.engine()};
};

}  // namespace kelmo_test
