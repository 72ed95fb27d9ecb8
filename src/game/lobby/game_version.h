// The game version string that the multiplayer service compares: clients meet only when their
// strings are equal, which keeps players of different application versions apart. It is a fixed
// word of nine letters (the build setting ORVIK_GAME_VERSION_WORD) followed by the application's
// version text, e.g. "OrvikGame0.1.0".
#pragma once

#include <string>
#include <string_view>

namespace game {

// The build setting's word.
std::string_view GameVersionWord();
// GameVersionWord() + the application version of the current device.
std::string GameVersion();

}  // namespace game
