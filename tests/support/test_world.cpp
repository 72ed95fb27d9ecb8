#include "support/test_world.h"

#include <cmath>

namespace testing_support {

TestWorld::TestWorld() {
    auto clock = std::make_unique<engine::ManualClock>();
    clock_ = clock.get();
    engine_ = std::make_unique<engine::Engine>(std::move(clock));
    listener_ = engine::Log::AddListener([this](const engine::LogEntry& e) { logs_.push_back(e); });
}

TestWorld::~TestWorld() {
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
    const int frames = static_cast<int>(std::lround(seconds * fps));
    Step(frames, 1.0f / fps);
}

int TestWorld::CountLogs(engine::LogLevel level, const std::string& containing) const {
    int n = 0;
    for (const auto& e : logs_)
        if (e.level == level && e.message.find(containing) != std::string::npos) ++n;
    return n;
}

}  // namespace testing_support
