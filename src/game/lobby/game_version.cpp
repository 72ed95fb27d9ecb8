/*
 * Checks the build's version word at compile time and joins it with the device's application
 * version on request.
 */
#include "game/lobby/game_version.h"

#include "engine/device/device.h"

#ifndef ORVIK_GAME_VERSION_WORD
#error "ORVIK_GAME_VERSION_WORD is set by the build (src/game/lobby/CMakeLists.txt)"
#endif

namespace game {
namespace {

// Only the ASCII letters A to Z and a to z count, so a word with a digit, space or accent stops
// the build.
constexpr bool NineLetters(std::string_view word) {
    if (word.size() != 9) return false;
    for (char c : word)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

constexpr std::string_view kWord = ORVIK_GAME_VERSION_WORD;
static_assert(NineLetters(kWord), "ORVIK_GAME_VERSION_WORD must be nine letters");

}  // namespace

std::string_view GameVersionWord() { return kWord; }

std::string GameVersion() { return std::string(kWord) + engine::Device::Current().ApplicationVersion(); }

}  // namespace game
