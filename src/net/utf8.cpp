/*
 * Checks UTF-8 text and counts or cuts it by code points. IsValidUtf8 decodes the text sequence by
 * sequence; the other two just look for bytes that are not continuation bytes (10xxxxxx), so their
 * results hold for text that passes that check.
 */
#include "net/utf8.h"

#include <cstdint>

namespace net {

bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t code;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            code = c & 0x07;
        } else {
            // A continuation byte without a lead byte, or a byte from F8 up.
            return false;
        }
        if (i + length > n) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            code = (code << 6) | (s[i + k] & 0x3F);
        }
        // The smallest code that needs the given length: C0 AF decodes to 0x2F, below 0x80, so it
        // is refused.
        static constexpr std::uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kMinimum[length]) return false;             // overlong
        if (code >= 0xD800 && code <= 0xDFFF) return false;   // surrogate
        if (code > 0x10FFFF) return false;
        i += length;
    }
    return true;
}

std::size_t CountCodePoints(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        if ((static_cast<std::uint8_t>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string TruncateCodePoints(std::string_view text, std::size_t max_code_points) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<std::uint8_t>(text[i]) & 0xC0) != 0x80) {
            // Cuts where the next code point would begin: "aéb" with a limit of 2 stops at byte 3
            // and keeps é whole.
            if (count == max_code_points) return std::string(text.substr(0, i));
            ++count;
        }
    }
    return std::string(text);
}

}  // namespace net
