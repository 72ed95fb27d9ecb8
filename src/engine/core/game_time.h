// GameTime: the engine's time values for the current frame. Game time is scaled (a scale of 0
// pauses it); real time is not affected by scale or pause.
#pragma once

#include <cstdint>

namespace engine {

class GameTime {
public:
    // Game time: seconds since start, scaled; inside a physics step it is the step's time.
    double Now() const { return in_fixed_step_ ? fixed_time_ : time_; }
    // This frame's game-time duration (the fixed step inside physics steps).
    float Delta() const { return in_fixed_step_ ? fixed_delta_ : delta_; }
    double UnscaledNow() const { return unscaled_time_; }
    float UnscaledDelta() const { return unscaled_delta_; }
    double RealtimeSinceStartup() const { return realtime_; }
    // What this frame really took: wall-clock seconds since the previous frame began, read from
    // the engine's wall clock whatever clock drives game time (a scripted run's manual clock
    // steps 1/60 s a frame however long the frames last). For read-outs only: game logic that
    // used it would no longer give the same frames for the same inputs.
    float WallDelta() const { return wall_delta_; }
    double SinceLevelLoad() const { return time_ - level_load_time_; }

    float Scale() const { return scale_; }
    void SetScale(float scale) { scale_ = scale < 0 ? 0 : scale; }

    float FixedDelta() const { return fixed_delta_; }
    void SetFixedDelta(float seconds) {
        if (seconds > 0) fixed_delta_ = seconds;
    }
    double FixedNow() const { return fixed_time_; }
    bool InFixedStep() const { return in_fixed_step_; }

    // Longest frame that game time follows; longer real frames are clamped to it.
    float MaximumDelta() const { return maximum_delta_; }
    void SetMaximumDelta(float seconds) {
        if (seconds > 0) maximum_delta_ = seconds;
    }

    std::uint64_t FrameCount() const { return frame_count_; }

private:
    friend class Engine;
    friend class SceneManager;
    double time_ = 0;
    double unscaled_time_ = 0;
    double realtime_ = 0;
    double fixed_time_ = 0;
    double level_load_time_ = 0;
    float delta_ = 0;
    float unscaled_delta_ = 0;
    float wall_delta_ = 0;
    float scale_ = 1;
    float fixed_delta_ = 0.02f;
    float maximum_delta_ = 1.0f / 3.0f;
    bool in_fixed_step_ = false;
    std::uint64_t frame_count_ = 0;
};

}  // namespace engine
