/*
 * Checks that log listeners get entries in order with their level and stack text, and may log or
 * unregister from inside the callback; the logger is shared static state, so each test removes its
 * listener and turns console output back on.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

TEST(Log, ListenersReceiveEveryEntryInOrderAndErrorsCarryStackText) {
    engine::Log::SetConsoleOutput(false);
    std::vector<engine::LogEntry> seen;
    auto id = engine::Log::AddListener([&](const engine::LogEntry& e) { seen.push_back(e); });
    engine::Log::Info("one");
    engine::Log::Warning("two");
    engine::Log::Error("three");
    engine::Log::RemoveListener(id);
    engine::Log::Info("after removal");
    engine::Log::SetConsoleOutput(true);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, "one");
    EXPECT_EQ(seen[1].level, engine::LogLevel::Warning);
    EXPECT_TRUE(seen[0].stack.empty());
    EXPECT_FALSE(seen[2].stack.empty());
}

TEST(Log, AListenerMayLogAndRemoveItselfWithoutDeadlock) {
    engine::Log::SetConsoleOutput(false);
    int calls = 0;
    // Declared before the lambda, which captures it by reference, because the id is known only
    // once AddListener returns.
    engine::Log::ListenerId id = 0;
    id = engine::Log::AddListener([&](const engine::LogEntry& e) {
        ++calls;
        // Without this check the nested entry would log another one, and so on without end.
        if (e.message == "first") {
            engine::Log::Info("nested");
            engine::Log::RemoveListener(id);
        }
    });
    engine::Log::Info("first");
    engine::Log::Info("second");
    engine::Log::SetConsoleOutput(true);
    EXPECT_EQ(calls, 2);  // "first" and the nested entry
}

}  // namespace
