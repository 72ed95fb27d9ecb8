// orvik: the game client.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "orvik/version.h"

int main(int argc, char** argv) {
    CLI::App app{"Orvik: a multiplayer sandbox game of blocks, props, vehicles and weapons.", "orvik"};
    app.set_version_flag("--version", std::string("orvik ") + orvik::kVersion);
    bool headless = false;
    app.add_flag("--headless", headless, "Run without a window, sound or GPU (tests, bots)");
    CLI11_PARSE(app, argc, argv);
    std::printf("orvik %s: the game window comes with the graphics layer; see --help.\n", orvik::kVersion);
    return 0;
}
