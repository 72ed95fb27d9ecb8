/*
 * Pins down how the UTF-8 helpers decode, count, validate, append and truncate, with malformed
 * bytes handled one at a time in both decoding and truncation.
 */
#include "math/utf8_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace math {
namespace {

constexpr char32_t R = 0xFFFD;

// Each malformed byte is one replacement mark; the well-formed code points around it survive.
TEST(Utf8Text, DecodesMalformedBytesToOneReplacementEach) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<char32_t> code_points;
    };
    // A bad sequence costs one mark per byte, not one per sequence: E2 82 lacks its third byte, so
    // it gives two marks.
    const Case kCases[] = {
        {"ascii and two-byte", "a\xD0\xB1", {U'a', 0x431}},
        {"four-byte", "\xF0\x9F\x98\x80", {0x1F600}},
        {"stray continuation", "a\x80" "b", {U'a', R, U'b'}},
        {"invalid lead byte", "\xFF" "a", {R, U'a'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"lead F5", "\xF5\x80\x80\x80", {R, R, R, R}},
        {"cut short at the end", "a\xE2\x82", {U'a', R, R}},
        {"cut short by ascii", "\xE2\x82" "a", {R, R, U'a'}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(DecodeUtf8(c.text), c.code_points) << c.what;
        EXPECT_EQ(CountCodePoints(c.text), c.code_points.size()) << c.what;
        // Validity is derived from the expected marks, so a case holding a well-formed U+FFFD (EF
        // BF BD) would be wrongly expected to be invalid.
        const bool malformed = std::find(c.code_points.begin(), c.code_points.end(), R) != c.code_points.end();
        EXPECT_EQ(IsValidUtf8(c.text), !malformed) << c.what;
    }
}

TEST(Utf8Text, AppendsAndReplacesWhatCannotBeEncoded) {
    std::string out;
    // One code point for each encoded length, 1 to 4 bytes, all appended to the same string.
    for (char32_t cp : {char32_t(U'a'), char32_t(0x431), char32_t(0x20AC), char32_t(0x1F600)}) AppendUtf8(out, cp);
    EXPECT_EQ(out, "a\xD0\xB1\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A surrogate and the first value past U+10FFFF; both come out as encoded U+FFFD.
    for (char32_t bad : {char32_t(0xD800), char32_t(0x110000)}) {
        std::string s;
        AppendUtf8(s, bad);
        EXPECT_EQ(s, "\xEF\xBF\xBD");
    }
}

TEST(Utf8Text, TruncatesOnCodePointBoundaries) {
    // Four code points in 1 + 2 + 4 + 1 bytes, so a limit of 3 keeps 7 bytes. The literal is split
    // because \x80b would read as one hex escape.
    const std::string text = "a\xD0\xB1\xF0\x9F\x98\x80" "b";
    EXPECT_EQ(TruncateCodePoints(text, 0), "");
    EXPECT_EQ(TruncateCodePoints(text, 2), "a\xD0\xB1");
    EXPECT_EQ(TruncateCodePoints(text, 3), "a\xD0\xB1\xF0\x9F\x98\x80");
    EXPECT_EQ(TruncateCodePoints(text, 10), text);
    // Malformed bytes count too, so a run of them is still cut to the limit.
    EXPECT_EQ(TruncateCodePoints(std::string(100, '\x80'), 3), std::string(3, '\x80'));
}

}  // namespace
}  // namespace math
