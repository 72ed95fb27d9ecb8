// The client's frame cap: how long a frame waits for each cap, in the foreground and behind other
// windows, and that a slow frame does not make the next ones rush.
#include <gtest/gtest.h>

#include "app/frame_pacer.h"

namespace {

using app::FramePacer;
using std::chrono::milliseconds;

TEST(FramePacer, AFrameWaitsOutItsShareOfTheSecond) {
    struct Case {
        int max_fps;
        bool focused, minimised;
        int cap;
        double wait_ms;  // after a frame that took 2 ms
    };
    const Case cases[] = {
        {60, true, false, 60, 1000.0 / 60 - 2},
        {30, true, false, 30, 1000.0 / 30 - 2},
        {60, false, false, 10, 100 - 2},  // behind another window
        {60, true, true, 10, 100 - 2},    // minimised
        {5, false, false, 5, 200 - 2},    // a lower cap stays lower
        {0, true, false, 0, 0},           // no limit
        {0, false, false, 10, 100 - 2},   // ... but not in the background
    };
    for (const Case& c : cases) {
        FramePacer pacer(c.max_fps);
        pacer.SetFocused(c.focused);
        pacer.SetMinimised(c.minimised);
        EXPECT_EQ(pacer.CurrentCap(), c.cap) << c.max_fps;
        const FramePacer::Clock::time_point start{};
        const auto now = start + milliseconds(2);
        const double wait = std::chrono::duration<double, std::milli>(pacer.NextFrameStart(start, now) - now).count();
        EXPECT_NEAR(std::max(0.0, wait), c.wait_ms, 0.01) << c.max_fps << " " << c.focused << " " << c.minimised;
    }
}

TEST(FramePacer, ASlowFrameIsFollowedAtOnce) {
    FramePacer pacer(60);
    const FramePacer::Clock::time_point start{};
    const auto late = start + milliseconds(50);
    EXPECT_EQ(pacer.NextFrameStart(start, late), late);
}

}  // namespace
