// Scheduling and events: the next-frame queue and folded preference saves, delayed and repeating
// calls in game and real time (time scale 0 included), scene-bound routines, safe events and the
// constant-speed interpolation.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "kelmo/services/delayed_call_handler.h"
#include "kelmo/services/do_smooth_instruction.h"
#include "kelmo/services/next_frame_call.h"
#include "kelmo/services/routine_handler.h"
#include "kelmo/services/safe_event.h"
#include "engine/prefs/prefs.h"
#include "kelmo_world.h"

namespace {

using Kelmo::DelayedCallHandler;
using Kelmo::NextFrameCall;
using Kelmo::SafeEvent;
using Kelmo::Utility::Action;
using kelmo_test::KelmoWorld;

// Checks when queued, delayed and repeating work runs, and how often, on an engine whose frames
// and clock move only when the test steps them. SchedWorld starts a game in "Start", with "Other"
// there to switch to. A test hands callbacks to the static services, steps frames or advances
// seconds, then compares counters that the callbacks capture by reference. Exceptions thrown by
// callbacks are expected to end up in the world's log, where they are counted, and not to reach
// the test. The event tests need no frames, as listeners run inside Invoke itself.
struct SchedWorld {
    SchedWorld() : k(KelmoWorld::FirstScene("Start")) {
        k.AddScene("Start");
        k.AddScene("Other");
        EXPECT_TRUE(k.world.Start("Start"));
    }
    KelmoWorld k;
};

TEST(NextFrameCall, RunsQueuedActionsAtTheNextFrameInOrder) {
    SchedWorld w;
    std::vector<int> ran;
    Action once([&] { ran.push_back(1); });
    // AddOneTimeCall drops an action that is already waiting, so three calls leave a single 1;
    // plain Add keeps every entry, which gives the three 2s.
    for (int i = 0; i < 3; ++i) NextFrameCall::AddOneTimeCall(once);
    for (int i = 0; i < 3; ++i) NextFrameCall::Add([&] { ran.push_back(2); });
    // Placed ahead of the action that pushes 3, so the 3 in the result shows that the queue
    // carries on after an exception.
    NextFrameCall::Add([&] { throw std::runtime_error("late"); });
    NextFrameCall::Add([&] {
        ran.push_back(3);
        NextFrameCall::Add([&] { ran.push_back(4); });  // waits for the following frame
    });
    EXPECT_TRUE(NextFrameCall::Contains(once));
    EXPECT_TRUE(ran.empty());
    w.k.world.Step(1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 2, 2, 3}));
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "NextFrameCall runtime_error - late"), 1);
    w.k.world.Step(1);
    EXPECT_EQ(ran.back(), 4);

    NextFrameCall::Add(Action());
    // Logged by Add itself: no frame has been stepped since the empty action was handed over.
    EXPECT_EQ(w.k.Count(engine::LogLevel::Error, "NextFrameCall Please remove call to empty Action"), 1);
}

TEST(NextFrameCall, FoldsAFramesPreferenceWritesIntoOneSave) {
    SchedWorld w;
    int saves = 0;
    // Replaces the real save with a counter, so the test sees how often a save would happen.
    NextFrameCall::SetPrefsSaver([&] { ++saves; });
    engine::Prefs& prefs = engine::Prefs::Current();
    for (int i = 0; i < 3; ++i) {
        prefs.SetInt("Counter", i);
        NextFrameCall::SavePrefs();
    }
    w.k.world.Step(1);
    EXPECT_EQ(saves, 1);
    // Three frames without a request add no save, so the request is used up by the frame that
    // serves it. The next SavePrefs has to start a new one.
    w.k.world.Step(3);
    EXPECT_EQ(saves, 1);
    NextFrameCall::SavePrefs();
    w.k.world.Step(1);
    EXPECT_EQ(saves, 2);
}

TEST(NextFrameCall, TakesActionsFromOtherThreads) {
    SchedWorld w;
    w.k.world.Step(1);  // the runner exists
    std::atomic<int> ran{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            engine::Engine::Scope scope(w.k.engine());  // a worker names the engine it hands work to
            for (int i = 0; i < 100; ++i) NextFrameCall::Add([&] { ++ran; });
        });
    // Joined before the step, so all 4 x 100 actions are in the queue when the frame runs and none
    // can slip into a later one.
    for (auto& t : workers) t.join();
    w.k.world.Step(1);
    EXPECT_EQ(ran.load(), 400);
}

// Workers keep queueing while the main thread adds subsystems (as a game does while it starts)
// and then shuts the engine down: what they queued before the stop runs on the main thread, what
// comes after is refused quietly, and no worker looks at the engine's changing parts.
TEST(NextFrameCall, WorkersQueueingWhileTheEngineGrowsAndStopsAreRunOrRefused) {
    // Has no behaviour of its own; adding 40 of them per round is what makes the engine's list of
    // subsystems change under the workers.
    struct Extra final : engine::Subsystem {
        using engine::Subsystem::Subsystem;
    };
    // Repeated because the threads interleave differently each time, and one round may miss a bad
    // order.
    for (int round = 0; round < 20; ++round) {
        SchedWorld w;
        w.k.world.Step(1);
        const std::thread::id main = std::this_thread::get_id();
        std::atomic<bool> stop{false};
        std::atomic<int> ran{0}, off_main{0}, started{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < 3; ++t)
            workers.emplace_back([&] {
                engine::Engine::Scope scope(w.k.engine());
                const Action probe([] {});
                for (bool first = true; !stop; first = false) {
                    NextFrameCall::Add([&] {
                        ++ran;
                        if (std::this_thread::get_id() != main) ++off_main;
                    });
                    (void)NextFrameCall::Contains(probe);
                    // Counted only after the first Add has returned, so once started reaches 3
                    // each worker has something in the queue. The check that ran_at_stop is above
                    // 0 depends on this.
                    if (first) ++started;
                }
            });
        while (started < 3) std::this_thread::yield();  // every worker is queueing
        for (int i = 0; i < 40; ++i) {
            w.k.engine().AddSubsystem<Extra>();
            w.k.world.Step(1);
        }
        w.k.engine().Shutdown();
        // Read while the workers are still queueing, before stop is set. Their later calls
        // therefore meet an engine that is already shut down, and an unchanged count after the
        // join shows that those calls were refused.
        const int ran_at_stop = ran.load();
        stop = true;
        for (auto& t : workers) t.join();
        EXPECT_GT(ran_at_stop, 0) << "round " << round;
        EXPECT_EQ(ran.load(), ran_at_stop) << "round " << round << ": nothing runs after the stop";
        EXPECT_EQ(off_main.load(), 0) << "round " << round;
    }
}

TEST(DelayedCalls, GameTimeCallsStallAtTimeScaleZeroAndRealTimeOnesGoOn) {
    SchedWorld w;
    int game = 0, real = 0, game_repeat = 0, real_repeat = 0;
    // Set before the calls are made, so the game-time ones start with their clock standing still.
    // The third argument picks the clock: true counts real seconds, false game seconds.
    w.k.engine().time().SetScale(0);
    auto g = DelayedCallHandler::Invoke([&] { ++game; }, 1, false, false);
    auto r = DelayedCallHandler::Invoke([&] { ++real; }, 1, true, false);
    ASSERT_TRUE(g.ok() && r.ok());
    EXPECT_TRUE(g->has_value() && r->has_value());
    ASSERT_TRUE(DelayedCallHandler::InvokeRepeating([&] { ++game_repeat; }, 1, false, false).ok());
    ASSERT_TRUE(DelayedCallHandler::InvokeRepeating([&] { ++real_repeat; }, 1, true, false).ok());
    // In 3.5 real seconds the repeating call fires at 1, 2 and 3, with no call at 0. Once the
    // scale is back to 1, the game-time calls still have their full delay ahead, so 2.5 s give one
    // single call and two repeats.
    w.k.world.Advance(3.5f);
    EXPECT_EQ(game, 0);
    EXPECT_EQ(game_repeat, 0);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(real_repeat, 3) << "once a second while paused";

    w.k.engine().time().SetScale(1);
    w.k.world.Advance(2.5f);
    EXPECT_EQ(game, 1);
    EXPECT_EQ(game_repeat, 2);
}

TEST(DelayedCalls, AShortDelayRunsAtTheNextFrameWithoutAHandle) {
    SchedWorld w;
    w.k.world.Step(1);  // a frame of game time has passed
    int ran = 0;
    auto call = DelayedCallHandler::Invoke([&] { ++ran; }, 0, false, false);
    ASSERT_TRUE(call.ok());
    // Success without a handle: the result is fine but its optional is empty, so callers must
    // check both before they keep something to stop.
    EXPECT_FALSE(call->has_value());
    w.k.world.Step(1);
    EXPECT_EQ(ran, 1);
}

TEST(DelayedCalls, InvalidArgumentsAreErrorsForTheCaller) {
    SchedWorld w;
    struct Case {
        const char* name;
        math::Error error;
    };
    auto invoke = DelayedCallHandler::Invoke(Action(), 1, false, false);
    auto no_callback = DelayedCallHandler::InvokeRepeating(Action(), 1, false, false);
    auto zero = DelayedCallHandler::InvokeRepeating([] {}, 0, false, false);
    auto negative = DelayedCallHandler::InvokeRepeating([] {}, -1, true, false);
    // An error may be read only from a failed result, so these checks stop the test before the
    // table below is filled.
    ASSERT_FALSE(invoke.ok());
    ASSERT_FALSE(no_callback.ok());
    ASSERT_FALSE(zero.ok());
    ASSERT_FALSE(negative.ok());
    const Case cases[] = {{"Invoke", invoke.error()},
                          {"InvokeRepeating without callback", no_callback.error()},
                          {"rate 0", zero.error()},
                          {"rate -1", negative.error()}};
    // Parallel to the cases by index: a new case needs its argument name at the same position.
    const char* const argument[] = {"callback", "callback", "repeat_rate", "repeat_rate"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].error.code, math::ErrorCode::InvalidArgument) << cases[i].name;
        EXPECT_EQ(cases[i].error.argument, argument[i]) << cases[i].name;
    }
    EXPECT_EQ(zero.error().message, "cannot be zero");
}

TEST(DelayedCalls, SceneBoundCallsDieWithTheirSceneAndUndestroyableOnesSurvive) {
    SchedWorld w;
    int bound = 0, kept = 0;
    DelayedCallHandler::DelayedCall([&] { ++bound; }, 1, false);
    DelayedCallHandler::DelayedCallScaled([&] { ++kept; }, 1, true);
    // The scene changes before the 1 s delay is over, and the 2 s that follow are long enough for
    // both calls. A bound count of 0 thus means the call was dropped, not that it was still
    // waiting.
    w.k.engine().scenes().Load("Other");
    w.k.world.Advance(2);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(kept, 1);

    // A stopped call never runs; stopping twice or stopping nothing is harmless.
    auto call = DelayedCallHandler::DelayedCall([&] { ++kept; }, 1, true);
    DelayedCallHandler::StopDelayedCall(call);
    DelayedCallHandler::StopDelayedCall(call);
    DelayedCallHandler::StopDelayedCall({});
    w.k.world.Advance(2);
    EXPECT_EQ(kept, 1);
}

TEST(DelayedCalls, AThrowingCallbackIsLoggedAndARepeatingOneKeepsGoing) {
    SchedWorld w;
    int calls = 0;
    ASSERT_TRUE(DelayedCallHandler::InvokeRepeating(
                    [&] {
                        ++calls;
                        throw std::runtime_error("tick");
                    },
                    0.5f, false, false)
                    .ok());
    // Ticks fall at 0.5, 1.0 and 1.5 s. The extra 0.1 s keeps frame rounding from deciding whether
    // the third one is counted.
    w.k.world.Advance(1.6f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "RoutineHandler runtime_error - tick"), 3);
}

TEST(SafeEvent, ARemovesAThrowingListenerAndCallsTheOthers) {
    SchedWorld w;
    SafeEvent<int> event;
    std::vector<std::string> calls;
    auto good = SafeEvent<int>::Listener([&](int v) { calls.push_back("good " + std::to_string(v)); });
    auto bad = SafeEvent<int>::Listener([&](int) {
        calls.push_back("bad");
        throw std::logic_error("listener broke");
    });
    event += good;
    event += good;  // listed once
    event += bad;
    event += [&](int) { calls.push_back("last"); };
    EXPECT_EQ(event.Count(), 3);
    // The throwing listener is logged and removed during this call, and "last" still runs after
    // it. The second Invoke therefore reaches only two listeners and adds no further log entry.
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"good 1", "bad", "last", "good 2", "last"}));
    EXPECT_EQ(w.k.Count(engine::LogLevel::Exception, "SafeEvent logic_error - listener broke"), 1);
    EXPECT_EQ(event.Count(), 2);
}

TEST(SafeEvent, ListenersMayRemoveThemselvesAndInvokeAndClearEmptiesFirst) {
    SafeEvent<> event;
    int a = 0, b = 0;
    // Declared first and assigned afterwards, because the lambda has to name the very action it
    // removes. The listener after it must still be called although the list shrinks during the
    // loop, so b reaches 2 while a stays at 1.
    Action self_removing;
    self_removing = Action([&] {
        ++a;
        event -= self_removing;
    });
    event += self_removing;
    event += [&] { ++b; };
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    SafeEvent<> once;
    int late = 0;
    // The listener adds another one while it runs. As the list is emptied before the calls, the
    // newcomer is not wiped out with the old ones: it waits for the second InvokeAndClear, which
    // leaves the event empty.
    once += [&] { once += [&] { ++late; }; };
    once.InvokeAndClear();
    EXPECT_EQ(once.Count(), 1) << "added during the calls: kept for next time";
    once.InvokeAndClear();
    EXPECT_EQ(late, 1);
    EXPECT_FALSE(once);
}

struct Probe {
    void Hit(int v) { total += v; }
    int total = 0;
};

TEST(SafeEvent, ABoundMemberFunctionIsTheSameListenerWhereverItIsMade) {
    SafeEvent<int> event;
    Probe p, q;
    // A bound listener is identified by its object and member function, so the two for p count as
    // one and q adds a second. A fresh Bind is enough to remove p later: it stops at 5, while q
    // goes on to 5 + 1 = 6. The object is held by address and must outlive the calls.
    event += SafeEvent<int>::Listener::Bind(&p, &Probe::Hit);
    event += SafeEvent<int>::Listener::Bind(&p, &Probe::Hit);
    event += SafeEvent<int>::Listener::Bind(&q, &Probe::Hit);
    EXPECT_EQ(event.Count(), 2);
    event.Invoke(5);
    event -= SafeEvent<int>::Listener::Bind(&p, &Probe::Hit);
    event.Invoke(1);
    EXPECT_EQ(p.total, 5);
    EXPECT_EQ(q.total, 6);
}

TEST(Smooth, RunsItsPassesAtConstantSpeed) {
    struct Case {
        const char* name;
        float duration;
        // 0 is a single pass, 2 means two passes in all (with yoyo one up and one down, ten
        // values), and -1 goes on without end. A restart does not report the start value again: 1
        // is followed by 0.2.
        int loops;
        bool yoyo;
        std::vector<float> expected;  // the values reported, frame by frame (10 frames at most)
    };
    // 0 -> 1 in 0.5 s at 10 frames a second: 0.2 per frame.
    const Case cases[] = {
        {"one pass", 0.5f, 0, false, {0.2f, 0.4f, 0.6f, 0.8f, 1}},
        {"zero duration", 0, 0, false, {1}},
        {"yoyo twice", 0.5f, 2, true, {0.2f, 0.4f, 0.6f, 0.8f, 1, 0.8f, 0.6f, 0.4f, 0.2f, 0}},
        {"endless restarts", 0.5f, -1, false, {0.2f, 0.4f, 0.6f, 0.8f, 1, 0.2f, 0.4f, 0.6f, 0.8f, 1}},
    };
    for (const Case& c : cases) {
        SchedWorld w;
        w.k.world.Step(1, 0.1f);
        std::vector<float> seen;
        bool completed = false;
        auto routine = Kelmo::DoSmoothInstruction(0, 1, c.duration, [&](float v) { seen.push_back(v); })
                           .SetLoop(c.loops, c.yoyo)
                           .OnComplete([&] { completed = true; })
                           .Run();
        Kelmo::RoutineHandler::Start(std::move(routine));
        // Stops at the expected number of values, which also ends the endless case, and after 12
        // frames at the latest if the values stop coming. Leaving this early means that OnComplete
        // has to fire in the same frame as the last value.
        for (int i = 0; i < 12 && seen.size() < c.expected.size(); ++i) w.k.world.Step(1, 0.1f);
        // Guards the indexing below, which would read past the end of a shorter list.
        ASSERT_GE(seen.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(seen[i], c.expected[i], 1e-4) << c.name << " " << i;
        EXPECT_EQ(completed, c.loops >= 0) << c.name;
    }
}

}  // namespace
