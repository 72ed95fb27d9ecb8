/*
 * Checks routines, scheduled calls and fixed steps against a clock that the tests move by hand.
 * Routines append words to a vector as they get past their waits, so its contents show what has
 * resumed and in which order. A routine runs up to its first wait inside StartRoutine; from then
 * on it moves only while the test calls Step or Advance.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "support/test_world.h"

using namespace testing_support;

namespace {

struct Host : engine::Component {};

// Members are initialized in the order written: the host needs the engine, which needs the world.
// The log comes first, so it outlives the routines that hold a reference to it.
struct RoutineTest : ::testing::Test {
    std::vector<std::string> log;
    TestWorld world;
    engine::Engine& e = world.engine();
    Host* host = e.CreateGameObject("host")->AddComponent<Host>();
};

// The vector is held by reference and must live as long as the routine; the seconds are copied
// into it.
engine::Routine WaitGame(std::vector<std::string>& log, float seconds) {
    log.push_back("start");
    co_await engine::WaitSeconds(seconds);
    log.push_back("game");
}

engine::Routine WaitReal(std::vector<std::string>& log, float seconds) {
    co_await engine::WaitRealtime(seconds);
    log.push_back("real");
}

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
    host->StartRoutine(WaitGame(log, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
}

TEST_F(RoutineTest, GameTimeWaitStallsAtTimeScaleZeroWhileRealTimeWaitDoesNot) {
    e.time().SetScale(0);
    host->StartRoutine(WaitGame(log, 0.5f));
    host->StartRoutine(WaitReal(log, 0.5f));
    // 2 s of real time pass but no game time, so only the realtime wait of 0.5 s ends.
    world.Advance(2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "real"}));
    e.time().SetScale(1);
    world.Advance(0.6f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "real", "game"}));
}

TEST_F(RoutineTest, WaitsEndWhenTheirTimeHasPassed) {
    struct Case {
        float scale;
        float wait;
        float advance;
        bool done;
    };
    // The wait ends when advance times scale reaches it: 0.6 s at scale 2 is 1.2 s of game time,
    // while 1.5 s at scale 0.5 is only 0.75 s.
    const Case cases[] = {
        {1.0f, 1.0f, 0.9f, false},
        {1.0f, 1.0f, 1.1f, true},
        {2.0f, 1.0f, 0.6f, true},   // game time runs twice as fast
        {0.5f, 1.0f, 1.5f, false},  // and half as fast
    };
    for (const Case& c : cases) {
        // A fresh world per case, so that clock and scale do not carry over.
        TestWorld w;
        auto* h = w.engine().CreateGameObject("h")->AddComponent<Host>();
        std::vector<std::string> l;
        w.engine().time().SetScale(c.scale);
        h->StartRoutine(WaitGame(l, c.wait));
        w.Advance(c.advance);
        // Two entries, "start" and "game", mean that the wait is over.
        EXPECT_EQ(l.size() == 2, c.done) << "scale " << c.scale << " advance " << c.advance;
    }
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameAndPhysicsStep) {
    // State comes in as parameters because a coroutine copies those into its frame, whereas lambda
    // captures stay behind in the closure object.
    auto routine = [](std::vector<std::string>& l, engine::Engine& eng) -> engine::Routine {
        const auto f0 = eng.time().FrameCount();
        co_await engine::NextFrame();
        l.push_back("next+" + std::to_string(eng.time().FrameCount() - f0));
        co_await engine::EndOfFrame();
        l.push_back("eof");
        co_await engine::NextPhysicsStep();
        l.push_back(eng.time().InFixedStep() ? "fixed" : "not-fixed");
    };
    host->StartRoutine(routine(log, e));
    // A frame of 0.02 s is as long as a fixed step. The routine reaches the physics wait only at
    // the end of this frame, so the next frame's step resumes it.
    world.Step(1, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"next+1", "eof"}));
    world.Step(1, 0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"next+1", "eof", "fixed"}));
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterContinues) {
    auto inner = [](std::vector<std::string>& l) -> engine::Routine {
        l.push_back("inner-start");
        co_await engine::NextFrame();
        l.push_back("inner-end");
    };
    // This one does capture, so the closure has to stay in scope until its routine has finished.
    auto outer = [inner](std::vector<std::string>& l) -> engine::Routine {
        l.push_back("outer-start");
        co_await inner(l);
        l.push_back("outer-end");
    };
    host->StartRoutine(outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start"}));
    world.Step();
    // The outer routine goes on in the same frame in which the inner one ends.
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
    engine::RoutineHandle slow = host->StartRoutine(WaitGame(log, 1.0f));
    auto waiter = [](std::vector<std::string>& l, engine::RoutineHandle h) -> engine::Routine {
        co_await h;
        l.push_back("after");
    };
    host->StartRoutine(waiter(log, slow));
    world.Advance(0.5f);
    EXPECT_TRUE(slow.IsRunning());
    world.Advance(0.6f);
    EXPECT_FALSE(slow.IsRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "game", "after"}));
}

TEST_F(RoutineTest, RoutinesStopWithTheirOwnerAndByHandle) {
    int ticks = 0;
    auto forever = [](int& n) -> engine::Routine {
        for (;;) {
            ++n;
            co_await engine::NextFrame();
        }
    };
    engine::RoutineHandle h = host->StartRoutine(forever(ticks));
    world.Step(3);
    // One tick at the start, then one for each of three frames.
    EXPECT_EQ(ticks, 4);
    host->StopRoutine(h);
    world.Step(3);
    EXPECT_EQ(ticks, 4);

    host->StartRoutine(forever(ticks));
    e.Destroy(&host->gameObject());
    world.Step(3);
    EXPECT_EQ(ticks, 6);  // its first step, then one frame more: the destroy happens at the end of that frame
    EXPECT_EQ(e.routines().Count(), 0u);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndStops) {
    auto bad = []() -> engine::Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("boom");
    };
    host->StartRoutine(bad());
    // The first step throws; the second shows that the routine is not resumed and logged again.
    world.Step(2);
    EXPECT_EQ(world.CountLogs(engine::LogLevel::Exception, "boom"), 1);
    EXPECT_EQ(e.routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
    bool flag = false;
    auto r = [](std::vector<std::string>& l, bool& f) -> engine::Routine {
        // The predicate reads the test's own flag by reference, so setting it later is seen at the
        // next check.
        co_await engine::WaitUntil([&f] { return f; });
        l.push_back("seen");
    };
    host->StartRoutine(r(log, flag));
    world.Step(3);
    EXPECT_TRUE(log.empty());
    flag = true;
    world.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"seen"}));
}

// ---- scheduled calls ----

TEST_F(RoutineTest, ZeroDelayCallRunsOnTheNextFrame) {
    int calls = 0;
    // Even a delay of 0 is queued and not called on the spot. With no repeat interval it runs
    // once.
    host->Invoke([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 0);
    world.Step();
    EXPECT_EQ(calls, 1);
    world.Step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, RepeatingCallsFollowGameTimeAndCanBeCancelled) {
    int calls = 0;
    auto id = host->Invoke([&] { ++calls; }, 0.5f, 0.25f);
    world.Advance(0.45f);
    EXPECT_EQ(calls, 0);
    world.Advance(0.6f);  // 1.05 s: at 0.5, 0.75 and 1.0
    EXPECT_EQ(calls, 3);
    e.time().SetScale(0);
    world.Advance(2.0f);
    EXPECT_EQ(calls, 3);
    // With the clock running again, only the cancellation can keep the count at 3; the next call
    // would have been due at 1.25 s.
    e.time().SetScale(1);
    host->CancelInvoke(id);
    world.Advance(1.0f);
    EXPECT_EQ(calls, 3);
}

TEST_F(RoutineTest, CallsAreDroppedWhenTheirOwnerIsDestroyed) {
    int calls = 0;
    host->Invoke([&] { ++calls; }, 0.5f);
    e.Destroy(&host->gameObject());
    // Passes the due time of 0.5 s, so a call that outlived its host would be counted.
    world.Advance(1.0f);
    EXPECT_EQ(calls, 0);
}

// ---- time ----

TEST_F(RoutineTest, FixedStepsFollowGameTime) {
    struct Counter : engine::Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* counter = e.CreateGameObject("c")->AddComponent<Counter>();
    // A frame of zero length activates the counter without using up game time, so the steps below
    // are counted from zero.
    world.Step(1, 0.0f);  // first-active
    world.Step(10, 0.01f);  // 0.1 s at the default 0.02 s step
    EXPECT_EQ(counter->steps, 5);
    e.time().SetScale(0);
    world.Step(10, 0.01f);
    EXPECT_EQ(counter->steps, 5);
    EXPECT_FLOAT_EQ(e.time().Delta(), 0.0f);
    EXPECT_FLOAT_EQ(e.time().UnscaledDelta(), 0.01f);
}

TEST_F(RoutineTest, LongFramesAreClampedForGameTimeOnly) {
    // A single 2 s frame: the game delta is cut to the maximum, while the realtime clock takes the
    // full 2 s.
    world.Step(1, 2.0f);
    EXPECT_FLOAT_EQ(e.time().Delta(), e.time().MaximumDelta());
    EXPECT_NEAR(e.time().RealtimeSinceStartup(), 2.0, 1e-9);
}

}  // namespace
