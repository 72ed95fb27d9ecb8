// TestWorld: a headless engine with a manual clock for tests. Frames advance only when asked,
// by a fixed amount of time, so the same script gives the same result every run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/input/input.h"

namespace testing_support {

class TestWorld {
public:
    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    engine::Engine& engine() { return *engine_; }
    engine::ManualClock& clock() { return *clock_; }
    // Scripted input: events take effect at the next frame.
    engine::InputFeed& feed() { return engine_->input().Feed(); }
    engine::Input& input() { return engine_->input(); }

    // A folder private to this test process (removed at exit). Stored preferences, data and cache
    // folders point inside it, so tests never touch the user's files.
    static const std::string& SandboxDir();
    // The preferences file in the sandbox, which every engine opens on its first use of
    // prefs(): StorePrefs edits and saves it (values "stored in an earlier run"), ClearStoredPrefs
    // removes it. Worlds that are already running keep what they loaded.
    static void StorePrefs(const std::function<void(engine::Prefs&)>& edit);
    static void ClearStoredPrefs();

    // Registers a scene and starts the engine with it (start-up hooks run around the load).
    void RegisterScene(const std::string& name, engine::SceneManager::Builder builder);
    bool Start(const std::string& first_scene);

    // Runs `frames` frames of `dt` seconds each.
    void Step(int frames = 1, float dt = 1.0f / 60.0f);
    // Runs frames at `fps` until `seconds` of clock time have passed.
    void Advance(float seconds, float fps = 60.0f);

    engine::GameObject* Find(const std::string& name) const { return engine_->Find(name); }
    template <class T>
    T* FindComponent(bool include_inactive = false) const {
        return engine_->FindObjectOfType<T>(include_inactive);
    }

    // Every log entry written while this world exists.
    const std::vector<engine::LogEntry>& logs() const { return logs_; }
    int CountLogs(engine::LogLevel level, const std::string& containing = "") const;

private:
    engine::ManualClock* clock_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<engine::LogEntry> logs_;
    engine::Log::ListenerId listener_ = 0;
};

}  // namespace testing_support
