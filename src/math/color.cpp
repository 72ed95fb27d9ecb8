/*
 * Converts colours between RGB and HSV, and between Color and the text forms used in markup. Both
 * directions of the HSV conversion treat hue as a fraction of a full turn split into six sectors.
 * Parsing accepts a known name or '#' with hex digits, and goes through Color32, as the formatting
 * functions do, so text carries eight bits per channel.
 */
#include "math/color.h"

#include <array>
#include <cmath>
#include <initializer_list>

namespace math {

Color Color::HSVToRGB(float h, float s, float v) {
    if (s <= 0.0f) return {v, v, v, 1};
    // The whole part of h6 picks the sector and the fraction f blends within it. For h = 0.5, s =
    // 1, v = 1, h6 is 3 and f is 0, so p = 0 and q = 1, and case 3 gives cyan (0, 1, 1).
    const float h6 = Repeat(h, 1.0f) * 6.0f;
    const int sector = static_cast<int>(h6) % 6;  // h == 1 wraps to red
    const float f = h6 - std::floor(h6);
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

void Color::RGBToHSV(Color c, float& h, float& s, float& v) {
    const float max = std::fmax(c.r, std::fmax(c.g, c.b));
    const float min = std::fmin(c.r, std::fmin(c.g, c.b));
    const float delta = max - min;
    v = max;
    // Black has max 0, so the test avoids dividing by zero.
    s = max > 0 ? delta / max : 0;
    // Greys have no hue; 0 is reported, and the divisions by delta below are avoided.
    if (delta <= 0) {
        h = 0;
        return;
    }
    float hue;
    // The hue is first measured in sectors, offset by 0, 2 or 4 for the largest channel.
    if (max == c.r) hue = (c.g - c.b) / delta;
    else if (max == c.g) hue = 2 + (c.b - c.r) / delta;
    else hue = 4 + (c.r - c.g) / delta;
    hue /= 6;
    // Only the red case can be negative: (1, 0, 0.5) gives -0.5, then about -0.083 after the
    // division, and finally about 0.917.
    if (hue < 0) hue += 1;
    h = hue;
}

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    Color32 value;
};

// The names rich text understands.
constexpr std::array<NamedColor, 23> kNamedColors = {{
    {"red", {255, 0, 0}},         {"cyan", {0, 255, 255}},      {"blue", {0, 0, 255}},
    {"darkblue", {0, 0, 160}},    {"lightblue", {173, 216, 230}}, {"purple", {128, 0, 128}},
    {"yellow", {255, 255, 0}},    {"lime", {0, 255, 0}},        {"fuchsia", {255, 0, 255}},
    {"white", {255, 255, 255}},   {"silver", {192, 192, 192}},  {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}},    {"black", {0, 0, 0}},         {"orange", {255, 165, 0}},
    {"brown", {165, 42, 42}},     {"maroon", {128, 0, 0}},      {"green", {0, 128, 0}},
    {"olive", {128, 128, 0}},     {"navy", {0, 0, 128}},        {"teal", {0, 128, 128}},
    {"magenta", {255, 0, 255}},   {"aqua", {0, 255, 255}},
}};

}  // namespace

std::optional<Color> ParseHtmlColor(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (text[0] != '#') {
        // Names must match exactly, so "Red" is not found.
        for (const NamedColor& n : kNamedColors)
            if (n.name == text) return n.value.ToColor();
        return std::nullopt;
    }
    const std::string_view hex = text.substr(1);
    int digits[8];
    // Checking the length first also keeps the loop below within the eight entries of digits.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < hex.size(); ++i)
        if ((digits[i] = HexDigit(hex[i])) < 0) return std::nullopt;
    // Alpha stays 255 for the three- and six-digit forms, which do not set it.
    std::uint8_t ch[4] = {0, 0, 0, 255};
    if (hex.size() <= 4) {
        // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and f becomes 255.
        for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = static_cast<std::uint8_t>(digits[i] * 17);
    } else {
        for (std::size_t i = 0; i < hex.size() / 2; ++i)
            ch[i] = static_cast<std::uint8_t>(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    return Color32(ch[0], ch[1], ch[2], ch[3]).ToColor();
}

namespace {

// Writes two upper-case digits per byte, high half first, and no leading '#'; ParseHtmlColor needs
// one added to read the result back.
std::string HexBytes(std::initializer_list<std::uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += kHex[b >> 4];
        s += kHex[b & 15];
    }
    return s;
}

}  // namespace

std::string ToHtmlStringRGB(Color c) {
    const Color32 c32 = c.ToColor32();
    return HexBytes({c32.r, c32.g, c32.b});
}

std::string ToHtmlStringRGBA(Color c) {
    const Color32 c32 = c.ToColor32();
    return HexBytes({c32.r, c32.g, c32.b, c32.a});
}

}  // namespace math
