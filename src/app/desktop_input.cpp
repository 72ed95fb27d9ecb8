#include "app/desktop_input.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/render/sdl_gl_window.h"

namespace app {

DesktopInput::DesktopInput(engine::Engine& engine, engine::SdlGlWindow* window) : engine_(engine), window_(window) {}

bool DesktopInput::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        return true;
    default:
        return false;
    }
}

void DesktopInput::Apply(const ScriptEvent& event) { (void)event; }

void DesktopInput::BeginFrame() {}

}  // namespace app
