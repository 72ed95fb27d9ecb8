// SdlGlWindow: a desktop window with an OpenGL 3.3 core context, through SDL2.
//
// Without a display (no X or Wayland), SDL falls back to drivers that show nothing; the window
// refuses those unless they were asked for by name in SDL_VIDEODRIVER (SDL_VIDEODRIVER=offscreen
// renders headless through Mesa's EGL, which is how the screenshot tests run).
#pragma once

#include <memory>
#include <string>

#include "engine/render/gl_surface.h"

struct SDL_Window;

namespace engine {

struct WindowOptions {
    std::string title = "Orvik";
    int width = 1280;   // window size in screen points
    int height = 720;
    bool fullscreen = false;  // desktop-sized borderless fullscreen
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
};

enum class WindowFailure { None, NoDisplay, NoOpenGL33, Other };

class SdlGlWindow final : public GlSurface {
public:
    // Opens the window and its context; nullptr with a one-line reason in `error` (and its kind
    // in `failure`) when there is no usable display or no OpenGL 3.3 core.
    static std::shared_ptr<SdlGlWindow> Open(const WindowOptions& options, std::string& error,
                                             WindowFailure* failure = nullptr);
    ~SdlGlWindow() override;
    SdlGlWindow(const SdlGlWindow&) = delete;
    SdlGlWindow& operator=(const SdlGlWindow&) = delete;

    bool MakeCurrent() override;
    void Present() override;
    void DrawableSize(int& width, int& height) const override;
    // The window's size in screen points (what mouse events use); differs from the drawable
    // size on high-density displays.
    void WindowSize(int& width, int& height) const;

    SDL_Window* window() const { return window_; }
    const std::string& videoDriver() const { return driver_; }
    const std::string& glVersion() const { return gl_version_; }
    const std::string& glRenderer() const { return gl_renderer_; }

    void SetTitle(const std::string& title);
    // Hides the cursor and reports relative motion only (mouse look); false when refused.
    bool SetPointerCaptured(bool captured);

private:
    SdlGlWindow() = default;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    std::string driver_;
    std::string gl_version_;
    std::string gl_renderer_;
};

}  // namespace engine
