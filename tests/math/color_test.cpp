/*
 * Checks colours as floats and as bytes, and the ways between them, hex text and HSV. Float
 * colours are compared through their own equality or a tolerance, while byte colours are compared
 * exactly. The text tests go through the byte form, so they also rely on the rounding that the
 * conversion test pins down.
 */
#include "math/color.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace math;

TEST(Color, DefaultsAndConstants) {
    EXPECT_TRUE(Color() == Color(0, 0, 0, 0));
    EXPECT_TRUE(Color::Clear() == Color());
    EXPECT_TRUE(Color(1, 0, 0) == Color::Red());  // alpha defaults to opaque when given rgb
    EXPECT_EQ(Color32(), Color32(0, 0, 0, 0));
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
    // The factor is clamped to 1, so 3 gives the end colour.
    EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 3) == Color::White());
    EXPECT_TRUE(Color::Red() * Color::Gray() == Color(0.5f, 0, 0, 1));
    // Scaling by a number also scales alpha.
    EXPECT_TRUE(Color::White() * 0.5f == Color(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST(Color, Color32ConversionRoundsAndClamps) {
    // Values outside 0 to 1 are clamped, NaN becomes 0, and 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(Color(2, -1, std::numeric_limits<float>::quiet_NaN(), 0.5f).ToColor32(), Color32(255, 0, 0, 128));
    EXPECT_EQ(Color(0.5f / 255, 0.49f / 255 + 1.0f / 255, 1, 1).ToColor32(), Color32(1, 1, 255, 255));
    for (int v = 0; v < 256; ++v) {
        const auto b = static_cast<std::uint8_t>(v);
        EXPECT_EQ(Color32(b, b, b, b).ToColor().ToColor32(), Color32(b, b, b, b));
    }
}

TEST(Color, ParseHtmlColorAccepts) {
    struct Case { const char* text; Color32 expected; };
    // Short forms double each digit, so "#0F08" is 00 FF 00 88. Without alpha digits the colour is
    // opaque.
    const Case kCases[] = {
        {"#FF0000", {255, 0, 0, 255}},  {"#ff8000", {255, 128, 0, 255}}, {"#12345678", {0x12, 0x34, 0x56, 0x78}},
        {"#F00", {255, 0, 0, 255}},     {"#0F08", {0, 255, 0, 0x88}},    {"#aBcDeF", {0xAB, 0xCD, 0xEF, 255}},
        {"red", {255, 0, 0, 255}},      {"orange", {255, 165, 0, 255}}, {"grey", {128, 128, 128, 255}},
        {"lightblue", {173, 216, 230, 255}},
    };
    for (const Case& c : kCases) {
        const auto parsed = ParseHtmlColor(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->ToColor32(), c.expected) << c.text;
    }
}

TEST(Color, ParseHtmlColorRefuses) {
    // Names are case-sensitive, spaces are not trimmed, and only 3, 4, 6 or 8 digits will do. The
    // sign in "#+F0000" would pass a plain number parser.
    for (const char* text : {"", "#", "FF0000", "#FF", "#FF000", "#GG0000", "#FF0000 ", " #FF0000", "#FF0000FF00",
                             "Red", "notacolor", "#+F0000"})
        EXPECT_FALSE(ParseHtmlColor(text).has_value()) << '"' << text << '"';
}

TEST(Color, HtmlStringsRoundTrip) {
    EXPECT_EQ(ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
    EXPECT_EQ(ToHtmlStringRGBA(Color(1, 0.5f, 0, 0)), "FF800000");
    EXPECT_EQ(ToHtmlStringRGBA(Color::White()), "FFFFFFFF");
    // The small first byte checks that the leading zero is written.
    const Color32 c(0x0A, 0xB0, 0x7F, 0xC3);
    std::string text = "#";
    text += ToHtmlStringRGBA(c.ToColor());
    EXPECT_EQ(ParseHtmlColor(text)->ToColor32(), c);
}

TEST(Color, HsvRoundTrip) {
    // Gray and black have no hue of their own, so only the colour after the round trip is
    // compared.
    for (const Color c : {Color::Red(), Color(0.2f, 0.6f, 0.4f), Color(0.9f, 0.1f, 0.7f), Color::Gray(), Color::Black()}) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        const Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.r, 1e-5f);
        EXPECT_NEAR(back.g, c.g, 1e-5f);
        EXPECT_NEAR(back.b, c.b, 1e-5f);
    }
    EXPECT_TRUE(Color::HSVToRGB(1.0f / 3, 1, 1) == Color::Green());
    // Hue wraps: 1 is red again, like 0.
    EXPECT_TRUE(Color::HSVToRGB(1.0f, 1, 1) == Color::Red());
}

}  // namespace
