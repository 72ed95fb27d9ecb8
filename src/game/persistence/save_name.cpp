/*
 * Checks names before they become paths and cuts names down to the part before a marker character.
 */
#include "game/persistence/save_name.h"

namespace game {

bool IsValidSaveName(std::string_view name) {
    if (name.size() > kMaxSaveNameBytes) return false;
    for (const char c : name) {
        // Without the cast, bytes from 0x80 up, as in UTF-8 letters, would be negative where char
        // is signed and count as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool IsPlainSaveFileName(std::string_view file_name) {
    if (file_name.empty() || file_name == "." || file_name == "..") return false;
    // A valid name plus its ".xml" (or any extension the folder holds).
    if (file_name.size() > kMaxSaveNameBytes + 8) return false;
    for (const char c : file_name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

std::string ReadStringWithoutPoint(std::string_view str) {
    // Without a '.', find gives npos and substr returns the whole string.
    return std::string(str.substr(0, str.find('.')));
}

std::string GetCurrentName(std::string_view name) {
    return std::string(name.substr(0, name.find('(')));
}

}  // namespace game
