// DesktopInput: maps the keyboard, mouse and touch screen onto the engine's virtual input
// registry, and plays the input events of a script through the same mapping.
//
//   W/S  "Vertical" +1/-1        A/D  "Horizontal" -1/+1
//   mouse motion  "Mouse X", "Mouse Y" (0.1 per pixel, y up), while the pointer is captured
//   left button "Fire" (unless the press lands on a HUD control), Space "Jump", R "Rotate", F "Freeze", E "Plus", Q "Minus",
//   C "Sit", X "ExitVehicle", Escape the back key (it also lets a captured pointer go)
//   the mouse is pointer 0 for the UI; touches are pointers 1, 2, ... in the order they land
//
// The pointer is captured (hidden, relative motion) while playing: a click in the window
// captures it when capturing is allowed, Escape or losing focus releases it. The capturing click
// still reaches the UI where it landed; clicks while captured reach it at the screen's centre.
// A left press that lands on a UI control (anything but the screen-wide look pad) is the
// control's alone: it never also goes down as "Fire", so choosing in a menu shoots nothing.
// The HUD's own keys (slots, view, fly, players) are the game's: see game/hud/desktop_shortcuts.h.
#pragma once

#include <cstdint>
#include <map>

#include "app/input_script.h"
#include "engine/input/pointer.h"

union SDL_Event;

namespace engine {
class Engine;
class SdlGlWindow;
}  // namespace engine

namespace app {

class DesktopInput {
public:
    // Mouse motion in pixels times this gives the look axes.
    static constexpr float kMouseAxisPerPixel = 0.1f;

    // Registers the axes and key bindings. `window` may be null (headless: only scripts).
    DesktopInput(engine::Engine& engine, engine::SdlGlWindow* window);

    // Takes one SDL event; true when it was input.
    bool HandleEvent(const SDL_Event& event);
    // Plays a script's key, button, axis or pointer event.
    void Apply(const ScriptEvent& event);
    // Once per frame before the engine's frame: the mouse motion gathered since the last frame
    // becomes the look axes.
    void BeginFrame();

    // Whether a click captures the pointer (the game turns this off in menus). Turning it off
    // frees a captured pointer; turning it back on captures it again if it was captured then.
    void SetCaptureAllowed(bool allowed);
    bool pointerCaptured() const { return captured_; }

private:
    // Window points (top-left origin) to screen pixels (bottom-left origin, y up).
    engine::ScreenPoint ToScreen(float x, float y) const;
    void MouseMove(engine::ScreenPoint position);
    void MouseButton(int button, bool down, engine::ScreenPoint position);
    // Whether a left press here goes to a HUD control (or panel) rather than to the world: then
    // it is no "Fire" as well.
    bool UiTakesPress(engine::ScreenPoint position) const;
    void SetCaptured(bool captured);
    engine::ScreenPoint ScreenCentre() const;
    int TouchPointer(std::int64_t finger, bool create);

    engine::Engine& engine_;
    engine::SdlGlWindow* window_;
    bool capture_allowed_ = true;
    bool captured_ = false;
    bool left_held_ = false;
    bool fire_held_ = false;  // the held left press is "Fire" (it did not land on the HUD)
    bool recapture_ = false;  // captured when capturing was turned off
    bool capturing_press_ = false;          // the left press that captured the pointer is held
    engine::ScreenPoint press_position_{};  // where it landed
    float motion_x_ = 0, motion_y_ = 0;  // pixels since the last frame, y down
    std::map<std::int64_t, int> fingers_;  // SDL finger -> pointer id
};

}  // namespace app
