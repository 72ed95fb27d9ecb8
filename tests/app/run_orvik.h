// Runs the orvik binary as a child process and collects what it printed and its exit code.
#pragma once

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/test_world.h"

namespace app_test {

struct RunResult {
    int exit_code = -1;
    std::string output;  // stdout and stderr
};

// `env` is put before the program as `env` arguments ("-u DISPLAY SDL_VIDEODRIVER=x11").
inline RunResult RunOrvik(const std::string& env, const std::string& args) {
    static std::atomic<int> counter{0};
    const std::string out = testing_support::TestWorld::SandboxDir() + "/orvik-out-" + std::to_string(++counter) + ".txt";
    const std::string cmd = "env " + env + " " + ORVIK_BINARY + " " + args + " > '" + out + "' 2>&1";
    const int status = std::system(cmd.c_str());
    RunResult r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(out);
    std::ostringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

// A script line that holds the script at `frame` until the client logs a line containing text
// (the app prints "orvik: scene Menu", "orvik: in the lobby", "orvik: rooms listed: N",
// "orvik: joined a room"). The limit only ends a run that went wrong, with the client's log,
// before ctest's timeout (./test) would end it without one; on a loaded machine a
// software-rendered frame can take a second.
inline constexpr double kEventLimit = 120;
inline std::string WaitLog(int frame, const std::string& text, double seconds = kEventLimit) {
    return std::to_string(frame) + " wait log \"" + text + "\" " + std::to_string(static_cast<int>(seconds)) + "\n";
}

// Offscreen Mesa unless the environment already picked a video driver (Xvfb runs). Mesa's
// llvmpipe keeps its compiled shaders until exit, which LeakSanitizer (asan builds) would
// report as leaks of the child; the in-process tests watch for the program's own.
inline std::string GlEnv() {
    std::string env = "LP_NUM_THREADS=2 ASAN_OPTIONS=detect_leaks=0";
    if (!std::getenv("SDL_VIDEODRIVER")) env += " SDL_VIDEODRIVER=offscreen";
    return env;
}

}  // namespace app_test
