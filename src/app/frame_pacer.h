// FramePacer: keeps the client from drawing faster than it needs to. A frame waits until at least
// 1/cap seconds have passed since the previous one; vsync, where the display gives it, usually
// waits first and then this costs nothing. While the window is unfocused or minimised the cap
// drops to background_fps. A cap of 0 means no limit (benchmarks).
#pragma once

#include <chrono>

namespace app {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kDefaultFps = 60;
    static constexpr int kBackgroundFps = 10;

    explicit FramePacer(int max_fps = kDefaultFps, int background_fps = kBackgroundFps)
        : max_fps_(max_fps), background_fps_(background_fps) {}

    void SetFocused(bool focused) { focused_ = focused; }
    void SetMinimised(bool minimised) { minimised_ = minimised; }
    // The cap in force now (0: none).
    int CurrentCap() const;
    // When the frame that follows one started at `frame_start` may start; frame_start itself when
    // there is no cap. Falls back to `now` when that moment has long passed, so a slow frame does
    // not make the next ones rush to catch up.
    Clock::time_point NextFrameStart(Clock::time_point frame_start, Clock::time_point now) const;
    // Sleeps until NextFrameStart of the frame that started at `frame_start`.
    void Wait(Clock::time_point frame_start) const;

private:
    int max_fps_;
    int background_fps_;
    bool focused_ = true;
    bool minimised_ = false;
};

}  // namespace app
