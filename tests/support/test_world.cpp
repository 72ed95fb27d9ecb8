/*
 * Runs an engine on a hand-driven clock inside a sandbox folder and gathers its log entries. The
 * sandbox is settled once per process, before an engine or stored preferences are created. The
 * engine owns the clock, while the world keeps a plain pointer to move time forward before each
 * frame.
 */
#include "support/test_world.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/prefs/prefs.h"

namespace testing_support {

const std::string& TestWorld::SandboxDir() {
    static const std::string dir = [] {
        // Every test program sets this up before main (sandbox_env.cpp); the rest is a fallback.
        if (const char* sandbox = std::getenv("ORVIK_TEST_SANDBOX")) {
            return std::string(sandbox);
        }
        std::string templ = (std::filesystem::temp_directory_path() / "orvik-test-XXXXXX").string();
        std::string made = mkdtemp(templ.data()) ? templ : std::string("/tmp/orvik-test-fallback");
        std::filesystem::create_directories(made);
        setenv("ORVIK_CONFIG_DIR", (made + "/config").c_str(), 1);
        setenv("ORVIK_DATA_DIR", (made + "/data").c_str(), 1);
        setenv("ORVIK_CACHE_DIR", (made + "/cache").c_str(), 1);
        // The exit handler cannot capture, so it needs a static copy; made before registration, it
        // outlives the handler's run.
        static std::string to_remove = made;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(to_remove, ec);
        });
        return made;
    }();
    return dir;
}

TestWorld::TestWorld() {
    SandboxDir();
    auto clock = std::make_unique<engine::ManualClock>();
    // Taken before the move below empties the unique_ptr.
    clock_ = clock.get();
    engine_ = std::make_unique<engine::Engine>(std::move(clock));
    listener_ = engine::Log::AddListener([this](const engine::LogEntry& e) { logs_.push_back(e); });
}

TestWorld::~TestWorld() {
    // The listener stays attached during engine teardown, so entries logged then still reach
    // logs_; it must go before logs_ does.
    engine_.reset();
    engine::Log::RemoveListener(listener_);
}

void TestWorld::RegisterScene(const std::string& name, engine::SceneManager::Builder builder) {
    engine_->scenes().Register(name, std::move(builder));
}

bool TestWorld::Start(const std::string& first_scene) { return engine_->Start(first_scene); }

void TestWorld::Step(int frames, float dt) {
    for (int i = 0; i < frames; ++i) {
        clock_->Advance(dt);
        engine_->Frame();
    }
}

void TestWorld::Advance(float seconds, float fps) {
    // Rounds to whole frames: 0.26 s at 60 fps is 15.6, so 16 frames run, about 0.267 s.
    const int frames = static_cast<int>(std::lround(seconds * fps));
    Step(frames, 1.0f / fps);
}

void TestWorld::StorePrefs(const std::function<void(engine::Prefs&)>& edit) {
    SandboxDir();
    engine::Prefs stored(engine::Prefs::DefaultPath());
    edit(stored);
    stored.Save();
}

void TestWorld::ClearStoredPrefs() {
    SandboxDir();
    std::error_code ec;
    // With the error code, removal failures are ignored instead of thrown.
    std::filesystem::remove(engine::Prefs::DefaultPath(), ec);
}

int TestWorld::CountLogs(engine::LogLevel level, const std::string& containing) const {
    int n = 0;
    // An empty search text matches every message, leaving only the level to filter.
    for (const auto& e : logs_)
        if (e.level == level && e.message.find(containing) != std::string::npos) ++n;
    return n;
}

}  // namespace testing_support
