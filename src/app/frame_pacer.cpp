/*
 * Turns focus and minimised state into a cap, the cap into a start time, and that into a sleep.
 */
#include "app/frame_pacer.h"

#include <algorithm>
#include <thread>

namespace app {

int FramePacer::CurrentCap() const {
    if (focused_ && !minimised_) return max_fps_;
    // Without this, max 0 and background 10 would give min 0, no limit at all.
    if (max_fps_ <= 0) return background_fps_;
    return std::min(max_fps_, background_fps_);
}

FramePacer::Clock::time_point FramePacer::NextFrameStart(Clock::time_point frame_start, Clock::time_point now) const {
    const int cap = CurrentCap();
    if (cap <= 0) return frame_start;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
    const Clock::time_point next = frame_start + period;
    // With cap 50, start 0 ms gives 20 ms; if now is 35, 35.
    return next < now ? now : next;
}

void FramePacer::Wait(Clock::time_point frame_start) const {
    const Clock::time_point now = Clock::now();
    const Clock::time_point next = NextFrameStart(frame_start, now);
    if (next > now) std::this_thread::sleep_until(next);
}

}  // namespace app
