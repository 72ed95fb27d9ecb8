// orvik: the game client.
#include <CLI/CLI.hpp>

#include <string>

#include "app/app_options.h"
#include "orvik/version.h"

// Reads the command line into an AppOptions and hands it to RunApp, whose result becomes the exit
// code. Most options are bound straight to fields of that struct, so a field whose option isn't
// given keeps its default. The window size and the frame cap go through local variables first,
// because they need a step after parsing: the size text is split into width and height, and the
// cap is copied only if one was given. Nothing starts before all of this has succeeded.
int main(int argc, char** argv) {
    CLI::App cli{"Orvik: a multiplayer sandbox game of blocks, props, vehicles and weapons.", "orvik"};
    cli.set_version_flag("--version", std::string("orvik ") + orvik::kVersion);
    // The parser keeps references to options, size and max_fps and writes through them during the
    // parse, so they must stay alive until then.
    app::AppOptions options;
    std::string size = "1280x720";
    cli.add_flag("--headless", options.headless, "Run without a window, sound or GPU (tests, bots): null renderer, "
                                                 "a clock that advances 1/60 s per frame");
    cli.add_option("--frames", options.frames, "Quit after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--screenshot", options.screenshot, "Save the last frame as a PNG file");
    // The check only makes sure that the file exists; its contents are not parsed here.
    cli.add_option("--script", options.script, "Play an input timeline from FILE (see below)")->check(CLI::ExistingFile);
    cli.add_option("--size", size, "Window size WxH in screen points (default 1280x720)");
    cli.add_flag("--fullscreen", options.fullscreen, "Fill the desktop");
    cli.add_option("--scene", options.scene, "Go straight to scene NAME (e.g. CreativeMap) instead of the menu");
    // -1 stands for "not given". 0 can't serve for that, since it is a real choice meaning no
    // limit, and the range check below keeps users from entering -1 themselves.
    int max_fps = -1;
    cli.add_option("--max-fps", max_fps,
                   "Draw at most N frames a second in a window (default: the setting MaxFps, else 60; 0: no "
                   "limit); 10 while the window is in the background")
        ->check(CLI::Range(0, 1000));
    cli.add_option("--sky-cycle", options.sky_cycle,
                   "For development: a day-night cycle of SECONDS in the play scene, night from NIGHT seconds "
                   "into it (SECONDS:NIGHT, e.g. 40:20; the game's own is 900:600)");
    cli.add_flag("--print-digest", options.print_digest,
                 "At the end print \"state-digest <hex>\": a fingerprint of every network object's pose and "
                 "data and of the room's and players' properties (replay checks)");
    cli.add_flag("--demo", options.demo, "Show the engine demo scene (blocks, sky, a UI panel) instead of the game");
    // This is help text only; InputScript::Parse decides what a script may hold, so a change of
    // syntax there has to be repeated here. Plain quotes are fine inside the raw string, but a
    // closing bracket directly followed by a quote ends it.
    cli.footer(R"(Script files (--script): one event per line, '#' starts a comment.
  <frame> key down|up <Key>          keyboard key: A..Z, Digit0..Digit9, Space, Escape, Return,
                                     Tab, Backspace, UpArrow, DownArrow, LeftArrow, RightArrow,
                                     LeftShift, LeftControl, F1..F12
  <frame> button down|up <Name>      virtual button: Fire, Jump, Rotate, Freeze, Plus, Minus, Sit,
                                     ExitVehicle, ...
  <frame> axis <Name> <value>        virtual axis, e.g. "5 axis Mouse X 2.5"; "Mouse X" and
                                     "Mouse Y" are mouse motion and last one frame
  <frame> pointer down|move|up <x> <y> [id]
                                     pointer at window pixels from the top-left; id 0 (default)
                                     is the mouse, 1 and up are touches
  <frame> text <characters>          type text into the focused input field, e.g. "9 text 8523"
  <frame> screenshot <file.png>      save that frame
  <frame> wait log "<text>" <seconds>
                                     pause the script (frames go on) until a log line holds the
                                     text; past that many real seconds the run fails (exit 1)
  <frame> quit                       stop after that frame
Frames count from 1; an event happens just before its frame runs.

Without a display, or without OpenGL 3.3, use --headless, or SDL_VIDEODRIVER=offscreen to render
off screen (Mesa).

Environment:
  ORVIK_CONFIG_DIR    holds Orvik/prefs.json and Orvik/regions.txt (else $XDG_CONFIG_HOME, else ~/.config)
  ORVIK_DATA_DIR      holds Orvik/, the saved maps (else $XDG_DATA_HOME, else ~/.local/share)
  ORVIK_CACHE_DIR     folder of downloaded text tables (else $XDG_CACHE_HOME, else ~/.cache)
  ORVIK_FONT_DIR      folder with DejaVuSans.ttf (else /usr/share/fonts/truetype/dejavu)
  ORVIK_FALLBACK_FONT font file for glyphs DejaVu lacks, such as Chinese and Japanese
                      (else Droid Sans Fallback from fonts-droid-fallback))");
    // The macro returns from main by itself when parsing throws, which covers --help and --version
    // as well as bad options, so the lines below run only after a normal parse.
    CLI11_PARSE(cli, argc, argv);
    if (max_fps >= 0) options.max_fps = max_fps;
    // The default text takes this path too, so it must stay in a form that ParseSize accepts.
    if (!app::ParseSize(size, options.width, options.height)) {
        std::fprintf(stderr, "orvik: --size takes WxH, for example 1280x720\n");
        return 2;
    }
    return app::RunApp(options);
}
