// What `orvik` was asked to do on its command line.
#pragma once

#include <optional>
#include <string>

namespace app {

struct AppOptions {
    bool headless = false;     // null renderer, manual clock, no window
    int frames = 0;            // quit after this many frames; 0 runs until the window closes
    std::string screenshot;    // PNG of the last frame
    std::string script;        // input timeline (input_script.h)
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool demo = false;         // the engine demo scene instead of the game
    std::string scene;         // go to this scene after start-up instead of the settings' first one
    // Frames a second at most in a window (0: no limit); unset: the stored preference "MaxFps",
    // else 60. Vsync is asked for as well.
    std::optional<int> max_fps;
    std::string sky_cycle;     // "SECONDS:NIGHT": the play scene's day-night lengths (development)
    bool print_digest = false; // print "state-digest <16 hex digits>" of the networked state at the end
};

// Parses "WxH" (1..16384 each); false for anything else.
bool ParseSize(const std::string& text, int& width, int& height);

// Runs the client; returns the process exit code (0 fine, 1 failed: no display, no OpenGL 3.3,
// a bad script, a screenshot that could not be written).
int RunApp(const AppOptions& options);

}  // namespace app
