// Pointers (touches) as Input reports them each frame. Screen positions are in pixels with the
// origin at the bottom-left corner and y going up; whoever feeds window coordinates (top-left
// origin) flips y first.
#pragma once

namespace engine {

struct ScreenPoint {
    float x = 0, y = 0;

    constexpr ScreenPoint operator+(ScreenPoint o) const { return {x + o.x, y + o.y}; }
    constexpr ScreenPoint operator-(ScreenPoint o) const { return {x - o.x, y - o.y}; }
    constexpr bool operator==(const ScreenPoint&) const = default;
};

enum class PointerPhase {
    Began,       // touched down this frame
    Moved,       // moved since last frame
    Stationary,  // still down, not moved
    Ended,       // lifted this frame; gone next frame
    Canceled,    // taken away by the system this frame; gone next frame
};

struct Pointer {
    int id = 0;              // stable while the touch lasts; may be reused afterwards
    ScreenPoint position;
    ScreenPoint delta;       // position change since last frame; zero in the frame it began
    PointerPhase phase = PointerPhase::Began;
};

}  // namespace engine
