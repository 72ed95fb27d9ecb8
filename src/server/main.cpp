// orvik-server: the room server.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "orvik/version.h"

int main(int argc, char** argv) {
    CLI::App app{"Orvik room server: lobby, rooms, properties and state relay over UDP.", "orvik-server"};
    app.set_version_flag("--version", std::string("orvik-server ") + orvik::kVersion);
    CLI11_PARSE(app, argc, argv);
    std::printf("orvik-server %s: the room service comes with the multiplayer layer; see --help.\n", orvik::kVersion);
    return 0;
}
