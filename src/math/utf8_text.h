// UTF-8 text: the one place that validates, decodes, encodes, counts and cuts it, for the wire
// (which refuses malformed strings) and for the UI (which shows them). A malformed byte is one
// code point everywhere here: decoding turns it into U+FFFD, counting counts it once, and cutting
// never splits a well-formed sequence.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace math {

// True for well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The code points of the text; each malformed byte becomes one U+FFFD, so broken input shows as
// replacement marks instead of being dropped silently.
std::vector<char32_t> DecodeUtf8(std::string_view text);

// Appends one code point; surrogates and values past U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t code_point);

// Number of code points (as DecodeUtf8 counts them).
std::size_t CountCodePoints(std::string_view text);

// The first max_code_points code points, cut on a code-point boundary.
std::string TruncateCodePoints(std::string_view text, std::size_t max_code_points);

}  // namespace math
