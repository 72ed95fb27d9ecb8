/*
 * Turns fed events into a steady picture of the controls for one frame. BeginFrame() ages the old
 * state in StartFrame(), passes carried-over and then fresh events to Apply(), and lets
 * FinishFrame() derive button results, bound axes and the pointer list. A control that has already
 * changed goes into blocked_ and its further events into waiting_, which opens the next frame.
 * Axes stand apart: SetAxis() writes them at once, from events, bound keys or direct calls.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Stored in Blocked::kind, so that key 1, mouse button 1 and pointer 1 do not block one another.
enum ControlKind { kKeyControl, kButtonControl, kMouseButtonControl, kPointerControl };

// Index 0 is not accepted as a key. This test has to come before any use of a key as an index into
// keys_.
bool ValidKey(Key key) {
    const int index = static_cast<int>(key);
    return index > 0 && index < kKeyCount;
}

}  // namespace

Input& Engine::input() {
    if (!input_) input_ = std::make_unique<Input>();
    // The cast holds only while input_ contains an Input, the type made here.
    return static_cast<Input&>(*input_);
}

void Input::BeginFrame() {
    StartFrame();
    std::vector<InputEvent> events;
    // Taken out before the loop because Apply() pushes deferred events into waiting_ while the
    // loop runs. Older events go first, so a carried-over release stays ahead of a fresh press.
    events.swap(waiting_);
    std::vector<InputEvent> fresh = feed_.TakeAll();
    events.insert(events.end(), std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    blocked_.clear();
    barrier_ = false;
    // Press, release and press of one key fed together: this frame applies the first press, the
    // next one the release, and the third the second press.
    for (InputEvent& event : events) Apply(std::move(event));
    FinishFrame();
}

void Input::StartFrame() {
    // A touch that ended stays listed for its one frame and is dropped here, before Apply(), so a
    // waiting Down with the same id can start a new touch.
    std::erase_if(touches_, [](const Touch& touch) { return touch.ended; });
    for (Touch& touch : touches_) {
        touch.frame_start = touch.position;
        touch.began = false;
    }
    auto next = [](Toggle& toggle) {
        // Down() and Up() compare held with this copy, so it must be taken before any event of the
        // new frame is applied.
        toggle.was_held = toggle.held;
        toggle.changed = false;
    };
    for (Toggle& key : keys_) next(key);
    for (Toggle& button : mouse_buttons_) next(button);
    for (auto& [name, button] : buttons_) {
        next(button.fed);
        next(button.result);
    }
    text_.clear();
    scroll_ = {};
    mouse_frame_start_ = mouse_position_;
}

void Input::FinishFrame() {
    for (auto& [name, button] : buttons_) {
        bool by_key = false;
        for (const auto& [key, bound] : button_keys_) {
            // The result combines the fed state with every bound key, so letting go of an
            // on-screen button while a bound key is held gives no Up edge.
            if (bound == name && keys_[static_cast<int>(key)].held && !Typing(key)) by_key = true;
        }
        button.result.held = button.fed.held || by_key;
    }
    // CaptureText() and ReleaseText() feed no event, so a change is found by comparing with the
    // capture seen by the previous FinishFrame().
    const bool capture_changed = text_captured_applied_ != TextCaptured();
    text_captured_applied_ = TextCaptured();
    for (const AxisKeys& binding : axis_keys_) {
        const Toggle& negative = keys_[static_cast<int>(binding.negative)];
        const Toggle& positive = keys_[static_cast<int>(binding.positive)];
        // Typing starting or ending counts as a change of the keys it hides.
        const bool hidden_changed = capture_changed && (negative.held || positive.held);
        // Written only on a change; otherwise idle keys would overwrite a stick's value with 0 in
        // each frame.
        if (hidden_changed || negative.held != negative.was_held || positive.held != positive.was_held) {
            const bool n = negative.held && !Typing(binding.negative), p = positive.held && !Typing(binding.positive);
            // Positive alone gives 1, negative alone -1, and both together 1 - 1 = 0.
            SetAxis(binding.axis, (p ? 1.0f : 0.0f) - (n ? 1.0f : 0.0f));
        }
    }
    pointers_.clear();
    for (const Touch& touch : touches_) {
        Pointer pointer;
        pointer.id = touch.id;
        pointer.position = touch.position;
        // began and ended are not set together, because Apply() defers an Up or Cancel that
        // arrives in the frame of its Down.
        if (touch.began) {
            pointer.phase = PointerPhase::Began;
        } else {
            pointer.delta = touch.position - touch.frame_start;
            if (touch.ended) {
                pointer.phase = touch.canceled ? PointerPhase::Canceled : PointerPhase::Ended;
            } else {
                // Only the net movement counts: a touch that moves away and back within the frame
                // is Stationary.
                pointer.phase = pointer.delta == ScreenPoint{} ? PointerPhase::Stationary : PointerPhase::Moved;
            }
        }
        pointers_.push_back(pointer);
    }
}

// Callers first drop events that would leave held as it is, so a repeat does not use up the
// frame's one change.
bool Input::Change(Toggle& toggle, bool held) {
    if (toggle.changed) return false;
    toggle.held = held;
    toggle.changed = true;
    return true;
}

bool Input::IsBlocked(const Blocked& control) const {
    return std::find(blocked_.begin(), blocked_.end(), control) != blocked_.end();
}

void Input::Defer(Blocked control, InputEvent&& event) {
    // From here on, later events of this control see the block and queue behind this one, which
    // keeps their order.
    if (!IsBlocked(control)) blocked_.push_back(std::move(control));
    waiting_.push_back(std::move(event));
}

void Input::Apply(InputEvent&& event) {
    // After a release-all that had to wait, everything behind it waits too, to keep the order.
    if (barrier_) {
        waiting_.push_back(std::move(event));
        return;
    }
    std::visit(
        [&](auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, KeyEvent>) {
                if (!ValidKey(e.key)) return;
                Blocked control{kKeyControl, static_cast<int>(e.key), {}};
                // Must come before the held test: in press, release, press the release is waiting
                // and held is still true, so the second press would be dropped as a repeat.
                if (IsBlocked(control)) return waiting_.push_back(std::move(event));
                Toggle& key = keys_[static_cast<int>(e.key)];
                if (key.held == e.down) return;  // key repeat, or a release we never saw pressed
                if (!Change(key, e.down)) Defer(std::move(control), std::move(event));
            } else if constexpr (std::is_same_v<T, ButtonEvent>) {
                // Copies the name, because e refers into event and must not be read once event has
                // been moved away.
                Blocked control{kButtonControl, 0, e.name};
                if (IsBlocked(control)) return waiting_.push_back(std::move(event));
                auto it = buttons_.find(e.name);
                if (it == buttons_.end()) {
                    // Releasing a name that has no entry changes nothing, so none is made for it.
                    if (!e.pressed) return;
                    it = buttons_.try_emplace(e.name).first;
                }
                Toggle& fed = it->second.fed;
                if (fed.held == e.pressed) return;
                if (!Change(fed, e.pressed)) Defer(std::move(control), std::move(event));
            } else if constexpr (std::is_same_v<T, MouseButtonEvent>) {
                if (e.button < 0 || e.button >= static_cast<int>(mouse_buttons_.size())) return;
                Blocked control{kMouseButtonControl, e.button, {}};
                if (IsBlocked(control)) return waiting_.push_back(std::move(event));
                Toggle& button = mouse_buttons_[static_cast<std::size_t>(e.button)];
                if (button.held == e.down) return;
                if (!Change(button, e.down)) Defer(std::move(control), std::move(event));
            } else if constexpr (std::is_same_v<T, PointerEvent>) {
                Blocked control{kPointerControl, e.id, {}};
                if (IsBlocked(control)) return waiting_.push_back(std::move(event));
                Touch* touch = FindTouch(e.id);
                switch (e.action) {
                    case PointerAction::Down:
                        // The ended touch still has to be reported this frame; the new Down waits
                        // until StartFrame() has removed it.
                        if (touch && touch->ended) return Defer(std::move(control), std::move(event));
                        if (touch) {
                            touch->position = e.position;  // a repeated down: treat as a move
                            return;
                        }
                        touches_.push_back(Touch{e.id, e.position, e.position, true, false, false});
                        return;
                    case PointerAction::Move:
                        if (touch && !touch->ended) touch->position = e.position;
                        return;
                    case PointerAction::Up:
                    case PointerAction::Cancel:
                        if (!touch || touch->ended) return;
                        // A quick tap thus reads Began in one frame and Ended in the next.
                        if (touch->began) return Defer(std::move(control), std::move(event));
                        touch->ended = true;
                        touch->canceled = e.action == PointerAction::Cancel;
                        // A Cancel keeps the last known position, which lets ReleaseEverything()
                        // send one with an empty point.
                        if (e.action == PointerAction::Up) touch->position = e.position;
                        return;
                }
            } else if constexpr (std::is_same_v<T, AxisEvent>) {
                // Runs before FinishFrame(), so a bound key that changes in the same frame
                // overrides this value.
                SetAxis(e.name, e.value);
            } else if constexpr (std::is_same_v<T, MouseMoveEvent>) {
                mouse_position_ = e.position;
            } else if constexpr (std::is_same_v<T, ScrollEvent>) {
                scroll_ = scroll_ + e.delta;
            } else if constexpr (std::is_same_v<T, TextEvent>) {
                text_ += e.text;
            } else if constexpr (std::is_same_v<T, ReleaseAllEvent>) {
                // Controls still waiting to change would change after the release: let them go
                // first, and release everything in a later frame.
                if (!blocked_.empty()) {
                    barrier_ = true;
                    waiting_.push_back(std::move(event));
                    return;
                }
                ReleaseEverything();
            }
        },
        event);
}

// Sends ordinary releases through Apply() instead of clearing flags, so a control pressed in this
// same frame keeps its Down edge and is released in the next. Axes are not reset here; those bound
// to keys are rewritten by FinishFrame() when the keys go up.
void Input::ReleaseEverything() {
    std::vector<InputEvent> releases;
    for (int index = 1; index < kKeyCount; ++index) {
        if (keys_[index].held) releases.emplace_back(KeyEvent{static_cast<Key>(index), false});
    }
    for (const auto& [name, button] : buttons_) {
        // Only the fed part needs a release; the share of bound keys ends with the key releases
        // above.
        if (button.fed.held) releases.emplace_back(ButtonEvent{name, false});
    }
    for (int button = 0; button < static_cast<int>(mouse_buttons_.size()); ++button) {
        if (mouse_buttons_[static_cast<std::size_t>(button)].held) releases.emplace_back(MouseButtonEvent{button, false});
    }
    for (const Touch& touch : touches_) {
        if (!touch.ended) releases.emplace_back(PointerEvent{touch.id, PointerAction::Cancel, {}});
    }
    for (InputEvent& release : releases) Apply(std::move(release));
}

// The result points into touches_ and is invalid once a touch is added or removed.
Input::Touch* Input::FindTouch(int id) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [id](const Touch& touch) { return touch.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

// The result points into pointers_, which the next BeginFrame() rebuilds, so it must not be kept
// across frames.
const Pointer* Input::FindPointer(int id) const {
    auto it = std::find_if(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.id == id; });
    return it == pointers_.end() ? nullptr : &*it;
}

bool Input::RegisterAxis(std::string_view name) {
    if (axes_.try_emplace(std::string(name), 0.0f).second) return true;
    Log::Warning("Input axis \"" + std::string(name) + "\" is already registered");
    return false;
}

bool Input::UnregisterAxis(std::string_view name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) return false;
    // Key bindings to this name stay in axis_keys_; SetAxis() ignores their writes until the name
    // is registered again.
    axes_.erase(it);
    return true;
}

bool Input::AxisExists(std::string_view name) const { return axes_.find(name) != axes_.end(); }

void Input::SetAxis(std::string_view name, float value) {
    auto it = axes_.find(name);
    if (it == axes_.end()) return WarnUnknownAxis(name);
    it->second = std::isfinite(value) ? value : 0.0f;
}

float Input::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        WarnUnknownAxis(name);
        return 0.0f;
    }
    return it->second;
}

void Input::WarnUnknownAxis(std::string_view name) const {
    if (warned_axes_.find(name) != warned_axes_.end()) return;
    // GetAxis() is const and may run each frame, so the set of warned names is mutable. A name
    // stays in it even if it is registered and removed later.
    warned_axes_.emplace(name);
    Log::Warning("Input axis \"" + std::string(name) + "\" is not registered; it reads 0");
}

bool Input::GetButton(std::string_view name) const {
    auto it = buttons_.find(name);
    // An unknown name reads false without a warning, as buttons need no registration.
    return it != buttons_.end() && it->second.result.held;
}

bool Input::GetButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.result.Down();
}

bool Input::GetButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.result.Up();
}

// ValidKey() goes first because it guards the index. A letter held when typing starts simply reads
// as up, with no GetKeyUp() edge.
bool Input::GetKey(Key key) const { return ValidKey(key) && !Typing(key) && keys_[static_cast<int>(key)].held; }
bool Input::GetKeyDown(Key key) const { return ValidKey(key) && !Typing(key) && keys_[static_cast<int>(key)].Down(); }
bool Input::GetKeyUp(Key key) const { return ValidKey(key) && !Typing(key) && keys_[static_cast<int>(key)].Up(); }

// Looks at the toggles directly, so keys hidden by text capture count here, while named buttons
// and touches do not.
bool Input::AnyKey() const {
    auto held = [](const Toggle& toggle) { return toggle.held; };
    return std::any_of(keys_.begin(), keys_.end(), held) ||
           std::any_of(mouse_buttons_.begin(), mouse_buttons_.end(), held);
}

bool Input::AnyKeyDown() const {
    auto down = [](const Toggle& toggle) { return toggle.Down(); };
    return std::any_of(keys_.begin(), keys_.end(), down) ||
           std::any_of(mouse_buttons_.begin(), mouse_buttons_.end(), down);
}

void Input::BindButtonKey(std::string_view button, Key key) {
    if (!ValidKey(key)) return;
    // FinishFrame() walks buttons_ and not the bindings, so without an entry a button that is
    // never fed would not react to its key.
    buttons_.try_emplace(std::string(button));
    button_keys_.emplace_back(key, std::string(button));
}

void Input::BindAxisKeys(std::string_view axis, Key negative, Key positive) {
    if (!ValidKey(negative) || !ValidKey(positive)) return;
    // Checked first so that binding a second key pair to the same axis does not raise the warning
    // in RegisterAxis().
    if (!AxisExists(axis)) RegisterAxis(axis);
    axis_keys_.push_back(AxisKeys{std::string(axis), negative, positive});
}

void Input::ClearKeyBindings() {
    // A button held only through a bound key goes up at the next FinishFrame(), since its result
    // is worked out anew there.
    button_keys_.clear();
    axis_keys_.clear();
}

// The 3 here and in the two methods below must match the size of mouse_buttons_; Apply() takes its
// limit from the array itself.
bool Input::GetMouseButton(int button) const {
    return button >= 0 && button < 3 && mouse_buttons_[static_cast<std::size_t>(button)].held;
}
bool Input::GetMouseButtonDown(int button) const {
    return button >= 0 && button < 3 && mouse_buttons_[static_cast<std::size_t>(button)].Down();
}
bool Input::GetMouseButtonUp(int button) const {
    return button >= 0 && button < 3 && mouse_buttons_[static_cast<std::size_t>(button)].Up();
}

}  // namespace engine
