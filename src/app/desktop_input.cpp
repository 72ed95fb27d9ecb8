/*
 * Translates SDL events and scripted events into the engine's input. HandleEvent and Apply share
 * MouseMove and MouseButton, so a scripted click goes through the same left-button and Fire state
 * as a real one. Relative mouse motion is summed as events arrive, and BeginFrame turns the sum
 * into the look axes, so it belongs after the frame's events and before the code that reads those
 * axes. Pointer 0 is the mouse and touches count from 1. A left click captures the pointer;
 * Escape, lost focus or a withdrawn permission lets it go.
 */
#include "app/desktop_input.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/sdl_gl_window.h"
#include "engine/ui/debug_overlay.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_system.h"
#include "game/hud/touch_pad.h"

namespace app {
namespace {

using engine::Key;

// Physical key positions (scancodes), so that W A S D stay where they are on any layout.
Key KeyOf(SDL_Scancode s) {
    // SDL numbers the letters without gaps, so an offset is enough: D is Key::A + 3. This relies
    // on Key keeping its letters, the digits 1 to 9 and the function keys in the same order. Digit
    // 0 needs its own case because SDL places it after 9.
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return Key::LeftControl;
    default: return Key::None;
    }
}

// SDL counts left, middle, right, while the engine's numbers run left, right, middle. Other
// buttons give -1, and HandleEvent then reports the event as not handled.
int MouseButtonNumber(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

}  // namespace

DesktopInput::DesktopInput(engine::Engine& engine, engine::SdlGlWindow* window) : engine_(engine), window_(window) {
    engine::Input& in = engine_.input();
    // The negative key comes first: A and S pull their axis down, D and W push it up.
    in.BindAxisKeys("Horizontal", Key::A, Key::D);
    in.BindAxisKeys("Vertical", Key::S, Key::W);
    for (const char* axis : {"Mouse X", "Mouse Y"})
        if (!in.AxisExists(axis)) in.RegisterAxis(axis);
    in.BindButtonKey("Jump", Key::Space);
    in.BindButtonKey("Rotate", Key::R);
    in.BindButtonKey("Freeze", Key::F);
    in.BindButtonKey("Plus", Key::E);
    in.BindButtonKey("Minus", Key::Q);
    in.BindButtonKey("Sit", Key::C);
    in.BindButtonKey("ExitVehicle", Key::X);
    in.BindButtonKey("Use", Key::G);
}

// Converts window points, with y running down from the top, to pixels with y running up from the
// bottom. With 1600x1200 pixels in a window of 800x600 points, (100, 50) becomes (200, 1100).
// Without a window the scale is 1, and a zero size also falls back to 1 to avoid dividing by zero.
engine::ScreenPoint DesktopInput::ToScreen(float x, float y) const {
    int pixels_w = engine_.screen().width(), pixels_h = engine_.screen().height();
    int points_w = pixels_w, points_h = pixels_h;
    if (window_) window_->WindowSize(points_w, points_h);
    const float sx = points_w > 0 ? static_cast<float>(pixels_w) / static_cast<float>(points_w) : 1.0f;
    const float sy = points_h > 0 ? static_cast<float>(pixels_h) / static_cast<float>(points_h) : 1.0f;
    return {x * sx, static_cast<float>(pixels_h) - y * sy};
}

engine::ScreenPoint DesktopInput::ScreenCentre() const {
    return {static_cast<float>(engine_.screen().width()) / 2, static_cast<float>(engine_.screen().height()) / 2};
}

void DesktopInput::SetCaptureAllowed(bool allowed) {
    // Besides saving work, this protects recapture_: a second call with false would find the
    // pointer already released and forget that it had been captured.
    if (allowed == capture_allowed_) return;
    capture_allowed_ = allowed;
    if (!allowed) {
        recapture_ = captured_;
        SetCaptured(false);
    } else if (recapture_) {
        recapture_ = false;
        SetCaptured(true);
    }
}

void DesktopInput::SetCaptured(bool captured) {
    if (captured == captured_) return;
    // When the window refuses a capture, the state stays uncaptured and positions keep coming from
    // the events. A release counts as done whatever the window answers.
    if (window_ && !window_->SetPointerCaptured(captured) && captured) return;
    captured_ = captured;
    // Motion gathered in the old mode is dropped so that the view doesn't jump on the switch.
    motion_x_ = motion_y_ = 0;
}

void DesktopInput::MouseMove(engine::ScreenPoint position) {
    engine::InputFeed& feed = engine_.input().Feed();
    feed.MouseMove(position);
    if (left_held_) feed.PointerMove(0, position);
}

void DesktopInput::MouseButton(int button, bool down, engine::ScreenPoint position) {
    engine::InputFeed& feed = engine_.input().Feed();
    down ? feed.MouseButtonDown(button) : feed.MouseButtonUp(button);
    if (button != 0) return;
    // A repeated press or a stray release stops here, so pointer 0 and Fire get strictly
    // alternating downs and ups. The raw mouse button above has been fed by then.
    if (down == left_held_) return;
    left_held_ = down;
    if (down) {
        feed.PointerDown(0, position);
        // Who owns the press is decided once, when it begins. The release goes by fire_held_, so
        // Fire ends properly even if the pointer has since moved onto a control.
        fire_held_ = !UiTakesPress(position);
        if (fire_held_) feed.PressButton("Fire");
    } else {
        feed.PointerUp(0, position);
        if (fire_held_) feed.ReleaseButton("Fire");
        fire_held_ = false;
    }
}

// Only the frontmost hit decides. No UI system, no hit or an object that no longer exists all
// leave the press to the world.
bool DesktopInput::UiTakesPress(engine::ScreenPoint position) const {
    engine::ui::UiSystem* ui = engine::ui::UiSystem::Get(engine_);
    if (!ui) return false;
    if (ui->debugOverlay().WantsPointer()) return true;
    std::vector<engine::ui::RaycastResult> hits;
    ui->Raycast({position.x, position.y}, hits);
    if (hits.empty()) return false;
    // The look pad lies behind every HUD control over the whole screen: a press there is a press
    // on the world.
    engine::GameObject* front = hits.front().gameObject.Get();
    return front && !front->GetComponentInParent<game::TouchPad>(true);
}

// Maps SDL's arbitrary finger ids to small pointer ids. With 1 and 2 in use, lifting the first
// finger frees 1 for the next touch. An unknown finger gives -1 unless create is set, as happens
// for touches still down when lost focus cleared the map.
int DesktopInput::TouchPointer(std::int64_t finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    int id = 1;  // the lowest id no live touch holds
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
    fingers_[finger] = id;
    return id;
}

// Returns true when the event belongs to input, even if it is deliberately ignored, and false when
// the caller may use it.
bool DesktopInput::HandleEvent(const SDL_Event& event) {
    engine::InputFeed& feed = engine_.input().Feed();
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key counts as one press; repeated characters still arrive through SDL_TEXTINPUT.
        if (event.key.repeat) return true;
        const Key key = KeyOf(event.key.keysym.scancode);
        if (key == Key::None) return false;
        const bool down = event.type == SDL_KEYDOWN;
        down ? feed.KeyDown(key) : feed.KeyUp(key);
        if (down && key == Key::Escape) SetCaptured(false);
        return true;
    }
    case SDL_TEXTINPUT:
        feed.Text(event.text.text);
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return true;  // touches come as touches
        if (captured_) {
            motion_x_ += static_cast<float>(event.motion.xrel);
            motion_y_ += static_cast<float>(event.motion.yrel);
        } else {
            MouseMove(ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        }
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return true;
        const int button = MouseButtonNumber(event.button.button);
        if (button < 0) return false;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        engine::ScreenPoint position = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        if (down && button == 0 && !captured_ && capture_allowed_) {
            SetCaptured(true);
            // Copies the outcome rather than assuming true, since SetCaptured can fail.
            capturing_press_ = captured_;
            press_position_ = position;
        }
        if (captured_ && button == 0) {
            // A captured pointer reports no place of its own. The press that captured it ends
            // where it began, so that a click on a HUD control is a click; later presses aim at
            // the crosshair in the middle of the screen.
            position = capturing_press_ ? press_position_ : ScreenCentre();
            // Cleared only after the release has taken its position, so both halves of the
            // capturing click share one place and the next press aims at the centre.
            if (!down) capturing_press_ = false;
        }
        MouseButton(button, down, position);
        return true;
    }
    case SDL_MOUSEWHEEL:
        feed.Scroll({event.wheel.preciseX, event.wheel.preciseY});
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const float w = static_cast<float>(engine_.screen().width()), h = static_cast<float>(engine_.screen().height());
        // Finger coordinates are fractions of the window, so they scale straight to pixels: (0.25,
        // 0.25) on 1600x1200 gives (400, 900).
        const engine::ScreenPoint p{event.tfinger.x * w, (1 - event.tfinger.y) * h};
        const int id = TouchPointer(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (id < 0) return true;
        if (event.type == SDL_FINGERDOWN) {
            feed.PointerDown(id, p);
        } else if (event.type == SDL_FINGERMOTION) {
            feed.PointerMove(id, p);
        } else {
            feed.PointerUp(id, p);
            fingers_.erase(event.tfinger.fingerId);
        }
        return true;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // Releases that happen while another window has the focus may never arrive, so
            // everything is let go now. The flags must follow: a left_held_ still set would make
            // MouseButton drop the next press as a repeat.
            feed.ReleaseAll();
            left_held_ = false;
            fire_held_ = false;
            fingers_.clear();
            SetCaptured(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

void DesktopInput::Apply(const ScriptEvent& e) {
    engine::Input& in = engine_.input();
    switch (e.kind) {
    case ScriptEvent::Kind::Key:
        // Unknown key names are ignored. A scripted Escape reaches the engine but doesn't release
        // the pointer, which only HandleEvent does.
        if (const auto key = KeyFromName(e.name)) e.action == ScriptEvent::Action::Down ? in.Feed().KeyDown(*key) : in.Feed().KeyUp(*key);
        break;
    case ScriptEvent::Kind::Button:
        e.action == ScriptEvent::Action::Down ? in.PressButton(e.name) : in.ReleaseButton(e.name);
        break;
    case ScriptEvent::Kind::Text:
        in.Feed().Text(e.name);  // what a keyboard types into the focused input field
        break;
    case ScriptEvent::Kind::Axis:
        // The look axes are mouse motion: a scripted value lasts one frame, like a flick.
        if (e.name == "Mouse X") {
            // Divides by the factor BeginFrame multiplies by, so the axis reads the scripted value
            // plus any real motion of that frame. Mouse Y is subtracted because BeginFrame flips
            // its sign.
            motion_x_ += e.value / kMouseAxisPerPixel;
        } else if (e.name == "Mouse Y") {
            motion_y_ -= e.value / kMouseAxisPerPixel;
        } else {
            if (!in.AxisExists(e.name)) in.RegisterAxis(e.name);
            in.SetAxis(e.name, e.value);
        }
        break;
    case ScriptEvent::Kind::Pointer: {
        const engine::ScreenPoint p = ToScreen(e.x, e.y);
        // Pointer 0 acts as the mouse and can therefore press Fire; other ids feed touches
        // directly. The move comes first so that the mouse is in place before its button changes.
        if (e.pointer_id == 0) {
            MouseMove(p);
            if (e.action != ScriptEvent::Action::Move) MouseButton(0, e.action == ScriptEvent::Action::Down, p);
        } else if (e.action == ScriptEvent::Action::Down) {
            in.Feed().PointerDown(e.pointer_id, p);
        } else if (e.action == ScriptEvent::Action::Move) {
            in.Feed().PointerMove(e.pointer_id, p);
        } else {
            in.Feed().PointerUp(e.pointer_id, p);
        }
        break;
    }
    case ScriptEvent::Kind::Screenshot:
    case ScriptEvent::Kind::Wait:
    case ScriptEvent::Kind::Quit:
    case ScriptEvent::Kind::Spawn:
    case ScriptEvent::Kind::Weapon:
        break;
    }
}

// Writes the axes even without motion, so the look stops when the mouse does. SDL's y grows
// downwards, hence the minus: 10 pixels up arrive as -10 and give a positive Mouse Y.
void DesktopInput::BeginFrame() {
    engine::Input& in = engine_.input();
    in.SetAxis("Mouse X", motion_x_ * kMouseAxisPerPixel);
    in.SetAxis("Mouse Y", -motion_y_ * kMouseAxisPerPixel);
    motion_x_ = motion_y_ = 0;
}

}  // namespace app
