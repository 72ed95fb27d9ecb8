/*
 * Filters sign text one decoded code point at a time, so the cut cannot split a multi-byte
 * character.
 */
#include "game/building/sign_text.h"

#include "math/utf8_text.h"

namespace game {

std::string CleanSignText(std::string_view text) {
    std::string out;
    std::size_t count = 0;
    for (char32_t c : math::DecodeUtf8(text)) {
        // Only kept characters count: five control characters followed by 100 letters still yield
        // all 100 letters.
        if (count == kSignTextLimit) break;
        if (c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029) continue;
        math::AppendUtf8(out, c);
        ++count;
    }
    return out;
}

}  // namespace game
