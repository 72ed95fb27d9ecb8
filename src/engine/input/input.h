// The virtual input registry: named axes and buttons, keys, the mouse and touches, as the game
// reads them during a frame. On-screen sticks and buttons, the keyboard and the test harness all
// write into it; game code only reads.
//
// Everything except axes goes through the feed and takes effect at the next BeginFrame(), which
// the engine calls once per frame before any game code runs. A change of a key, button, mouse
// button or touch is visible for exactly one frame (GetKeyDown, GetButtonUp, PointerPhase::Began
// ...): when a control changes more than once between two frames (a tap: press and release),
// the later changes wait for the following frames, one per frame, in order.
//
// One instance per engine; any number may exist (tests). Not thread-safe: use it, and its feed,
// from the thread that runs the frames.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/frame_input.h"
#include "engine/input/input_feed.h"
#include "engine/input/key.h"
#include "engine/input/pointer.h"

namespace engine {

class Input final : public FrameInput {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Where the window, on-screen controls and tests write events.
    InputFeed& Feed() { return feed_; }

    // Applies everything fed since the last call, in order, and works out this frame's
    // one-frame flags, pointer phases and deltas.
    void BeginFrame() override;

    // ---- Axes: named values, usually in [-1, 1], written by sticks and the keyboard.

    // False (with a warning) when the name is already registered; its value is kept.
    bool RegisterAxis(std::string_view name);
    // False when the name was not registered.
    bool UnregisterAxis(std::string_view name);
    bool AxisExists(std::string_view name) const;
    // Writes at once (axes are levels, not events). A name that is not registered is ignored
    // with a warning, once per name; non-finite values are stored as 0.
    void SetAxis(std::string_view name, float value);
    // The last written value; 0 for a name that is not registered (warned once per name).
    // Virtual axes are not smoothed, so GetAxis and GetAxisRaw agree.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const { return GetAxis(name); }

    // ---- Buttons: any name, no registration. Press and release go through the feed.

    void PressButton(std::string_view name) { feed_.PressButton(name); }
    void ReleaseButton(std::string_view name) { feed_.ReleaseButton(name); }
    bool GetButton(std::string_view name) const;      // held
    bool GetButtonDown(std::string_view name) const;  // went down this frame
    bool GetButtonUp(std::string_view name) const;    // went up this frame

    // ---- Keyboard.

    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    // Any key or mouse button held / gone down this frame.
    bool AnyKey() const;
    bool AnyKeyDown() const;
    // The text typed this frame (UTF-8), for input fields.
    const std::string& InputString() const { return text_; }

    // ---- Typing. While an input field holds the keyboard, the keys that type text (letters,
    // digits, Space) read as up and drive no bound axis or button, so that typing a name
    // neither walks nor presses shortcuts; the editing keys (Return, Backspace, arrows, Escape)
    // still read. Only the owner that took it gives it back.
    void CaptureText(const void* owner) { text_owner_ = owner; }
    void ReleaseText(const void* owner) {
        if (text_owner_ == owner) text_owner_ = nullptr;
    }
    bool TextCaptured() const { return text_owner_ != nullptr; }
    static bool TypesText(Key key) { return (key >= Key::A && key <= Key::Digit9) || key == Key::Space; }

    // The button is also held while `key` is (desktop controls); several keys may share a button.
    void BindButtonKey(std::string_view button, Key key);
    // Registers the axis and writes -1, 0 or +1 into it in each frame that either key changes.
    void BindAxisKeys(std::string_view axis, Key negative, Key positive);
    void ClearKeyBindings();

    // ---- Mouse (bottom-left origin, y up, pixels). Buttons 0 left, 1 right, 2 middle; other
    // numbers read false.

    ScreenPoint MousePosition() const { return mouse_position_; }
    ScreenPoint MouseDelta() const { return mouse_position_ - mouse_frame_start_; }
    ScreenPoint MouseScrollDelta() const { return scroll_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    // ---- Touches: this frame's pointers, in the order they began; those that ended or were
    // canceled this frame are still listed, with that phase.

    const std::vector<Pointer>& Pointers() const { return pointers_; }
    int TouchCount() const { return static_cast<int>(pointers_.size()); }
    // The pointer with this id this frame, or nullptr.
    const Pointer* FindPointer(int id) const;

private:
    struct Toggle {  // a two-state control with one-frame edges
        bool held = false;
        bool was_held = false;    // at the end of the previous frame
        bool changed = false;     // already changed this frame: a second change waits
        bool Down() const { return held && !was_held; }
        bool Up() const { return !held && was_held; }
    };
    struct ButtonState {
        Toggle fed;      // from PressButton / ReleaseButton
        Toggle result;   // fed or any bound key
    };
    struct Touch {
        int id = 0;
        ScreenPoint position;
        ScreenPoint frame_start;
        bool began = false;
        bool ended = false;
        bool canceled = false;
    };
    struct AxisKeys {
        std::string axis;
        Key negative;
        Key positive;
    };
    // A control whose later events wait for the next frame.
    struct Blocked {
        int kind;
        int number;
        std::string name;
        bool operator==(const Blocked&) const = default;
    };

    void StartFrame();
    void FinishFrame();
    void Apply(InputEvent&& event);
    // Applies a change to `toggle`; false when it already changed this frame.
    static bool Change(Toggle& toggle, bool held);
    bool IsBlocked(const Blocked& control) const;
    void Defer(Blocked control, InputEvent&& event);
    void ReleaseEverything();
    Touch* FindTouch(int id);
    void WarnUnknownAxis(std::string_view name) const;

    InputFeed feed_;
    std::vector<InputEvent> waiting_;  // carried over to the next frame
    std::vector<Blocked> blocked_;
    bool barrier_ = false;             // a release-all is waiting: everything after it waits

    std::map<std::string, float, std::less<>> axes_;
    mutable std::set<std::string, std::less<>> warned_axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::array<Toggle, kKeyCount> keys_{};
    std::array<Toggle, 3> mouse_buttons_{};
    std::vector<std::pair<Key, std::string>> button_keys_;
    std::vector<AxisKeys> axis_keys_;

    std::string text_;
    const void* text_owner_ = nullptr;
    bool text_captured_applied_ = false;  // the capture the bound axes were last written for
    bool Typing(Key key) const { return text_owner_ && TypesText(key); }
    ScreenPoint mouse_position_;
    ScreenPoint mouse_frame_start_;
    ScreenPoint scroll_;
    std::vector<Touch> touches_;
    std::vector<Pointer> pointers_;
};

}  // namespace engine
