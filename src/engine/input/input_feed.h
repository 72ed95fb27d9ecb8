// The queue of raw input events between the outside world (the window, on-screen controls, the
// test harness) and Input. Writers append events; Input::BeginFrame takes them all, in order.
//
// Not thread-safe: feed it from the thread that runs the frames (SDL delivers its events there).
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input/key.h"
#include "engine/input/pointer.h"

namespace engine {

struct KeyEvent {
    Key key = Key::None;
    bool down = false;
};
struct ButtonEvent {
    std::string name;
    bool pressed = false;
};
struct AxisEvent {
    std::string name;
    float value = 0;
};
enum class PointerAction { Down, Move, Up, Cancel };
struct PointerEvent {
    int id = 0;
    PointerAction action = PointerAction::Move;
    ScreenPoint position;  // unused for Cancel
};
struct MouseMoveEvent {
    ScreenPoint position;
};
struct MouseButtonEvent {
    int button = 0;  // 0 left, 1 right, 2 middle
    bool down = false;
};
struct ScrollEvent {
    ScreenPoint delta;  // +y scrolls up (away from the user)
};
struct TextEvent {
    std::string text;  // UTF-8
};
// Everything held is let go (the window lost focus): keys, buttons, mouse buttons up, pointers
// canceled.
struct ReleaseAllEvent {};

using InputEvent = std::variant<KeyEvent, ButtonEvent, AxisEvent, PointerEvent, MouseMoveEvent,
                                MouseButtonEvent, ScrollEvent, TextEvent, ReleaseAllEvent>;

class InputFeed {
public:
    void KeyDown(Key key) { Push(KeyEvent{key, true}); }
    void KeyUp(Key key) { Push(KeyEvent{key, false}); }
    void PressButton(std::string_view name) { Push(ButtonEvent{std::string(name), true}); }
    void ReleaseButton(std::string_view name) { Push(ButtonEvent{std::string(name), false}); }
    void SetAxis(std::string_view name, float value) { Push(AxisEvent{std::string(name), value}); }

    // Touches, in pixels from the bottom-left corner of the screen, y up.
    void PointerDown(int id, ScreenPoint position) { Push(PointerEvent{id, PointerAction::Down, position}); }
    void PointerMove(int id, ScreenPoint position) { Push(PointerEvent{id, PointerAction::Move, position}); }
    void PointerUp(int id, ScreenPoint position) { Push(PointerEvent{id, PointerAction::Up, position}); }
    void PointerCancel(int id) { Push(PointerEvent{id, PointerAction::Cancel, {}}); }

    // The mouse, in the same screen coordinates.
    void MouseMove(ScreenPoint position) { Push(MouseMoveEvent{position}); }
    void MouseButtonDown(int button) { Push(MouseButtonEvent{button, true}); }
    void MouseButtonUp(int button) { Push(MouseButtonEvent{button, false}); }
    void Scroll(ScreenPoint delta) { Push(ScrollEvent{delta}); }

    void Text(std::string_view utf8) { Push(TextEvent{std::string(utf8)}); }
    void ReleaseAll() { Push(ReleaseAllEvent{}); }

    // Appends an event. Runs of moves (same pointer, the mouse), of sets of the same axis and of
    // scrolls fold into one, so a paused game does not pile up motion.
    void Push(InputEvent event);

    bool Empty() const { return events_.empty(); }
    std::size_t Size() const { return events_.size(); }
    // Hands over every queued event, oldest first, and empties the queue.
    std::vector<InputEvent> TakeAll();

private:
    std::vector<InputEvent> events_;
};

}  // namespace engine
