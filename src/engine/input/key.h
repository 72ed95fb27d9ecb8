// The keyboard keys the game reads. Small on purpose: letters, digits, the editing and arrow keys,
// two modifiers and the function keys. The phone's back key arrives as Escape (Key::Back).
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class Key : std::uint8_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Escape, Space, Return, Backspace, Tab,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    LeftShift, LeftControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,

    Back = Escape,  // the phone's back key
};

// The number of distinct key values, None included: arrays indexed by Key have this size.
inline constexpr int kKeyCount = static_cast<int>(Key::F12) + 1;

// "A", "Digit0", "Escape", "F12"; "None" for Key::None and for values outside the enum.
std::string_view KeyName(Key key);

}  // namespace engine
