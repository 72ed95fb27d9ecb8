// DesktopInput: maps the keyboard, mouse and touch screen onto the engine's virtual input
// registry, and plays the input events of a script the same way.
//
//   W/S  "Vertical" +1/-1        A/D  "Horizontal" -1/+1
//   mouse motion  "Mouse X", "Mouse Y" (while the pointer is captured)
//   left button "Fire", Space "Jump", R "Rotate", F "Freeze", E "Plus", Q "Minus",
//   C "Sit", X "ExitVehicle", Escape the back key (and releases the captured pointer)
//   the mouse is pointer 0 for the UI; touches are pointers 1, 2, ...
#pragma once

#include "app/input_script.h"

union SDL_Event;

namespace engine {
class Engine;
class SdlGlWindow;
}  // namespace engine

namespace app {

class DesktopInput {
public:
    // `window` may be null (headless: only scripts feed input).
    DesktopInput(engine::Engine& engine, engine::SdlGlWindow* window);

    // Takes one SDL event; true when it was input.
    bool HandleEvent(const SDL_Event& event);
    // Plays a script's key, button, axis or pointer event.
    void Apply(const ScriptEvent& event);
    // Once per frame before the engine's frame: turns the mouse motion gathered since the last
    // frame into the look axes.
    void BeginFrame();

    bool pointerCaptured() const { return captured_; }

private:
    engine::Engine& engine_;
    engine::SdlGlWindow* window_;
    bool captured_ = false;
};

}  // namespace app
