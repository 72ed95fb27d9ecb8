/*
 * Opens an SDL2 window with an OpenGL context and takes it down again. Open goes through video
 * start, driver check, window, context and version check, and sets the failure kind ahead of the
 * steps it covers. The object is created as soon as video has started, so every later early return
 * lets the destructor undo exactly what was done so far.
 */
#include "engine/render/sdl_gl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// SDL's fallbacks that have no screen. They are fine when named on purpose.
bool IsInvisibleDriver(const char* name) {
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}

}  // namespace

std::shared_ptr<SdlGlWindow> SdlGlWindow::Open(const WindowOptions& options, std::string& error,
                                               WindowFailure* failure) {
    WindowFailure ignored;
    // Gives `why` a target even when the caller passes no `failure`, so the steps below can write
    // it unconditionally.
    WindowFailure& why = failure ? *failure : ignored;
    why = WindowFailure::NoDisplay;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return nullptr;  // SDL has undone its part of the start already
    }
    // From here the object owns one start of the video subsystem. The constructor is private,
    // which rules out make_shared.
    std::shared_ptr<SdlGlWindow> w(new SdlGlWindow());
    const char* driver = SDL_GetCurrentVideoDriver();
    w->driver_ = driver ? driver : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // A substring test, because SDL_VIDEODRIVER may list several names: "wayland,offscreen" counts
    // as asking for offscreen.
    if (IsInvisibleDriver(driver) && !(requested && std::strstr(requested, driver))) {
        error = "no display to open a window on (SDL found only its '" + w->driver_ + "' driver)";
        return nullptr;  // the destructor gives the video subsystem back
    }

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        error = std::string("could not open a window (") + SDL_GetError() + ")";
        why = WindowFailure::Other;
        return nullptr;
    }
    // Both remaining failures concern OpenGL, so they share this kind.
    why = WindowFailure::NoOpenGL33;
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("OpenGL 3.3 core is not available (") + SDL_GetError() + ")";
        return nullptr;
    }
    // epoxy asks the current context, which SDL_GL_CreateContext has just made current. It reports
    // versions as major * 10 + minor: 3.3 is 33, and 31 fails and is printed as 3.1.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 core is not available (the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10) + ")";
        return nullptr;
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    w->gl_version_ = version ? version : "";
    w->gl_renderer_ = renderer ? renderer : "";
    // Applies to the current context. The result is not checked, so vsync is a wish and a refusal
    // does not stop the window from opening.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    why = WindowFailure::None;
    return w;
}

// The context goes before its window, and either may be null after a failed Open. The subsystem is
// released unconditionally, because an object exists only once SDL_InitSubSystem has succeeded.
SdlGlWindow::~SdlGlWindow() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlGlWindow::MakeCurrent() { return SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0; }

void SdlGlWindow::Present() { SDL_GL_SwapWindow(window_); }

void SdlGlWindow::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void SdlGlWindow::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void SdlGlWindow::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool SdlGlWindow::SetPointerCaptured(bool captured) {
    return SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) == 0;
}

}  // namespace engine
